// What a server that lies or drips can take from the downloader: a length it claims takes storage
// only a stretch ahead of the bytes that come (on disk and in memory), one the disk has no room
// for (with what the local file already holds counted) is refused before anything is touched and
// is not asked for again, and a try ends at its deadline however slowly the bytes drip.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "plat/test.h"
#include "tests/support/child_process.h"
#include "tests/support/forwarding_files.h"
#include "tests/support/scripted_http_server.h"
#include "tests/updater/http_fixture.h"
#include "updater/launcher/fetch_window.h"
#include "updater/net/http_codes.h"
#include "updater/net/resume_record.h"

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
    int64_t beyond;  // free bytes past the claim, with what the older "bin.zip" holds counted
    int rc;
  };
  for (const Case& c : {Case{"a byte short", -1, up::HTTP_NO_ROOM}, Case{"just enough", 0, up::HTTP_TRY_TIMED_OUT}}) {
    SCOPED_TRACE(c.name);
    dir.write("bin.zip", "older");
    dir.write("break.cfg", "older record");
    hp().debugLines().clear();
    SmallDisk disk(plat::get().files(), uint64_t(kClaimed + c.beyond) - dir.allocatedBytes("bin.zip"));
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

// What a killed download of `content` left: the file `binZip` (host path) at its full length
// with `kept` bytes in place and `reserved` bytes of storage taken ahead of them, and a record
// whose first segment stands at `kept` (the others have nothing yet).
bool leaveKilledDownload(const std::string& binZip, const std::string& url, const std::string& content, int32_t kept,
                         int64_t reserved) {
  std::ofstream(binZip, std::ios::binary) << content.substr(0, static_cast<size_t>(kept));
  auto f = plat::get().files().open(binZip, "rb+");
  if (!f || !f->truncate(static_cast<int64_t>(content.size()))) return false;
  f->reserve(kept, reserved);  // refused on a file system without it: the file then holds less
  up::DOWNLOAD_RESUME_RECORD record;
  record.url = url;
  record.fileLength = static_cast<int32_t>(content.size());
  for (const up::SegmentSpan& s : up::splitSegments(record.fileLength, up::HTTP_SEGMENT_COUNT)) {
    record.positions.push_back(s.first);
    record.lasts.push_back(s.last);
  }
  record.positions[0] = kept;
  return up::saveResumeRecord(record) == 0;
}

// Where the segments of the try whose length query was request `query` asked from.
std::multiset<int64_t> segmentStarts(const ScriptedHttpServer& server, const std::string& path, size_t query) {
  std::multiset<int64_t> out;
  const auto all = server.requests(path);
  for (size_t i = query + 1; i < all.size(); ++i) out.insert(all[i].rangeFirst);
  return out;
}

// The storage the download's own file holds comes back when the file is cut, so it counts as
// room: a stale "bin.zip" with its bytes, or one a killed run left with storage taken ahead of
// its kept bytes. A resume whose kept bytes cannot be copied aside starts afresh where the whole
// file fits. The disk reports the free bytes each row sets.
TEST_F(HttpBounds, StorageTheLocalFileHoldsCountsAsRoom) {
  constexpr int32_t kLength = 1 << 20;
  const std::string content = http_test::pattern(kLength, 3);
  ScriptedHttpServer server;
  server.route("/p.zip", [&](const HttpRequest& r) { return ScriptedHttpServer::serveFile(r, content); });
  ASSERT_TRUE(server.start());
  const std::string url = server.url("/p.zip");
  struct Case {
    const char* name;
    int32_t kept;    // 0: a stale file of `held` bytes from another download
    int64_t held;    // its bytes, or the storage taken ahead of the kept bytes
    int64_t beyond;  // free bytes past the file's length, with its storage counted
    int rc;
    int64_t askedAt;  // where the first segment asks from
  };
  const Case cases[] = {
      {"stale file: fits with its storage", 0, 600 << 10, 0, 0, 0},
      {"stale file: a byte short", 0, 600 << 10, -1, up::HTTP_NO_ROOM, -1},
      {"resume: storage taken ahead counts", 100 << 10, 600 << 10, 0, 0, 100 << 10},
      {"resume: kept bytes with no room to copy them aside", 200 << 10, 700 << 10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"bin.zip", "break.cfg", "break.bak"}) std::remove(dir.hostPath(name).c_str());
    if (c.kept == 0) dir.write("bin.zip", http_test::pattern(static_cast<size_t>(c.held), 4));
    else ASSERT_TRUE(leaveKilledDownload(dir.hostPath("bin.zip"), url, content, c.kept, c.held));
    const std::string before = dir.read("bin.zip");
    SmallDisk disk(plat::get().files(), uint64_t(kLength + c.beyond) - dir.allocatedBytes("bin.zip"));
    recording().setFiles(&disk);
    const size_t from = server.requests("/p.zip").size();
    up::CHttpDownloader d(http_test::fastTiming());
    d.SetAcceptedLength({kLength, 0});
    const int rc = fetch(d, url, "bin.zip");
    recording().setFiles(nullptr);
    EXPECT_EQ(rc, c.rc);
    if (c.rc != 0) {
      EXPECT_TRUE(dir.read("bin.zip") == before);
      continue;
    }
    EXPECT_TRUE(dir.read("bin.zip") == content);
    const std::multiset<int64_t> starts = segmentStarts(server, "/p.zip", from);
    EXPECT_EQ(starts.count(c.askedAt), 1u);
    EXPECT_EQ(starts.count(0), c.askedAt == 0 ? 1u : 0u);
  }
}

