// How large what the updater takes from the network may grow. A publisher's answer, or anyone on
// the plain-HTTP path, decides the lengths it announces; these ceilings keep a false or hostile
// one from filling the disk or the memory, or from stalling the launcher.
#pragma once
#include <cstdint>

namespace updater {

// The server list, the version file, the notice pages and the files of the gateway's archive are
// a few KiB each: 256 KiB leaves them ample room. A fetch over it fails, and a reader refuses a
// file over it (one left by an older run included).
constexpr int64_t SMALL_FILE_MAX = 256 * 1024;

// A patch archive whose size the version file does not announce (the announced size is the only
// one taken where there is one).
constexpr int64_t UNANNOUNCED_PATCH_MAX = int64_t(512) << 20;

// One file of a patch archive, inflated; an entry declaring more is refused before a byte is
// written.
constexpr uint64_t ZIP_ENTRY_MAX = uint64_t(1) << 30;

// All the files of one archive, inflated: an archive whose entries declare more in sum, or more
// than the disk has free, is refused before its first entry.
constexpr uint64_t ZIP_ARCHIVE_MAX = uint64_t(4) << 30;

}  // namespace updater
