// "break.cfg": its parse field by field, and which records make a download go on where it stood.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <thread>

#include "plat/bytes.h"
#include "tests/support/child_process.h"
#include "tests/support/forwarding_files.h"
#include "tests/support/nginx_fixture.h"
#include "tests/support/scripted_http_server.h"
#include "tests/updater/http_fixture.h"
#include "updater/launcher/fetch_window.h"
#include "updater/net/http_codes.h"
#include "updater/net/resume_record.h"

namespace {

using http_test::HttpTest;
using http_test::rangesOf;
using veldra_test::HttpReply;
using veldra_test::HttpRequest;
using veldra_test::ScriptedHttpServer;
namespace up = updater;

// A record's bytes written here field by field, independently of the code under test.
std::string recordBytes(const std::string& url, int32_t urlLength, int32_t fileLength, int32_t count,
                        const std::vector<std::pair<int32_t, int32_t>>& table) {
  plat::ByteWriter w;
  w.i32(urlLength);
  w.i32(fileLength);
  w.i32(count);
  w.bytes(url.data(), url.size());
  for (auto [pos, last] : table) {
    w.i32(pos);
    w.i32(last);
  }
  return std::string(w.data().begin(), w.data().end());
}

std::span<const uint8_t> asBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

class HttpResume : public HttpTest {
 protected:
  static constexpr int32_t kLength = 4000;
  const std::string content = http_test::pattern(kLength, 7);

  void SetUp() override {
    HttpTest::SetUp();
    server.route("/f", [this](const HttpRequest& r) { return ScriptedHttpServer::serveFile(r, content); });
    ASSERT_TRUE(server.start());
  }

  // Where each segment asked from, after the length query.
  std::multiset<int64_t> segmentStarts() {
    std::multiset<int64_t> out;
    for (const HttpRequest& r : server.requests("/f"))
      if (r.connection > 0) out.insert(r.rangeFirst);
    return out;
  }

