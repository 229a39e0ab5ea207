// Patch extraction of many small files into one folder: the time per file must not grow with the
// files the folder already holds. Archives of 1k to 100k files of 64 bytes, all in one folder, are
// unpacked by ExtractZipToFolder; the time per file is divided by the files found written, and a
// pass that wrote fewer than the archive holds ends the benchmark. Each figure holds N files in one
// folder against the same N files as 1k-file archives into N/1k folders of their own (ratio near 1:
// linear). More hold the 10k and 100k archives against Python's zipfile extractall of the same
// archives into the same empty folder (one python3 process, asked over a pipe, so that its start
// is not timed; target 1: at least as fast) and against Debian's unzip (`unzip -q -o`, a process
// per archive), into the empty folder and again over the files it holds then (target 0.9).
// `--unpack ARCHIVE FOLDER` makes one extraction and nothing else.
#include <stdlib.h>
#include <sys/wait.h>  // platform-test-ok
#include <unistd.h>    // platform-test-ok

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_rounds.h"
#include "plat/headless.h"
#include "plat/platform.h"
#include "tools/mkzip/mkzip.h"
#include "updater/engine/extract_zip.h"
#include "updater/engine/module_path.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSizes[] = {1000, 2000, 4000, 8000, 10000, 100000};
constexpr int kMostParts = 100;  // folders of the 1k-file side of the largest figure

fs::path g_root;

std::string archiveName(int files) { return "files" + std::to_string(files) + ".zip"; }

void makeFixture() {
  std::string pattern = (fs::temp_directory_path() / "veldra-bench-zip-folder-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  g_root = pattern;
  for (int files : kSizes) {
    std::vector<mkzip::Entry> entries;
    for (int i = 0; i < files; ++i) {
      mkzip::Entry e;
      e.name = "file" + std::to_string(i) + ".dat";
      e.data = std::string(64, static_cast<char>('a' + i % 26));
      entries.push_back(std::move(e));
    }
    std::string error;
    if (!mkzip::writeZip((g_root / archiveName(files)).string(), entries, &error)) {
      std::fprintf(stderr, "mkzip: %s\n", error.c_str());
      std::exit(1);
    }
  }
  plat::HeadlessOptions o;
  o.gameDir = g_root.string();
  o.watchdog = false;
  plat::installHeadless(o);
}

// Empty output folders, made behind the file layer (it notices by the folders' stamps), and the
// disk written back: no side's turn pays for what an earlier turn wrote or removed (the write-back
// of 100k files runs on into the next figure's turns).
void clearOutput() {
  std::error_code ec;
  fs::remove_all(g_root / "out", ec);
  fs::create_directories(g_root / "out" / "one");
  for (int k = 0; k < kMostParts; ++k) fs::create_directories(g_root / "out" / ("k" + std::to_string(k)));
  sync();
}

size_t filesIn(const std::string& folder) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(g_root / folder)) n += e.is_regular_file();
  return n;
}

bool extract(int files, const std::string& folder) {
  return updater::ExtractZipToFolder(updater::ModulePath(archiveName(files)), updater::ModulePath(folder)) == 1;
}

