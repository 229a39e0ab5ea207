// Temporary game folders for tests.
#include "tests/support/temp_game_dir.h"

#include <sys/stat.h>  // platform-test-ok

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "plat/platform.h"

namespace fs = std::filesystem;

namespace veldra_test {

TempGameDir::TempGameDir() {
  fs::path base = fs::temp_directory_path();  // TMPDIR, else /tmp
  std::random_device rd;
  // Two 32-bit draws from random_device are joined into one 64-bit seed.
  std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    // The low 48 bits as 12 hex digits: a draw of 0x2a gives "veldra-00000000002a".
    std::snprintf(name, sizeof name, "veldra-%012llx", static_cast<unsigned long long>(gen() & 0xFFFFFFFFFFFFull));
    fs::path p = base / name;
    std::error_code ec;
    // create_directory returns false when the name is already taken, so the loop simply draws
    // again; after 100 misses the constructor throws.
    if (fs::create_directory(p, ec)) {
      // canonical makes the stored path absolute and free of symbolic links.
      path_ = fs::canonical(p).string();
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary game folder under " + base.string());
}

TempGameDir::~TempGameDir() {
  if (path_.empty()) return;
  // With keepTmp the folder stays in place and its path is printed, to be looked at after the run.
  if (plat::environment().keepTmp) {
    std::fprintf(stderr, "kept temporary game folder %s\n", path_.c_str());
    return;
  }
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

std::string TempGameDir::hostPath(std::string_view rel) const { return path_ + "/" + std::string(rel); }

void TempGameDir::write(std::string_view rel, std::string_view bytes) const {
  fs::path p = hostPath(rel);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string TempGameDir::read(std::string_view rel) const {
  std::ifstream in(hostPath(rel), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + hostPath(rel));
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempGameDir::exists(std::string_view rel) const {
  std::error_code ec;
  return fs::exists(hostPath(rel), ec);
}

uint64_t TempGameDir::allocatedBytes(std::string_view rel) const {
  struct stat st;
  // st_blocks counts 512-byte units, so a sparse file with a large size but little written reports
  // little or 0.
  return ::stat(hostPath(rel).c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_blocks) * 512 : 0;
}

void TempGameDir::mkdir(std::string_view rel) const { fs::create_directories(hostPath(rel)); }

void TempGameDir::makeFifo(std::string_view rel) const {
  if (::mkfifo(hostPath(rel).c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + hostPath(rel));
}

}  // namespace veldra_test
