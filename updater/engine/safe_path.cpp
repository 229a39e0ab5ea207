#include "updater/engine/safe_path.h"

#include <vector>

#include "plat/files.h"

namespace updater {

namespace {

// Whether a name is already in its safe form (a trailing '/' aside): ASCII parts, each a plain
// name (none empty, "." or ".."), separated by '/' alone. Most names of an archive are.
bool plainAscii(std::string_view name) {
  size_t partStart = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    const char c = i < name.size() ? name[i] : '/';
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') return false;
    if (c != '/') continue;
    const std::string_view part = name.substr(partStart, i - partStart);
    if (part.empty() ? i != name.size() || i == 0 : part == "." || part == "..") return false;
    partStart = i + 1;
  }
  return true;
}

}  // namespace

std::optional<std::string> SafeRelativePath(std::string_view cp936) {
  if (cp936.empty() || cp936[0] == '/' || cp936[0] == '\\') return std::nullopt;
  if (cp936.size() >= 2 && cp936[1] == ':') return std::nullopt;  // a drive, or a stream name
  for (char c : cp936)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
  if (plainAscii(cp936)) return std::string(cp936.substr(0, cp936.size() - (cp936.back() == '/')));
  std::vector<std::string> kept;
  for (std::string& part : plat::splitGamePath(cp936)) {
    if (part == "..") {
      if (kept.empty()) return std::nullopt;
      kept.pop_back();
      continue;
    }
    if (!plat::diskName(part)) return std::nullopt;
    kept.push_back(std::move(part));
  }
  if (kept.empty()) return std::nullopt;
  std::string out = kept[0];
  for (size_t i = 1; i < kept.size(); ++i) out += "/" + kept[i];
  // Dropped "." and ".." parts can bring a drive or stream form to the front ("./c:x").
  if (out.size() >= 2 && out[1] == ':') return std::nullopt;
  return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != '/' && out.back() != '\\') out += '/';
  out += name;
  return out;
}

PathParts SplitFolder(std::string_view path, bool backslash) {
  size_t cut = path.size();
  while (cut > 0 && path[cut - 1] != '/' && !(backslash && path[cut - 1] == '\\')) --cut;
  return {path.substr(0, cut), path.substr(cut)};
}

std::string_view FolderAbove(std::string_view path, bool backslash) {
  const std::string_view folder = SplitFolder(path, backslash).folder;
  return folder.substr(0, folder.empty() ? 0 : folder.size() - 1);
}

}  // namespace updater