// The same on a small file system made for the test (tmpfs, 8 MiB): a stale "bin.zip" of 5 MiB
// leaves 3 MiB free, and a 6 MiB download goes in; so does the resume of a 6 MiB download whose
// file holds 1 MiB kept and 3 MiB taken ahead. Mounting needs root: elsewhere the test is skipped.
class HttpSmallDisk : public HttpTest {
 protected:
  void configure(plat::HeadlessOptions& o) override {
    HttpTest::configure(o);
    dir.mkdir("small");
    const int pid = veldra_test::startProcess(
        "/bin/mount", {"-t", "tmpfs", "-o", "size=8m", "tmpfs", dir.hostPath("small")}, {}, "/dev/null");
    mounted_ = pid > 0 && veldra_test::waitProcess(pid, 10000) == 0;
    if (mounted_) o.gameDir = dir.hostPath("small");
  }
  void TearDown() override {
    HttpTest::TearDown();  // leaves the game folder first
    if (!mounted_) return;
    const int pid = veldra_test::startProcess("/bin/umount", {dir.hostPath("small")});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(veldra_test::waitProcess(pid, 10000), 0);
  }
  std::string small(const std::string& name) const { return dir.hostPath("small/" + name); }
  bool mounted_ = false;
};

TEST_F(HttpSmallDisk, AStaleFileOrATakenAheadResumeLeavesRoomForTheDownload) {
  if (!mounted_) GTEST_SKIP() << "no small file system: mounting a tmpfs is not allowed here";
  constexpr int64_t kLength = 6 * kMiB;
  const std::string content = http_test::pattern(kLength, 6);
  ScriptedHttpServer server;
  server.route("/p.zip", [&](const HttpRequest& r) { return ScriptedHttpServer::serveFile(r, content); });
  ASSERT_TRUE(server.start());
  const std::string url = server.url("/p.zip");
  for (const bool resume : {false, true}) {
    SCOPED_TRACE(resume ? "resume" : "stale file");
    for (const char* name : {"bin.zip", "break.cfg", "break.bak"}) std::remove(small(name).c_str());
    if (resume) {
      ASSERT_TRUE(leaveKilledDownload(small("bin.zip"), url, content, int32_t(kMiB), 3 * kMiB));
    } else {
      std::ofstream(small("bin.zip"), std::ios::binary) << http_test::pattern(5 * kMiB, 8);
    }
    const std::optional<uint64_t> free = plat::get().files().freeBytes("");
    ASSERT_TRUE(free);
    ASSERT_LT(*free, uint64_t(kLength) - (resume ? kMiB : 0));  // refused where only the free bytes count
    const size_t from = server.requests("/p.zip").size();
    up::CHttpDownloader d(http_test::fastTiming());
    d.SetAcceptedLength({kLength, 0});
    int rc = d.Start(url, small("bin.zip"), nullptr, up::HTTP_SEGMENT_COUNT);
    if (rc == 0) rc = d.Wait();
    d.Reset();
    ASSERT_EQ(rc, 0);
    std::ifstream in(small("bin.zip"), std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(got == content);
    EXPECT_EQ(segmentStarts(server, "/p.zip", from).count(resume ? kMiB : 0), 1u);
  }
}

// A length refused for good (not the announced one, or more than the disk has room for) ends the
// fetch after its one request and without a pause; a server that fails otherwise is asked again,
// with pauses that double up to their longest.
TEST_F(HttpBounds, ARefusedLengthIsAskedForOnce) {
  const std::string content = http_test::pattern(1000, 9);
  ScriptedHttpServer server;
  server.route("/f", [&](const HttpRequest& r) { return ScriptedHttpServer::serveFile(r, content); });
  server.route("/closed", [](const HttpRequest&) {
    HttpReply r;
    r.closeWithoutReply = true;
    return r;
  });
  ASSERT_TRUE(server.start());
  struct Case {
    const char* name;
    const char* path;
    int64_t announced;
    uint64_t free;
    size_t least, most;  // requests
  };
  constexpr uint64_t kAmple = uint64_t(1) << 40;
  const Case cases[] = {
      {"not the announced length", "/f", 999, kAmple, 1, 1},
      {"no room on the disk", "/f", 1000, 999, 1, 1},
      // Pauses of 100, 200, 400, 400, ... ms in a window of 1.5 s: at most seven tries.
      {"closed before an answer", "/closed", 1000, kAmple, 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    up::Timing timing = http_test::fastTiming();
    timing.fetchRetryWaitMs = 100;
    timing.fetchRetryWaitMaxMs = 400;
    timing.fetchStopCheckMs = 1000;  // each pause one wait
    SmallDisk disk(plat::get().files(), c.free);
    recording().setFiles(&disk);
    clockRecord().clear();
    up::CHttpDownloader d(timing);
    up::FetchRequest request;
    request.url = server.url(c.path);
    request.localPath = dir.hostPath("f.txt");
    request.windowMs = 1500;
    request.accepted = {c.announced, 0};
    const size_t before = server.requests(c.path).size();
    EXPECT_EQ(up::FetchWithinWindow(d, request, timing), 0);
    recording().setFiles(nullptr);
    const size_t asked = server.requests(c.path).size() - before;
    EXPECT_GE(asked, c.least);
    EXPECT_LE(asked, c.most);
    EXPECT_EQ(clockRecord().waitsOf(100), c.most > 1 ? 1u : 0u);
    EXPECT_FALSE(dir.exists("f.txt"));
    EXPECT_FALSE(dir.exists("f.txt.tmp"));
  }
}

// A server that fails every connection, in turns with an error page and with an answer closed after
// a few bytes, is asked again by each segment only after the pause of a failed try, doubled each
// time: the connections of a try are paced like tries, not made one after another at once.
TEST_F(HttpBounds, AReconnectStormIsPacedLikeFailedTries) {
  const std::string content = http_test::pattern(400000, 4);
  ScriptedHttpServer server;
  server.route("/f", [&](const HttpRequest& r) {
    if (r.connection % 2) return HttpReply{ScriptedHttpServer::head("HTTP/1.1 503 Busy", {"Content-Length: 0"}), {}};
    HttpReply reply = ScriptedHttpServer::serveFile(r, content);
    if (r.connection > 0) reply.dropAfter = 100;  // fewer than a segment counts as progress
    return reply;
  });
  ASSERT_TRUE(server.start());
  up::Timing timing = http_test::fastTiming();
  timing.fetchRetryWaitMs = 100;
  timing.fetchRetryWaitMaxMs = 400;
  timing.fetchStopCheckMs = 1000;  // each pause one wait
  clockRecord().clear();
  up::CHttpDownloader d(timing);
  up::FetchRequest request;
  request.url = server.url("/f");
  request.localPath = dir.hostPath("f.bin");
  request.windowMs = 2000;
  request.accepted = {int64_t(content.size()), 0};
  EXPECT_EQ(up::FetchWithinWindow(d, request, timing), 0);
  server.stop();
  // One try (its length query and the segments' first connects), and every other request after a
  // pause; the pauses doubled. Some 8 connections a segment in the window, where they came by the
  // hundred.
  const size_t requests = server.requests("/f").size();
  const size_t pauses = clockRecord().waitsOf(100) + clockRecord().waitsOf(200) + clockRecord().waitsOf(400);
  EXPECT_GT(requests, 5u);
  EXPECT_LE(requests, pauses + 5) << "reconnects without a pause";
  EXPECT_LE(clockRecord().waitsOf(100), 4u);
  EXPECT_LE(clockRecord().waitsOf(200), clockRecord().waitsOf(100));
  EXPECT_LE(requests, 40u);
  EXPECT_FALSE(dir.exists("f.bin.tmp"));
}

// A program that is ending does not sit out a pause between tries: the stop flag, set while the
// fetch waits after a failed try, ends the pause at its next look and the fetch with it.
TEST_F(HttpBounds, AStopEndsThePauseBetweenTries) {
  ScriptedHttpServer server;
  server.route("/closed", [](const HttpRequest&) {
    HttpReply r;
    r.closeWithoutReply = true;
    return r;
  });
  ASSERT_TRUE(server.start());
  up::Timing timing = http_test::fastTiming();
  timing.fetchRetryWaitMs = 60000;  // one pause as long as the window
  timing.fetchStopCheckMs = 20;
  clockRecord().clear();
  std::atomic<bool> stop{false};
  up::CHttpDownloader d(timing);
  d.SetStopFlag(&stop);
  up::FetchRequest request;
  request.url = server.url("/closed");
  request.localPath = dir.hostPath("f.txt");
  request.windowMs = 120000;
  std::atomic<int> fetched{-1};
  std::thread worker([&] { fetched = up::FetchWithinWindow(d, request, timing); });
  // The first try has failed once the pause has begun.
  for (int i = 0; i < 30000 && clockRecord().waitsOf(20) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop = true;
  worker.join();
  EXPECT_EQ(fetched, 0);
  EXPECT_EQ(server.requests("/closed").size(), 1u);
  EXPECT_LT(clockRecord().totalMs(), 60000u) << "the pause was sat out";
  EXPECT_FALSE(dir.exists("f.txt.tmp"));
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
