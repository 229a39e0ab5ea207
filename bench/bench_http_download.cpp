// The HTTP downloader against curl: nginx on loopback (as many workers as cores) serves a 1 GiB
// file, which our downloader fetches with its 4 segments and the program's own waits, and four
// curl processes fetch as four parallel range requests of the same split, each into a file of its
// own. Both write into a fresh folder on tmpfs (/dev/shm), then on disk (the temporary folder),
// taking turns over rounds. Before each run, untimed, the folder's file system is synced, the
// folder emptied and synced again, so that each side starts from the same state and never pays
// for the write-back of the other's (or its own last) dirty pages. Figures: our throughput over
// curl's, target at least 0.9.
// VELDRA_BENCH_ONLY=<text> runs only the places whose figure names hold the text.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>  // platform-test-ok
#include <unistd.h>  // platform-test-ok

#include "bench/bench_rounds.h"
#include "plat/headless.h"
#include "tests/support/child_process.h"
#include "tests/support/nginx_fixture.h"
#include "updater/engine/module_path.h"
#include "updater/net/http_downloader.h"

namespace {

constexpr size_t kFileBytes = size_t(1) << 30;
constexpr int kRounds = 5;

// The site's file, written once in 1 MiB blocks of varying bytes.
void writeSiteFile(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (size_t done = 0; done < kFileBytes; done += block.size()) {
    for (size_t i = 0; i < block.size(); i += 64) block[i] = static_cast<char>((done >> 20) + i);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

// A folder of this run's own under `base`; empty when none can be made.
std::string freshFolder(const std::string& base) {
  std::string pattern = base + "/veldra-bench-http-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Writes back every dirty page of the file system that holds `path`.
void syncFileSystem(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

// Removes what the last run left in `folder`, with the file system synced on both sides of the
// removal: each side starts as into a fresh folder, and neither frees the other's (or its own
// last) 1 GiB of pages, or waits on their write-back, inside its time.
void emptyFolder(const std::string& folder) {
  syncFileSystem(folder);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry.path(), ec);
  syncFileSystem(folder);
}

veldra_test::NginxFixture* g_nginx = nullptr;
std::vector<std::string> g_folders;  // removed at the end, also after a failure

// Stops nginx and removes its folder (the site's file with it) and ours.
void cleanUp() {
  delete g_nginx;
  g_nginx = nullptr;
  std::error_code ec;
  for (const std::string& f : g_folders) std::filesystem::remove_all(f, ec);
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  cleanUp();
  std::exit(1);
}

void ours(const std::string& url) {
  updater::CHttpDownloader d;
  int rc = d.Start(url, updater::ModulePath("ours.bin"), nullptr, updater::HTTP_SEGMENT_COUNT);
  if (rc == 0) rc = d.Wait();
  d.Reset();
  if (rc != 0) fail("download failed: " + std::to_string(rc));
}

// Four curl processes at once, each with its range of the same split as the segments'.
void fourCurlRanges(const std::string& url, const std::string& folder) {
  const size_t span = kFileBytes / updater::HTTP_SEGMENT_COUNT;
  std::vector<int> pids;
  for (int i = 0; i < updater::HTTP_SEGMENT_COUNT; ++i) {
    const size_t first = i * span, last = i + 1 == updater::HTTP_SEGMENT_COUNT ? kFileBytes - 1 : first + span - 1;
    pids.push_back(veldra_test::startProcess(
        "/usr/bin/curl", {"-s", "-r", std::to_string(first) + "-" + std::to_string(last), "-o",
                          folder + "/curl" + std::to_string(i) + ".bin", url}));
  }
  bool ok = true;
  for (int pid : pids) ok = pid > 0 && veldra_test::waitProcess(pid, 600000) == std::optional<int>(0) && ok;
  if (!ok) fail("curl failed");
}

}  // namespace

int main() {
  g_nginx = new veldra_test::NginxFixture();
  veldra_test::NginxFixture& nginx = *g_nginx;
  nginx.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  writeSiteFile(nginx.site() + "/big.bin");
  syncFileSystem(nginx.site());  // the site's own pages are not written back inside a run
  if (!nginx.start()) fail("nginx: " + nginx.error());
  const std::string url = nginx.url("/big.bin");

  struct Place {
    const char* name;
    std::string base;
  };
  const Place places[] = {{"tmpfs", "/dev/shm"}, {"disk", std::filesystem::temp_directory_path().string()}};
  std::vector<bench_rounds::Result> results;
  const char* only = std::getenv("VELDRA_BENCH_ONLY");
  for (const Place& p : places) {
    const std::string name = std::string("http-download-") + p.name + "-over-4-curl-ranges";
    if (only && name.find(only) == std::string::npos) continue;
    const std::string folder = freshFolder(p.base);
    if (folder.empty()) fail(std::string("no folder under ") + p.base);
    g_folders.push_back(folder);
    plat::HeadlessOptions o;
    o.gameDir = folder;
    o.watchdog = false;
    o.maxDrains = ~uint64_t{0};
    o.maxFakeMs = ~uint64_t{0};
    o.realClock = true;
    plat::installHeadless(o);
    bench_rounds::Figure f{name, [&] { ours(url); },
                           [&] { fourCurlRanges(url, folder); }, 0.90, kRounds};
    f.before = [&] { emptyFolder(folder); };
    results.push_back(bench_rounds::measure(f, 0));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  cleanUp();
  for (const bench_rounds::Result& r : results) bench_rounds::print(r);
  return 0;
}