  ScriptedHttpServer server;
};

TEST_F(HttpResume, WhichRecordsResume) {
  const std::string url = server.url("/f");
  const int32_t n = static_cast<int32_t>(url.size());
  const std::vector<std::pair<int32_t, int32_t>> saved{{500, 999}, {1700, 1999}, {2000, 2999}, {4000, 3999}};
  const std::multiset<int64_t> resumed{500, 1700, 2000};  // the last segment was complete
  const std::multiset<int64_t> fresh{0, 1000, 2000, 3000};
  std::string upper = url;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::string valid = recordBytes(url, n, kLength, 4, saved);
  struct Case {
    const char* name;
    std::string record;
    int64_t binZipSize;
    bool resumes;
  };
  const Case cases[] = {
      {"valid", valid, kLength, true},
      {"URL differing in case only", recordBytes(upper, n, kLength, 4, saved), kLength, true},
      {"another path", recordBytes(server.url("/g"), n, kLength, 4, saved), kLength, false},
      {"another length", recordBytes(url, n, kLength + 1, 4, saved), kLength, false},
      {"another count", recordBytes(url, n, kLength, 3, {{500, 1332}, {1700, 2665}, {2666, 3999}}), kLength, false},
      {"bin.zip of another length", valid, kLength - 1, false},
      {"no bin.zip", valid, -1, false},
      {"position before its first byte", recordBytes(url, n, kLength, 4, {{500, 999}, {999, 1999}, {2000, 2999}, {3000, 3999}}),
       kLength, false},
      {"position past its last byte + 1", recordBytes(url, n, kLength, 4, {{500, 999}, {2001, 1999}, {2000, 2999}, {3000, 3999}}),
       kLength, false},
      {"negative position", recordBytes(url, n, kLength, 4, {{-1, 999}, {1000, 1999}, {2000, 2999}, {3000, 3999}}),
       kLength, false},
      {"cut short", valid.substr(0, valid.size() - 3), kLength, false},
      // Nothing fetched yet: nothing to keep, the same as a fresh start (never a failed try).
      {"every position at its first byte", recordBytes(url, n, kLength, 4, {{0, 999}, {1000, 1999}, {2000, 2999}, {3000, 3999}}),
       kLength, false},
      {"empty", "", kLength, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("break.cfg", c.record);
    // What a killed run left: the done parts right, the rest garbage.
    std::string partial(kLength, '?');
    for (auto [pos, last] : saved) {
      const int32_t first = last - 999;
      partial.replace(static_cast<size_t>(first), static_cast<size_t>(pos - first), content, static_cast<size_t>(first),
                      static_cast<size_t>(pos - first));
    }
    if (c.binZipSize >= 0) dir.write("bin.zip", partial.substr(0, static_cast<size_t>(c.binZipSize)));
    else std::remove(dir.hostPath("bin.zip").c_str());
    const size_t before = server.requests("/f").size();
    up::CHttpDownloader d(http_test::fastTiming());
    ASSERT_EQ(fetch(d, url, "bin.zip"), 0);
    EXPECT_EQ(dir.read("bin.zip"), content);
    EXPECT_FALSE(dir.exists("break.bak"));
    std::multiset<int64_t> starts;
    const auto all = server.requests("/f");
    for (size_t i = before + 1; i < all.size(); ++i) starts.insert(all[i].rangeFirst);
    EXPECT_EQ(starts, c.resumes ? resumed : fresh);
    // The record left behind describes the finished download.
    up::DOWNLOAD_RESUME_RECORD after;
    const std::string left = dir.read("break.cfg");
    ASSERT_EQ(up::parseResumeRecord(asBytes(left), after), 0);
    EXPECT_EQ(after.url, url);
    EXPECT_EQ(after.positions, (std::vector<int32_t>{1000, 2000, 3000, 4000}));
  }
}

TEST_F(HttpResume, OnlyTheLocalFileBacksAResume) {
  // The record and "bin.zip" allow a resume, but the download's own file is missing: nothing is
  // kept, and a "break.bak" that an earlier run left must not take its place below the saved
  // positions. The download starts afresh.
  const std::string url = server.url("/f");
  dir.write("break.cfg", recordBytes(url, static_cast<int32_t>(url.size()), kLength, 4,
                                     {{500, 999}, {1700, 1999}, {2000, 2999}, {4000, 3999}}));
  dir.write("bin.zip", std::string(kLength, '?'));
  dir.write("break.bak", std::string(kLength, '!'));
  up::CHttpDownloader d(http_test::fastTiming());
  EXPECT_EQ(fetch(d, url, "other.bin"), 0);
  EXPECT_EQ(dir.read("other.bin"), content);
  EXPECT_EQ(segmentStarts(), (std::multiset<int64_t>{0, 1000, 2000, 3000}));
  EXPECT_FALSE(dir.exists("break.bak"));
}

// A file system that dies after a set number of changes, as the process would if killed there:
// every later change fails and changes nothing; reads go on.
class DyingFiles final : public veldra_test::ForwardingFiles {
 public:
  DyingFiles(plat::IFileSystem& inner, int changes) : ForwardingFiles(inner), left_(changes) {}
  bool died() const { return left_.load() < 0; }
  // Whether one more change may happen.
  bool change() { return left_.fetch_sub(1) > 0; }

  std::unique_ptr<plat::File> open(std::string_view p, const char* mode) override;
  bool remove(std::string_view p) override { return change() && ForwardingFiles::remove(p); }
  bool rename(std::string_view a, std::string_view b) override { return change() && ForwardingFiles::rename(a, b); }
  bool replaceFile(std::string_view a, std::string_view b) override {
    return change() && ForwardingFiles::replaceFile(a, b);
  }

 private:
  std::atomic<int> left_;
};

class DyingFile final : public plat::File {
 public:
  DyingFile(std::unique_ptr<plat::File> inner, DyingFiles& files) : inner_(std::move(inner)), files_(files) {}
  size_t read(void* dst, size_t n) override { return inner_->read(dst, n); }
  size_t write(const void* src, size_t n) override { return files_.change() ? inner_->write(src, n) : 0; }
  size_t writeAt(const void* src, size_t n, int64_t at) override {
    return files_.change() ? inner_->writeAt(src, n, at) : 0;
  }
  bool seek(int64_t offset, int whence) override { return inner_->seek(offset, whence); }
  int64_t tell() override { return inner_->tell(); }
  int64_t size() override { return inner_->size(); }
  bool flush() override { return inner_->flush(); }
  bool truncate(int64_t length) override { return files_.change() && inner_->truncate(length); }
  bool reserve(int64_t offset, int64_t length) override { return files_.change() && inner_->reserve(offset, length); }
  bool release(int64_t offset, int64_t length) override { return files_.change() && inner_->release(offset, length); }

 private:
  std::unique_ptr<plat::File> inner_;
  DyingFiles& files_;
};

std::unique_ptr<plat::File> DyingFiles::open(std::string_view p, const char* mode) {
  if ((mode[0] == 'w' || mode[0] == 'a') && !change()) return nullptr;
  std::unique_ptr<plat::File> f = ForwardingFiles::open(p, mode);
  return f ? std::make_unique<DyingFile>(std::move(f), *this) : nullptr;
}

TEST_F(HttpResume, InterruptedAtAnyStepLosesNoBytes) {
  // A run killed after its n-th change to the disk, for every n up to a run that completes: the
  // record it leaves never claims a byte that "bin.zip" does not hold, and the next run ends with
  // the right file, resumed or afresh.
  const std::string url = server.url("/f");
  const std::vector<std::pair<int32_t, int32_t>> saved{{500, 999}, {1700, 1999}, {2000, 2999}, {4000, 3999}};
  std::string partial(kLength, '?');
  for (auto [pos, last] : saved) {
    const size_t first = static_cast<size_t>(last - 999), kept = static_cast<size_t>(pos) - first;
    partial.replace(first, kept, content, first, kept);
  }
  struct Case {
    const char* name;
    size_t binZipSize;  // kLength: a resume; otherwise a fresh start over a record of the same file
  };
  for (const Case& c : {Case{"resume", size_t(kLength)}, Case{"fresh start over an older record", size_t(kLength) - 1}}) {
    SCOPED_TRACE(c.name);
    bool completed = false;
    for (int changes = 0; changes < 400 && !completed; ++changes) {
      SCOPED_TRACE(changes);
      dir.write("break.cfg", recordBytes(url, static_cast<int32_t>(url.size()), kLength, 4, saved));
      dir.write("bin.zip", partial.substr(0, c.binZipSize));
      std::remove(dir.hostPath("break.bak").c_str());
      {
        DyingFiles dying(plat::get().files(), changes);
        recording().setFiles(&dying);
        up::CHttpDownloader d(http_test::fastTiming());
        const int rc = fetch(d, url, "bin.zip");
        recording().setFiles(nullptr);
        completed = !dying.died();
        if (completed) {
          EXPECT_EQ(rc, 0);
        }
      }
      // What the record claims is in the file.
      up::DOWNLOAD_RESUME_RECORD left;
      const std::string bytes = dir.read("break.cfg");
      const std::string bin = dir.exists("bin.zip") ? dir.read("bin.zip") : std::string();
      if (up::parseResumeRecord(asBytes(bytes), left) == 0 &&
          up::checkResumeRecord(left, url, kLength, 4, static_cast<int64_t>(bin.size())) == 0) {
        const auto spans = up::splitSegments(kLength, 4);
        for (size_t i = 0; i < spans.size(); ++i) {
          const size_t first = static_cast<size_t>(spans[i].first), kept = static_cast<size_t>(left.positions[i]) - first;
          EXPECT_TRUE(bin.compare(first, kept, content, first, kept) == 0) << "segment " << i;
        }
      }
      up::CHttpDownloader again(http_test::fastTiming());
      ASSERT_EQ(fetch(again, url, "bin.zip"), 0);
      EXPECT_TRUE(dir.read("bin.zip") == content);
      EXPECT_FALSE(dir.exists("break.bak"));
    }
    EXPECT_TRUE(completed);
  }
}

TEST_F(HttpResume, OnlyTheSavedBytesAreCarriedOver) {
  // The segments' answers wait, so the file can be looked at as the resume left it: the bytes
  // below each saved position kept, everything above them zero, whatever the file held there.
  server.route("/slow", [this](const HttpRequest& r) {
    HttpReply reply = ScriptedHttpServer::serveFile(r, content);
    if (r.connection > 0) {
      reply.splitHeadAt = 10;
      reply.headPauseMs = 1500;
    }
    return reply;
  });
  const std::string url = server.url("/slow");
  const std::vector<std::pair<int32_t, int32_t>> saved{{500, 999}, {1700, 1999}, {2000, 2999}, {4000, 3999}};
  dir.write("break.cfg", recordBytes(url, static_cast<int32_t>(url.size()), kLength, 4, saved));
  std::string partial(kLength, '?');
  std::string expected(kLength, '\0');
  for (auto [pos, last] : saved) {
    const size_t first = static_cast<size_t>(last - 999), kept = static_cast<size_t>(pos) - first;
    partial.replace(first, kept, content, first, kept);
    expected.replace(first, kept, content, first, kept);
  }
  dir.write("bin.zip", partial);
  up::CHttpDownloader d(http_test::fastTiming());
  ASSERT_EQ(d.Start(url, dir.hostPath("bin.zip"), nullptr, 4), 0);
  EXPECT_TRUE(dir.read("bin.zip") == expected);
  EXPECT_FALSE(dir.exists("break.bak"));
  EXPECT_EQ(d.Wait(), 0);
  d.Reset();
  EXPECT_TRUE(dir.read("bin.zip") == content);
}

TEST_F(HttpResume, FreshStartWritesItsRecordFirst) {
  // A record of an older download; the new one is fresh and must replace it before any byte
  // moves, so a kill right after Start can never resume the new file from the old positions.
  const std::string url = server.url("/f");
  dir.write("break.cfg", recordBytes(url, static_cast<int32_t>(url.size()), 9999, 4,
                                     {{100, 2498}, {2600, 4997}, {5000, 7496}, {7500, 9998}}));
  up::CHttpDownloader d(http_test::fastTiming());
  ASSERT_EQ(d.Start(url, dir.hostPath("bin.zip"), nullptr, 4), 0);
  up::DOWNLOAD_RESUME_RECORD r;
  ASSERT_EQ(up::parseResumeRecord(asBytes(dir.read("break.cfg")), r), 0);
  EXPECT_EQ(r.fileLength, kLength);
  EXPECT_EQ(r.positions, (std::vector<int32_t>{0, 1000, 2000, 3000}));
  EXPECT_EQ(d.Wait(), 0);
  d.Reset();
  EXPECT_EQ(dir.read("bin.zip"), content);
}

TEST_F(HttpResume, ParseCodesForEveryCut) {
  const std::string url = "http://127.0.0.1:8000/bin.zip";
  const int32_t n = static_cast<int32_t>(url.size());
  const std::string full = recordBytes(url, n, 4000, 4, {{500, 999}, {1700, 1999}, {2000, 2999}, {4000, 3999}});
  up::DOWNLOAD_RESUME_RECORD r;
  ASSERT_EQ(up::parseResumeRecord(asBytes(full), r), 0);
  EXPECT_EQ(r.url, url);
  EXPECT_EQ(r.fileLength, 4000);
  EXPECT_EQ(r.positions, (std::vector<int32_t>{500, 1700, 2000, 4000}));
  EXPECT_EQ(r.lasts, (std::vector<int32_t>{999, 1999, 2999, 3999}));
  EXPECT_EQ(up::encodeResumeRecord(r), std::vector<uint8_t>(full.begin(), full.end()));

  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    int expected = up::RESUME_TABLE_SHORT;
    if (cut < 4) expected = up::RESUME_URL_LENGTH_SHORT;
    else if (cut < 8) expected = up::RESUME_FILE_LENGTH_SHORT;
    else if (cut < 12) expected = up::RESUME_COUNT_SHORT;
    else if (cut < 12 + url.size()) expected = up::RESUME_URL_SHORT;
    EXPECT_EQ(up::parseResumeRecord(asBytes(full.substr(0, cut)), r), expected);
  }

  struct Case {
    const char* name;
    std::string bytes;
    int code;
  };
  const Case bad[] = {
      {"URL length 0", recordBytes("", 0, 4000, 1, {{0, 3999}}), up::RESUME_URL_LENGTH_RANGE},
      {"URL length 1025", recordBytes(std::string(1025, 'a'), 1025, 4000, 1, {{0, 3999}}), up::RESUME_URL_LENGTH_RANGE},
      {"URL length -1", recordBytes("", -1, 4000, 1, {{0, 3999}}), up::RESUME_URL_LENGTH_RANGE},
      {"file length 0", recordBytes(url, n, 0, 1, {{0, 3999}}), up::RESUME_FILE_LENGTH_RANGE},
      {"count 0", recordBytes(url, n, 4000, 0, {}), up::RESUME_COUNT_RANGE},
      {"count -4", recordBytes(url, n, 4000, -4, {}), up::RESUME_COUNT_RANGE},
      // 8 x 0x20000000 wraps to 0 in 32 bits.
      {"count that wraps the table size", recordBytes(url, n, 4000, 0x20000000, {{0, 1}}), up::RESUME_TABLE_SHORT},
      {"count 0x7FFFFFFF", recordBytes(url, n, 4000, 0x7FFFFFFF, {{0, 1}}), up::RESUME_TABLE_SHORT},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(up::parseResumeRecord(asBytes(c.bytes), r), c.code);
  }
}

// A small file fetched beside its place keeps no record: the patch download's break.cfg stays as
// it was (the launcher fetches the server list and the version file before the patch goes on),
// and none is made where there was none.
TEST_F(HttpResume, ASmallFetchLeavesThePatchRecordAlone) {
  const std::string patchUrl = server.url("/p1.zip");
  const std::string patchRecord = recordBytes(patchUrl, static_cast<int32_t>(patchUrl.size()), kLength, 4,
                                              {{500, 999}, {1700, 1999}, {2000, 2999}, {3000, 3999}});
  for (const bool recorded : {true, false}) {
    SCOPED_TRACE(recorded ? "a patch record" : "no record");
    if (recorded) dir.write("break.cfg", patchRecord);
    else std::remove(dir.hostPath("break.cfg").c_str());
    up::CHttpDownloader d(http_test::fastTiming());
    up::FetchRequest request;
    request.url = server.url("/f");
    request.localPath = dir.hostPath("server.cfg");
    request.windowMs = 10000;
    ASSERT_EQ(up::FetchWithinWindow(d, request, http_test::fastTiming()), 1);
    EXPECT_EQ(dir.read("server.cfg"), content);
    if (recorded) {
      EXPECT_EQ(dir.read("break.cfg"), patchRecord);
    } else {
      EXPECT_FALSE(dir.exists("break.cfg"));
    }
  }
}

// The stop flag (the program is ending) ends a patch download midway within a receive wait, not
// after the server's long pause: no more tries, Wait's HTTP_STOPPED, and every segment's bytes in
// the file and in break.cfg for the next run, which goes on from there. A Start once the flag is
// set asks nothing.
TEST_F(HttpResume, StopFlagEndsTheDownloadAndKeepsWhatItHolds) {
  constexpr size_t kHeld = 300;  // each segment's bytes before the server pauses
  server.route("/slow", [this](const HttpRequest& r) {
    HttpReply reply = ScriptedHttpServer::serveFile(r, content);
    if (r.connection > 0) {
      reply.pauseAt = kHeld;
      reply.pauseMs = 20000;
    }
    return reply;
  });
  const std::string url = server.url("/slow");
  std::atomic<bool> stop{false};
  up::CHttpDownloader d(http_test::fastTiming());
  d.SetStopFlag(&stop);
  up::FetchRequest request;
  request.url = url;
  request.localPath = dir.hostPath("bin.zip");
  request.windowMs = 60000;
  request.inPlace = true;
  request.tryWithinWindow = false;
  std::atomic<int> fetched{-1};
  std::thread worker([&] { fetched = up::FetchWithinWindow(d, request, http_test::fastTiming()); });
  const auto spans = up::splitSegments(kLength, up::HTTP_SEGMENT_COUNT);
  auto record = [&] {
    up::DOWNLOAD_RESUME_RECORD r;
    const std::string bytes = dir.exists("break.cfg") ? dir.read("break.cfg") : std::string();
    return up::parseResumeRecord(asBytes(bytes), r) == 0 ? r : up::DOWNLOAD_RESUME_RECORD{};
  };
  // Every segment holds its bytes before the pause.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (bool held = false; !held && std::chrono::steady_clock::now() < deadline;) {
    const up::DOWNLOAD_RESUME_RECORD r = record();
    held = r.count() == up::HTTP_SEGMENT_COUNT;
    for (size_t i = 0; held && i < spans.size(); ++i) held = r.positions[i] == spans[i].first + int32_t{kHeld};
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const auto stopped = std::chrono::steady_clock::now();
  stop = true;
  worker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(10)) << "it waited out the pause";
  EXPECT_EQ(fetched, 0);
  EXPECT_EQ(server.requests("/slow").size(), 1u + spans.size()) << "one try only";
  const up::DOWNLOAD_RESUME_RECORD saved = record();
  ASSERT_EQ(saved.count(), up::HTTP_SEGMENT_COUNT);
  const std::string kept = dir.read("bin.zip");
  ASSERT_EQ(kept.size(), static_cast<size_t>(kLength));
  for (size_t i = 0; i < spans.size(); ++i) {
    EXPECT_EQ(saved.positions[i], spans[i].first + int32_t{kHeld}) << i;
    EXPECT_EQ(kept.substr(static_cast<size_t>(spans[i].first), kHeld),
              content.substr(static_cast<size_t>(spans[i].first), kHeld));
  }
  EXPECT_EQ(d.Start(url, dir.hostPath("bin.zip"), nullptr, up::HTTP_SEGMENT_COUNT), up::HTTP_STOPPED);
  d.Reset();
  EXPECT_EQ(server.requests("/slow").size(), 1u + spans.size());
}

