// The permission bits an archive's file gets on disk.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace updater {

// A file that replaces another keeps the bits of the one it replaces, whatever the archive
// stores. A new file takes the archive's own bits where it was made on Unix (as unzip restores
// them), else 0644 less `umask`, the process's. Never set-id, sticky, group or world write
// bits. The programs the updater starts (`main`, `update`, `replaceself` in any letter case)
// always keep their owner's read and run bits, and get run bits wherever they may be read.
uint32_t EntryMode(std::optional<uint32_t> unixMode, std::optional<uint32_t> replacedMode, std::string_view name,
                   uint32_t umask);

}  // namespace updater
