// A temporary game folder under TMPDIR, removed afterwards unless VELDRA_KEEP_TMP=1.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace veldra_test {

class TempGameDir {
 public:
  TempGameDir();
  ~TempGameDir();
  TempGameDir(const TempGameDir&) = delete;
  TempGameDir& operator=(const TempGameDir&) = delete;

  // Absolute host path of the folder (no trailing '/').
  const std::string& path() const { return path_; }
  // path() + "/" + rel; rel uses '/' and host (UTF-8) names.
  std::string hostPath(std::string_view rel) const;
  // Writes the bytes exactly, making the parent folders.
  void write(std::string_view rel, std::string_view bytes) const;
  // The file's bytes exactly; throws std::runtime_error when it cannot be read.
  std::string read(std::string_view rel) const;
  bool exists(std::string_view rel) const;
  // The storage the file holds on its disk (or in memory), whatever its size; 0 when missing.
  uint64_t allocatedBytes(std::string_view rel) const;
  void mkdir(std::string_view rel) const;  // with parents
  void makeFifo(std::string_view rel) const;  // a named pipe; the parent folder must exist

 private:
  std::string path_;
};

}  // namespace veldra_test