#ifdef VELDRA_HTTP_FETCH_BIN
TEST_F(HttpResume, Crash) {
  constexpr size_t kSize = 4 << 20;
  const std::string content = http_test::pattern(kSize, 11);
  nginx.writeFile("big.bin", content);
  nginx.limitRate = "3m";  // about half a second a run: room to kill it midway
  ASSERT_TRUE(nginx.start()) << nginx.error();
  const std::string url = nginx.url("/big.bin");
  const std::vector<std::pair<std::string, std::string>> env{
      {"VELDRA_GAME_DIR", dir.path()}, {"VELDRA_PLATFORM", "headless"}, {"VELDRA_HEADLESS_CLOCK", "real"}};
  const auto spans = up::splitSegments(static_cast<int32_t>(kSize), 4);

  for (uint32_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    std::remove(dir.hostPath("bin.zip").c_str());
    std::remove(dir.hostPath("break.cfg").c_str());
    std::mt19937 rng(seed);
    const int pid = veldra_test::startProcess(VELDRA_HTTP_FETCH_BIN, {url, "bin.zip"}, env);
    ASSERT_GT(pid, 0);
    // Wait until the record shows bytes done, then a seeded moment more.
    bool progress = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!progress && std::chrono::steady_clock::now() < deadline) {
      up::DOWNLOAD_RESUME_RECORD r;
      std::string bytes;
      if (dir.exists("break.cfg")) bytes = dir.read("break.cfg");
      if (up::parseResumeRecord({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, r) == 0 &&
          r.url == url) {
        for (size_t i = 0; i < spans.size(); ++i) progress |= r.positions[i] > spans[i].first;
      }
      if (!progress) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(progress);
    std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 250));
    veldra_test::stopProcess(pid);
    EXPECT_FALSE(veldra_test::processAlive(pid));

    // nginx logs the killed run's requests whenever it notices the closed connections: the
    // next run's requests are told apart by their connections, numbered above this mark.
    const long mark = nginx.connectionMark();
    ASSERT_GT(mark, 0);
    up::DOWNLOAD_RESUME_RECORD saved;
    const std::string bytes = dir.read("break.cfg");
    ASSERT_EQ(up::parseResumeRecord({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, saved), 0);
    std::multiset<std::string> expected{"bytes=0-"};  // the length query
    for (size_t i = 0; i < spans.size(); ++i)
      if (saved.positions[i] <= spans[i].last) expected.insert("bytes=" + std::to_string(saved.positions[i]) + "-");

    const int again = veldra_test::startProcess(VELDRA_HTTP_FETCH_BIN, {url, "bin.zip"}, env);
    ASSERT_GT(again, 0);
    const auto status = veldra_test::waitProcess(again, 60000);
    if (!status) veldra_test::stopProcess(again);
    ASSERT_EQ(status, std::optional<int>(0));
    EXPECT_FALSE(veldra_test::processAlive(again));
    EXPECT_TRUE(dir.read("bin.zip") == content);
    EXPECT_EQ(rangesOf(nginx, "/big.bin", mark), expected);
  }
}
#endif

}  // namespace
