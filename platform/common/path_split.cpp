// The resolver's pure part: game path text to its parts.
#include <algorithm>

#include "plat/cp936.h"
#include "plat/files.h"

namespace plat {

namespace {

inline bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Parts of p, walking whole characters so that a trail byte 0x5C never splits; empty and "."
// parts are dropped.
std::vector<std::string> parts(std::string_view p) {
  std::vector<std::string> out;
  size_t start = 0;  // of the part being walked: a part is the bytes between two separators
  const auto cut = [&](size_t end) {
    const std::string_view part = p.substr(start, end - start);
    if (!part.empty() && part != ".") out.emplace_back(part);
  };
  for (size_t i = 0; i < p.size();) {
    // Below 0x80 a byte is a character of its own; a lead byte may take the byte after it.
    if (static_cast<unsigned char>(p[i]) >= 0x80) {
      i = cp936::next(p, i);
      continue;
    }
    if (isSeparator(p[i])) {
      cut(i);
      start = i + 1;
    }
    ++i;
  }
  cut(p.size());
  return out;
}

}  // namespace

std::vector<std::string> splitGamePath(std::string_view gamePath, std::string_view gameDirCp936) {
  std::string_view p = gamePath;
  // "X:" names a Windows drive; everything lands inside the game folder.
  if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
    p.remove_prefix(2);
  std::vector<std::string> out = parts(p);
  // The game folder's own absolute path (formatted into paths by the SYSTEM module) is dropped.
  if (!gameDirCp936.empty() && !p.empty() && isSeparator(p[0])) {
    std::vector<std::string> root = parts(gameDirCp936);
    if (!root.empty() && root.size() <= out.size()) {
      bool match = true;
      for (size_t i = 0; i < root.size() && match; ++i) match = root[i] == out[i];
      if (match) out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(root.size()));
    }
  }
  return out;
}

std::optional<std::string> diskName(std::string_view partCp936) {
  // ASCII is the same bytes on disk: only the plain-name checks are due.
  if (std::all_of(partCp936.begin(), partCp936.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '/' && c != '\\' && c != '\0'; })) {
    if (partCp936.empty() || partCp936 == "." || partCp936 == "..") return std::nullopt;
    return std::string(partCp936);
  }
  // '\' reaches a name only through an unmapped pair; listed back, it would split.
  std::string name = cp936::toUtf8Name(partCp936);
  if (name.empty() || name == "." || name == ".." ||
      std::any_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; }))
    return std::nullopt;
  return name;
}

}  // namespace plat
