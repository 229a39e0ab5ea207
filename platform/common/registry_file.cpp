// Reading the registry file: a small regular file, or nothing. It is read at start by both
// programs, so a FIFO, a device or a huge file there must neither hang nor swamp them.
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "common/common.h"
#include "common/posix_file.h"

namespace plat::common {

namespace {

void refused(const std::string& name, const std::string& why) {
  std::fprintf(stderr, "registry: %s ignored (%s); the built-in values stand\n", name.c_str(), why.c_str());
}

// The whole file when it holds at most kRegistryFileCap bytes, also if it grows while read; else
// nothing.
std::string readCapped(File& f, const std::string& name) {
  const int64_t size = f.size();
  std::string text;
  if (size >= 0 && static_cast<uint64_t>(size) <= kRegistryFileCap) {
    text.resize(kRegistryFileCap + 1);
    text.resize(f.read(text.data(), text.size()));
    if (text.size() <= kRegistryFileCap) return text;
  }
  refused(name, "over " + std::to_string(kRegistryFileCap) + " bytes");
  return {};
}

}  // namespace

RegistryFile readRegistryFile(IFileSystem& files) {
  RegistryFile out;
  const std::string& chosen = environment().registryFile;
  std::unique_ptr<File> f;
  if (!chosen.empty()) {
    out.name = chosen;
    f = openPosixFile(chosen, *parseOpenMode("rb"));
    if (!f) {
      if (errno != ENOENT) refused(chosen, errno ? std::generic_category().message(errno) : "not a regular file");
      return out;
    }
  } else {
    out.name = "registry.ini";
    const std::optional<FileStat> st = files.linkStat(out.name);
    if (!st) return out;  // no file: the defaults alone
    if (st->isLink) {
      refused(out.name, "a link");
      return out;
    }
    f = files.open(out.name, "rb");
    if (!f) {
      const std::string why = files.lastError();
      refused(out.name, why.empty() ? "cannot be read" : why);
      return out;
    }
  }
  out.text = readCapped(*f, out.name);
  return out;
}

}  // namespace plat::common