// Python's extractall in a process of its own that unpacks what each line names: "archive\tfolder"
// in, "done" or "failed" out.
class PythonUnzip {
 public:
  PythonUnzip() {
    static const char* const kScript =
        "import sys, zipfile\n"
        "for line in sys.stdin:\n"
        "    archive, folder = line.rstrip('\\n').split('\\t')\n"
        "    try:\n"
        "        zipfile.ZipFile(archive).extractall(folder)\n"
        "        print('done', flush=True)\n"
        "    except Exception as e:\n"
        "        print('failed', e, flush=True)\n";
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[0]), close(in[1]), close(out[0]), close(out[1]);
      execlp("python3", "python3", "-c", kScript, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~PythonUnzip() {
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  PythonUnzip(const PythonUnzip&) = delete;
  PythonUnzip& operator=(const PythonUnzip&) = delete;

  bool extract(const fs::path& archive, const fs::path& folder) {
    if (!to_ || !from_) return false;
    std::fprintf(to_, "%s\t%s\n", archive.c_str(), folder.c_str());
    std::fflush(to_);
    char line[4096];
    if (!std::fgets(line, sizeof line, from_)) return false;
    if (std::strncmp(line, "done", 4) == 0) return true;
    std::fprintf(stderr, "python3: %s", line);
    return false;
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

// Debian's unzip as its users run it: one process per archive, `unzip -q -o ARCHIVE -d FOLDER`.
bool unzipExtract(const fs::path& archive, const fs::path& folder) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execlp("unzip", "unzip", "-q", "-o", archive.c_str(), "-d", folder.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bench_rounds::Figure figure(int files, int rounds = 5) {
  const int parts = files / 1000;
  bench_rounds::Figure f(
      "zip-" + std::to_string(parts) + "k-files-one-folder-over-1k-per-folder",
      [=] { return extract(files, "out/one"); },
      [=] {
        for (int k = 0; k < parts; ++k)
          if (!extract(1000, "out/k" + std::to_string(k))) return false;
        return true;
      },
      0.9, rounds);
  f.before = clearOutput;
  return f;
}

// The archive into the empty "out/one", by ours and by Python's extractall in turn.
bench_rounds::Figure overPython(PythonUnzip& python, int files, int rounds) {
  bench_rounds::Figure f(
      "zip-" + std::to_string(files / 1000) + "k-files-over-python-extractall",
      [=] { return extract(files, "out/one"); },
      [=, &python] { return python.extract(g_root / archiveName(files), g_root / "out" / "one"); }, 1.0, rounds);
  f.before = clearOutput;
  return f;
}

// The archive into "out/one", by ours and by unzip in turn (unzip's start, about a millisecond, is
// in its time): into the empty folder, or with `again` over the archive's files, which unzip puts
// there untimed before each side's turn.
bench_rounds::Figure overUnzip(int files, int rounds, bool again) {
  const fs::path archive = g_root / archiveName(files), out = g_root / "out" / "one";
  bench_rounds::Figure f("zip-" + std::to_string(files / 1000) + "k-files-" + (again ? "again-" : "") + "over-unzip",
                         [=] { return extract(files, "out/one"); }, [=] { return unzipExtract(archive, out); }, 0.9,
                         rounds);
  f.before = [=] {
    clearOutput();
    if (again && !unzipExtract(archive, out)) std::fprintf(stderr, "unzip did not fill %s\n", out.c_str());
  };
  return f;
}

}  // namespace

// One extraction of an archive that is there, for counting what it costs from outside (strace -c
// -f, perf, callgrind): ARCHIVE and FOLDER are paths in the current folder, which is the game
// folder; the folder must exist.
int unpackOnce(const char* archive, const char* folder) {
  plat::HeadlessOptions o;
  o.gameDir = fs::current_path().string();
  o.watchdog = false;
  plat::installHeadless(o);
  return updater::ExtractZipToFolder(archive, folder) == 1 ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--unpack") == 0) return unpackOnce(argv[2], argv[3]);
  makeFixture();
  // Time per file of one pass, by the files in the folder (one pass of the largest).
  for (int files : kSizes) {
    const int passes = files >= 100000 ? 1 : 3;
    double best = 1e30;
    for (int k = 0; k < passes; ++k) {
      clearOutput();
      const double s = bench_rounds::time_batch([=] { return extract(files, "out/one"); }, 1);
      if (s < 0) {
        std::fprintf(stderr, "extraction failed\n");
        return 1;
      }
      if (const size_t written = filesIn("out/one"); written != static_cast<size_t>(files)) {
        std::fprintf(stderr, "an archive of %d files wrote %zu\n", files, written);
        return 1;
      }
      best = std::min(best, s);
    }
    std::printf("%d files in one folder: %.1f us per file written (best of %d)\n", files, best * 1e6 / files, passes);
    std::fflush(stdout);
  }
  std::fflush(stdout);
  PythonUnzip python;
  // Every side writes every file of the archive.
  for (const char* side : {"ours", "python3", "unzip"}) {
    clearOutput();
    const std::string who = side;
    const fs::path archive = g_root / archiveName(10000), out = g_root / "out" / "one";
    const bool ok = who == "ours"      ? extract(10000, "out/one")
                    : who == "python3" ? python.extract(archive, out)
                                       : unzipExtract(archive, out);
    if (!ok || filesIn("out/one") != 10000) {
      std::fprintf(stderr, "%s did not write the 10k archive whole\n", side);
      return 1;
    }
  }
  // Five rounds of the 100k figures held to a target: the median of three moved with one slowed round.
  bench_rounds::run({figure(2000), figure(4000), figure(8000), figure(100000, 5), overPython(python, 10000, 7),
                     overPython(python, 100000, 3), overUnzip(10000, 7, false), overUnzip(100000, 5, false),
                     overUnzip(10000, 7, true), overUnzip(100000, 5, true)},
                    0.01);
  std::error_code ec;
  fs::remove_all(g_root, ec);
  return 0;
}
