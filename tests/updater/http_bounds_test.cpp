// What a server that lies or drips can take from the downloader: a length it claims takes storage
// only a stretch ahead of the bytes that come (on disk and in memory), one the disk has no room
// for is refused before anything is touched, and a try ends at its deadline however slowly the
// bytes drip.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "plat/test.h"
#include "tests/support/forwarding_files.h"
#include "tests/support/scripted_http_server.h"
#include "tests/updater/http_fixture.h"
#include "updater/launcher/fetch_window.h"
#include "updater/net/http_codes.h"

namespace {

using http_test::HttpTest;
using veldra_test::HttpReply;
using veldra_test::HttpRequest;
using veldra_test::ScriptedHttpServer;
namespace up = updater;
using Clock = std::chrono::steady_clock;

using HttpBounds = HttpTest;

constexpr int64_t kMiB = int64_t(1) << 20;

veldra_test::HttpHandler claiming(int64_t length, size_t sent) {
  return [length, sent](const HttpRequest& r) { return ScriptedHttpServer::claimLength(r, length, sent); };
}

// The free space the disk reports, whatever it has.
class SmallDisk final : public veldra_test::ForwardingFiles {
 public:
  SmallDisk(plat::IFileSystem& inner, uint64_t free) : ForwardingFiles(inner), free_(free) {}
  std::optional<uint64_t> freeBytes(std::string_view) override { return free_; }

 private:
  uint64_t free_;
};

TEST_F(HttpBounds, AClaimedLengthTakesStorageOnlyAheadOfTheBytes) {
  // 1 GiB claimed (and announced, as a matching version file does), 4 KiB sent per segment.
  constexpr int64_t kClaimed = int64_t(1) << 30;
  struct Reset {
    ~Reset() { plat::test::setFilesInMemory(-1); }
  } reset;
  ScriptedHttpServer server;
  server.route("/p.zip", claiming(kClaimed, 4096));
  ASSERT_TRUE(server.start());
  for (const int inMemory : {0, 1}) {
    SCOPED_TRACE(inMemory ? "in memory" : "on disk");
    plat::test::setFilesInMemory(inMemory);
    up::CHttpDownloader d(http_test::fastTiming());
    d.SetAcceptedLength({kClaimed, 0});
    d.SetTryDeadline(1500);
    ASSERT_EQ(d.Start(server.url("/p.zip"), dir.hostPath("bin.zip"), nullptr, up::HTTP_SEGMENT_COUNT), 0);
    std::atomic<bool> done{false};
    uint64_t most = 0;
    std::thread watch([&] {
      while (!done.load()) {
        most = std::max(most, dir.allocatedBytes("bin.zip"));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    EXPECT_EQ(d.Wait(), up::HTTP_TRY_TIMED_OUT);
    d.Reset();
    done.store(true);
    watch.join();
    // Four segments, each with 16 MiB ahead of its bytes at most (and a step of slack).
    EXPECT_LE(most, static_cast<uint64_t>(4 * 18 * kMiB));
    // A try that ends short gives back what it took ahead, and the bytes that came remain. On
    // disk nearly nothing else stays; pages filled through a mapping of a file on disk (which a
    // file in memory stands in for here) can leave the disk's own allocation a little past them.
    EXPECT_LE(dir.allocatedBytes("bin.zip"), static_cast<uint64_t>(inMemory ? 16 * kMiB : kMiB));
    std::string head(4096, '\0');
    std::ifstream(dir.hostPath("bin.zip"), std::ios::binary).read(head.data(), 4096);
    EXPECT_TRUE(head == ScriptedHttpServer::claimLength({}, kClaimed, 4096).body.substr(0, 4096));

  }
}

TEST_F(HttpBounds, ALengthTheDiskHasNoRoomForIsRefusedBeforeAnythingIsTouched) {
  constexpr int64_t kClaimed = 64 * kMiB;
  ScriptedHttpServer server;
  server.route("/p.zip", claiming(kClaimed, 10));
  ASSERT_TRUE(server.start());
  struct Case {
    const char* name;
    uint64_t free;
    int rc;
  };
  for (const Case& c : {Case{"a byte short", uint64_t(kClaimed) - 1, up::HTTP_NO_ROOM},
                        Case{"just enough", uint64_t(kClaimed), up::HTTP_TRY_TIMED_OUT}}) {
    SCOPED_TRACE(c.name);
    dir.write("bin.zip", "older");
    dir.write("break.cfg", "older record");
    hp().debugLines().clear();
    SmallDisk disk(plat::get().files(), c.free);
    recording().setFiles(&disk);
    up::CHttpDownloader d(http_test::fastTiming());
    d.SetAcceptedLength({kClaimed, 0});
    d.SetTryDeadline(300);
    int rc = d.Start(server.url("/p.zip"), dir.hostPath("bin.zip"), nullptr, up::HTTP_SEGMENT_COUNT);
    if (rc == 0) rc = d.Wait();
    d.Reset();
    recording().setFiles(nullptr);
    EXPECT_EQ(rc, c.rc);
    bool said = false;
    for (const std::string& line : hp().debugLines()) said |= line.find("free on the disk") != std::string::npos;
    EXPECT_EQ(said, c.rc == up::HTTP_NO_ROOM);
    if (c.rc == up::HTTP_NO_ROOM) {
      EXPECT_EQ(dir.read("bin.zip"), "older");
      EXPECT_EQ(dir.read("break.cfg"), "older record");
    }
  }
}

TEST_F(HttpBounds, ADrippingAnswerEndsWithinTheTry) {
  // One byte every 300 ms keeps every segment and head read alive as far as silence goes; each
  // fetch must still end soon after its window (1 s here, as the launcher's 15 s).
  constexpr uint32_t kWindowMs = 1000;
  const std::string content = http_test::pattern(3000, 5);
  ScriptedHttpServer server;
  server.route("/body", [&](const HttpRequest& r) {
    HttpReply reply = ScriptedHttpServer::serveFile(r, content);
    reply.pauseAt = 1;
    reply.dripMs = 300;
    return reply;
  });
  server.route("/head", [&](const HttpRequest& r) {
    HttpReply reply = ScriptedHttpServer::serveFile(r, content);
    reply.splitHeadAt = 5;
    reply.headPauseMs = 20000;
    return reply;
  });
  ASSERT_TRUE(server.start());
  struct Case {
    const char* name;
    const char* path;
    bool patch;  // a patch archive's tries: held to the segments' least rate instead
  };
  for (const Case& c : {Case{"small file, body dripped", "/body", false}, Case{"small file, head held", "/head", false},
                        Case{"patch, body dripped", "/body", true}}) {
    SCOPED_TRACE(c.name);
    up::Timing timing = http_test::fastTiming();
    timing.segmentStallMs = 800;
    up::CHttpDownloader d(timing);
    up::FetchRequest request;
    request.url = server.url(c.path);
    request.localPath = dir.hostPath("small.txt");
    request.windowMs = kWindowMs;
    request.tryWithinWindow = !c.patch;
    request.inPlace = c.patch;
    const auto start = Clock::now();
    EXPECT_EQ(up::FetchWithinWindow(d, request, timing), 0);
    // The window, then one try's end (a patch's: two of the segments' periods) and the stops.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(c.patch ? 4000 : 2500));
    EXPECT_FALSE(dir.exists("small.txt.tmp"));
  }
}

}  // namespace
