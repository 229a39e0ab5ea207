// Relative names that come from the network (archive entries, Patch.ini values) made safe before
// they touch the game folder: "\" separates like "/" (a trail byte 0x5C of a double-byte
// character never does), "." parts are dropped and ".." parts are applied; empty, absolute,
// drive-letter and escaping names, and names holding a control byte, are refused.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace updater {

// The parts joined with "/"; nullopt when refused or when nothing is left ("a/..").
std::optional<std::string> SafeRelativePath(std::string_view cp936);

// Folder + "/" + a relative name, without doubling a separator that folder already ends with.
std::string JoinPath(std::string_view folder, std::string_view name);

// A path cut after its last separator: the folder keeps that separator ("" when there is none)
// and the name is the rest. Game paths separate with '\' as well as '/'; paths already in our
// own form ("/" only) pass backslash = false, so a '\' inside a name stays part of it.
struct PathParts {
  std::string_view folder;
  std::string_view name;
};
PathParts SplitFolder(std::string_view path, bool backslash = true);
// The folder a path lies in, without the separator it ends with ("a/b" of "a/b/c", "" of "c").
std::string_view FolderAbove(std::string_view path, bool backslash = true);

}  // namespace updater
