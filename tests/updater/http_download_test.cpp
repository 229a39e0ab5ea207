// The HTTP downloader against the scripted server: URLs, the request bytes, the length query's
// heads and redirects, broken segment answers, pacing and progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <span>
#include <thread>
#include <vector>

#include "plat/platform.h"
#include "plat/sockets.h"
#include "plat/test.h"
#include "tests/support/nginx_fixture.h"
#include "tests/support/scripted_http_server.h"
#include "tests/updater/http_fixture.h"
#include "updater/net/http_request.h"
#include "updater/net/http_url.h"

namespace {

using http_test::HttpTest;
using http_test::rangesOf;
using HttpDownload = HttpTest;
using veldra_test::HttpReply;
using veldra_test::HttpRequest;
using veldra_test::ScriptedHttpServer;
namespace up = updater;

// "/f" serves `content` by ranges; the connections after the length query's, up to number
// `breaking`, break after `dropAfter` body bytes.
void serveBreaking(ScriptedHttpServer& server, const std::string& content, int breaking, size_t dropAfter) {
  // The lambda keeps its own copy of `content`. Connection 0 is the length query's and is never
  // broken. Connections numbered 1 to `breaking` are dropped after `dropAfter` body bytes,
  // whichever segment made them, and every later connection is served whole.
  server.route("/f", [content, breaking, dropAfter](const HttpRequest& r) {
    HttpReply reply = ScriptedHttpServer::serveFile(r, content);
    // Because connection numbers count every connection the server accepts, the breaks fall on
    // whichever segment connects first, not on a fixed connection of each segment.
    if (r.connection > 0 && r.connection <= breaking) reply.dropAfter = dropAfter;
    return reply;
  });
}

TEST_F(HttpDownload, UrlParsing) {
  struct Case {
    std::string url;
    bool ok;
    std::string server, object;
    uint16_t port;
  };
  const Case cases[] = {
      {"http://example.com", true, "example.com", "/", 80},
      {"HTTP://Host.Example:8080/a/b.zip?x=1&y=2", true, "Host.Example", "/a/b.zip?x=1&y=2", 8080},
      {"hTtP://10.0.0.1/autoupd/version.txt", true, "10.0.0.1", "/autoupd/version.txt", 80},
      {"http://h?q=1", true, "h", "/?q=1", 80},
      {"http://h:1/", true, "h", "/", 1},
      {"http://h:65535", true, "h", "/", 65535},
      {"http://h:0/", false, "", "", 0},
      {"http://h:65536/", false, "", "", 0},
      {"http://h:/x", false, "", "", 0},
      {"http://h:8a/x", false, "", "", 0},
      {"http:///x", false, "", "", 0},
      {"http://", false, "", "", 0},
      {"https://h/x", false, "", "", 0},
      {"ftp://h/x", false, "", "", 0},
      {"h/x", false, "", "", 0},
      {"", false, "", "", 0},
      {"http://h/a b", false, "", "", 0},
      {"http://h/a\r\nX-Injected: 1", false, "", "", 0},
      {"http://h/a\tb", false, "", "", 0},
      {std::string("http://h/a\0b", 12), false, "", "", 0},
      {"http://h/a\x7F", false, "", "", 0},
      {"http://user@h/x", false, "", "", 0},
  };
  // A row that should fail stops at the has_value check, so the fields are compared only for URLs
  // that parse.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto u = up::parseHttpUrl(c.url);
    ASSERT_EQ(u.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(u->server, c.server);
    EXPECT_EQ(u->object, c.object);
    EXPECT_EQ(u->port, c.port);
  }
}

// These are the exact request bytes. The Host line carries no port and ends with a blank before
// CRLF. A cookie goes out as "Set Cookie:0" followed by its value, and a Referer line comes
// between Host and the common lines.
TEST_F(HttpDownload, RequestBytes) {
  const up::HttpUrl url{"patch.example", "/autoupd/1.0.1.zip", 8080};
  const std::string common =
      "Accept:*/*\r\n"
      "User-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n"
      "Connection:close\r\n";
  struct Case {
    const char* name;
    std::string cookie, referer;
    int32_t first, last;
    std::string expected;
  };
  // The URL's port 8080 does not appear in the Host line expected here.
  const std::string get = "GET /autoupd/1.0.1.zip HTTP/1.1\r\nHost: patch.example \r\n";
  // A range end is written only when `last` is above `first`: 5 and 9 give "5-9", while 5 and 5,
  // or a last of -1, give the open "5-".
  const Case cases[] = {
      {"plain", "", "", 0, -1, get + common + "Range: bytes=0-\r\n\r\n"},
      {"cookie", "sid=1", "", 1234, -1, get + common + "Set Cookie:0sid=1\r\nRange: bytes=1234-\r\n\r\n"},
      {"last above first", "", "", 5, 9, get + common + "Range: bytes=5-9\r\n\r\n"},
      {"last not above first", "", "", 5, 5, get + common + "Range: bytes=5-\r\n\r\n"},
      {"referer", "", "http://r/", 0, -1,
       get + "Referer: http://r/ \r\n" + common + "Range: bytes=0-\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(up::buildHttpRequest(url, c.cookie, c.first, c.last, c.referer), c.expected);
  }
}

// Each segment but the last gets length/count bytes, and the last takes the remainder. For
// example, 10 over 4 gives 2 bytes each for {0,1}, {2,3} and {4,5}, and then {6,9}. When length is
// below count, the share is 0, so the first segments are empty spans {0,-1} and the last holds
// everything: 3 over 4 ends with {0,2}. For 10241 the share is 2560, so the last span is
// {7680,10240}.
TEST_F(HttpDownload, SplitSegments) {
  struct Case {
    int32_t length, count;
    std::vector<std::pair<int32_t, int32_t>> spans;
  };
  const Case cases[] = {
      {10, 4, {{0, 1}, {2, 3}, {4, 5}, {6, 9}}},
      {3, 4, {{0, -1}, {0, -1}, {0, -1}, {0, 2}}},
      {1, 4, {{0, -1}, {0, -1}, {0, -1}, {0, 0}}},
      {8, 4, {{0, 1}, {2, 3}, {4, 5}, {6, 7}}},
      {10241, 4, {{0, 2559}, {2560, 5119}, {5120, 7679}, {7680, 10240}}},
      {7, 1, {{0, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const auto spans = up::splitSegments(c.length, c.count);
    // The size is asserted first, so the indexed comparisons below never read past either vector.
    ASSERT_EQ(spans.size(), c.spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(spans[i].first, c.spans[i].first) << i;
      EXPECT_EQ(spans[i].last, c.spans[i].second) << i;
    }
  }
}

// ---- the length query and its heads ----

std::string redirectHead(const std::string& location, const std::string& cookieLine) {
  // The cookie line is added only when one is given, so a row can build a redirect that has no
  // Set-Cookie at all.
  std::vector<std::string> h{"Location: " + location, "Content-Length: 0"};
  if (!cookieLine.empty()) h.push_back(cookieLine);
  return ScriptedHttpServer::head("HTTP/1.1 302 Found", h);
}

// Each row gets a fresh server, then runs a bare length query followed by a whole fetch. A failed
// query makes the fetch return HTTP_LENGTH_FAILED. A length that is queried fine but lies out of
// range (0, or 2^31 and up) fails at the fetch instead, with HTTP_LENGTH_OUT_OF_RANGE.
TEST_F(HttpDownload, LengthQueryTable) {
  const std::string content = http_test::pattern(5000);
  struct Case {
    const char* name;
    // Fills the server's "/f" (and more routes); the server and its URLs are given.
    std::function<void(ScriptedHttpServer&)> script;
    int queryCode;
    int64_t length;
    int startCode;
  };
  // The handler copies `body`, so a route built from a temporary string stays valid.
  auto fileAt = [&](const std::string& body) {
    return [body](const HttpRequest& r) { return ScriptedHttpServer::serveFile(r, body); };
  };
  // It sends the same head and body to every request, whatever range was asked for.
  auto fixed = [](std::string head, std::string body = {}) {
    return [head, body](const HttpRequest&) { return HttpReply{head, body}; };
  };
  const Case cases[] = {
      {"redirect with a cookie",
       [&](ScriptedHttpServer& s) {
         // Only a redirect whose Set-Cookie value ends its first part with ";" is followed. The
         // rows without Set-Cookie and without ";" both give HTTP_REDIRECT_NO_COOKIE.
         s.route("/f", fixed(redirectHead(s.url("/target"), "Set-Cookie: sid=1; path=/")));
         s.route("/target", fileAt(content));
       },
       0, 5000, 0},
      {"redirect without Set-Cookie",
       [&](ScriptedHttpServer& s) {
         s.route("/f", fixed(redirectHead(s.url("/target"), "")));
         s.route("/target", fileAt(content));
       },
       up::HTTP_REDIRECT_NO_COOKIE, 0, up::HTTP_LENGTH_FAILED},
      {"cookie without ;",
       [&](ScriptedHttpServer& s) {
         s.route("/f", fixed(redirectHead(s.url("/target"), "Set-Cookie: sid=1")));
         s.route("/target", fileAt(content));
       },
       up::HTTP_REDIRECT_NO_COOKIE, 0, up::HTTP_LENGTH_FAILED},
      {"redirect without Location",
       [&](ScriptedHttpServer& s) {
         // A 301 with a cookie but no Location fails on the missing Location, with its own code.
         s.route("/f", fixed(ScriptedHttpServer::head("HTTP/1.1 301 Moved", {"Set-Cookie: a=b; path=/"})));
       },
       up::HTTP_REDIRECT_NO_LOCATION, 0, up::HTTP_LENGTH_FAILED},
      {"relative Location",
       [&](ScriptedHttpServer& s) {
         // A Location without a scheme and host is not resolved against the first URL, so a
         // relative one fails.
         s.route("/f", fixed(redirectHead("/target", "Set-Cookie: sid=1; path=/")));
         s.route("/target", fileAt(content));
       },
       up::HTTP_REDIRECT_UNRESOLVED, 0, up::HTTP_LENGTH_FAILED},
      {"Location with a blank",
       [&](ScriptedHttpServer& s) {
         s.route("/f", fixed(redirectHead(s.url("/tar get"), "Set-Cookie: sid=1; path=/")));
       },
       up::HTTP_REDIRECT_UNRESOLVED, 0, up::HTTP_LENGTH_FAILED},
      {"ten redirects, then the file",
       [&](ScriptedHttpServer& s) {
         // This builds the chain /f, /r1, ..., /r9, /target: ten redirects in all, which are
         // followed. The next row's eleventh redirect fails.
         for (int i = 0; i < 10; ++i) {
           const std::string from = i == 0 ? "/f" : "/r" + std::to_string(i);
           const std::string to = i == 9 ? "/target" : "/r" + std::to_string(i + 1);
           s.route(from, fixed(redirectHead(s.url(to), "Set-Cookie: n=" + std::to_string(i) + "; path=/")));
         }
         s.route("/target", fileAt(content));
       },
       0, 5000, 0},
      {"eleven redirects",
       [&](ScriptedHttpServer& s) {
         for (int i = 0; i < 11; ++i) {
           const std::string from = i == 0 ? "/f" : "/r" + std::to_string(i);
           const std::string to = i == 10 ? "/target" : "/r" + std::to_string(i + 1);
           s.route(from, fixed(redirectHead(s.url(to), "Set-Cookie: n=1; path=/")));
         }
         s.route("/target", fileAt(content));
       },
       up::HTTP_BAD_STATUS, 0, up::HTTP_LENGTH_FAILED},
      {"redirect loop",
       [&](ScriptedHttpServer& s) {
         // The two routes point at each other, so the query ends when it reaches the redirect
         // limit, and that is reported as a bad status.
         s.route("/f", fixed(redirectHead(s.url("/g"), "Set-Cookie: n=1; path=/")));
         s.route("/g", fixed(redirectHead(s.url("/f"), "Set-Cookie: n=2; path=/")));
       },
       up::HTTP_BAD_STATUS, 0, up::HTTP_LENGTH_FAILED},
      {"200 without Content-Length",
       [&](ScriptedHttpServer& s) { s.route("/f", fixed(ScriptedHttpServer::head("HTTP/1.1 200 OK", {}), "abc")); },
       up::HTTP_NO_CONTENT_LENGTH, 0, up::HTTP_LENGTH_FAILED},
      {"content-length in another case",
       [&](ScriptedHttpServer& s) {
         // The header name is matched with its case, so "content-length" is not found.
         s.route("/f", fixed(ScriptedHttpServer::head("HTTP/1.1 200 OK", {"content-length: 3"}), "abc"));
       },
       up::HTTP_NO_CONTENT_LENGTH, 0, up::HTTP_LENGTH_FAILED},
      {"Content-Length only in the body",
       [&](ScriptedHttpServer& s) {
         // Header-like text after the blank line is body and is never read as a header.
         s.route("/f", fixed(ScriptedHttpServer::head("HTTP/1.1 200 OK", {}), "Content-Length: 3\r\n"));
       },
       up::HTTP_NO_CONTENT_LENGTH, 0, up::HTTP_LENGTH_FAILED},
      {"404",
       [&](ScriptedHttpServer& s) {
         s.route("/f", fixed(ScriptedHttpServer::head("HTTP/1.1 404 Not Found", {"Content-Length: 0"})));
       },
       up::HTTP_BAD_STATUS, 0, up::HTTP_LENGTH_FAILED},
      {"416 (an empty file asked from byte 0)",
       [&](ScriptedHttpServer& s) { s.route("/f", fileAt("")); }, up::HTTP_BAD_STATUS, 0, up::HTTP_LENGTH_FAILED},
      {"status line without a blank",
       [&](ScriptedHttpServer& s) {
         // With no blank after "HTTP/1.1", the status cannot be read, so the tab before the length
         // is never reached.
         s.route("/f", fixed("HTTP/1.1-200-OK\r\nContent-Length:\t5\r\n\r\n", "abcde"));
       },
       up::HTTP_NO_STATUS, 0, up::HTTP_LENGTH_FAILED},
      {"closed before a byte",
       [&](ScriptedHttpServer& s) {
         s.route("/f", [](const HttpRequest&) {
           HttpReply r;
           r.closeWithoutReply = true;
           return r;
         });
       },
       up::HTTP_HEAD_CLOSED, 0, up::HTTP_LENGTH_FAILED},
      {"head split after 30 bytes with a pause",
       [&](ScriptedHttpServer& s) {
         // The head comes in two receives 150 ms apart. The query collects it across them and
         // still reads 5000.
         s.route("/f", [&](const HttpRequest& r) {
           HttpReply reply = ScriptedHttpServer::serveFile(r, content);
           reply.splitHeadAt = 30;
           reply.headPauseMs = 150;
           return reply;
         });
       },
       0, 5000, 0},
      {"206 gives its Content-Length", [&](ScriptedHttpServer& s) { s.route("/f", fileAt(content)); }, 0, 5000, 0},
      {"Content-Length 0",
       [&](ScriptedHttpServer& s) {
         // A length of 0 passes the query, but the fetch refuses it.
         s.route("/f", fixed(ScriptedHttpServer::head("HTTP/1.1 200 OK", {"Content-Length: 0"})));
       },
       0, 0, up::HTTP_LENGTH_OUT_OF_RANGE},
      {"Content-Length 4294967296",
       [&](ScriptedHttpServer& s) {
         // 4294967296 is 2^32 and is read whole into the 64-bit length. Like 2^31 in the next row,
         // it is then refused by the fetch, so lengths are taken only below 2^31.
         s.route("/f", fixed(ScriptedHttpServer::head("HTTP/1.1 206 Partial Content", {"Content-Length: 4294967296"})));
       },
       0, 4294967296LL, up::HTTP_LENGTH_OUT_OF_RANGE},
      {"Content-Length 2147483648",
       [&](ScriptedHttpServer& s) {
         s.route("/f", fixed(ScriptedHttpServer::head("HTTP/1.1 200 OK", {"Content-Length: 2147483648"})));
       },
       0, 2147483648LL, up::HTTP_LENGTH_OUT_OF_RANGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHttpServer server;
    ASSERT_TRUE(server.start());
    // The routes are added after start. The URLs the script builds come from the running server.
    c.script(server);
    up::CHttpDownloader d(http_test::fastTiming());
    // The length is checked only on success, so the -1 start value is never compared.
    int64_t length = -1;
    EXPECT_EQ(d.QueryLength(server.url("/f"), length), c.queryCode);
    if (c.queryCode == 0) {
      EXPECT_EQ(length, c.length);
    }
    EXPECT_EQ(fetch(d, server.url("/f"), "out.bin"), c.startCode);
    if (c.startCode == 0) {
      EXPECT_EQ(dir.read("out.bin"), content);
    }
  }
}

// An AcceptedLength is {exact, ceiling}. A non-zero exact value must equal the length. With exact
// 0, the ceiling is an upper bound, so 5000 passes at 5000 and fails at 4999. The last row shows
// that the exact value is used even though its ceiling of 10 lies below 5000.
TEST_F(HttpDownload, OnlyAcceptedLengthsAreTaken) {
  const std::string content = http_test::pattern(5000);
  ScriptedHttpServer server;
  server.route("/f", [&](const HttpRequest& r) { return ScriptedHttpServer::serveFile(r, content); });
  ASSERT_TRUE(server.start());
  struct Case {
    const char* name;
    up::AcceptedLength accepted;
    int code;
  };
  const Case cases[] = {
      {"exactly the length", {5000, 0}, 0},
      {"exactly one byte more", {5001, 0}, up::HTTP_LENGTH_OUT_OF_RANGE},
      {"exactly one byte less", {4999, 0}, up::HTTP_LENGTH_OUT_OF_RANGE},
      {"at most the length", {0, 5000}, 0},
      {"at most one byte less", {0, 4999}, up::HTTP_LENGTH_OUT_OF_RANGE},
      {"the exact length outranks the ceiling", {5000, 10}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the earlier row's files keeps a refused row from seeing them and passing its
    // "nothing made" checks by chance.
    std::remove(dir.hostPath("out.bin").c_str());
    std::remove(dir.hostPath("break.cfg").c_str());
    up::CHttpDownloader d(http_test::fastTiming());
    d.SetAcceptedLength(c.accepted);
    EXPECT_EQ(fetch(d, server.url("/f"), "out.bin"), c.code);
    if (c.code == 0) {
      EXPECT_EQ(dir.read("out.bin"), content);
    } else {
      // Refused before anything was made or recorded.
      EXPECT_FALSE(dir.exists("out.bin"));
      EXPECT_FALSE(dir.exists("break.cfg"));
    }
  }
}

TEST_F(HttpDownload, RedirectCarriesTheCookieAndRequestsAreExact) {
  const std::string content = http_test::pattern(4000);
  ScriptedHttpServer server;
  server.route("/f", [&](const HttpRequest&) {
    return HttpReply{redirectHead(server.url("/target"), "Set-Cookie: sid=1; path=/"), {}};
  });
  server.route("/target", [&](const HttpRequest& r) { return ScriptedHttpServer::serveFile(r, content); });
  ASSERT_TRUE(server.start());
  up::CHttpDownloader d(http_test::fastTiming());
  ASSERT_EQ(fetch(d, server.url("/f"), "out.bin"), 0);
  EXPECT_EQ(dir.read("out.bin"), content);

  const std::string tail =
      "Accept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\nConnection:close\r\n";
  // The first request has no cookie line: the cookie is learned only from the redirect's answer.
  const auto first = server.requests("/f");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].raw, "GET /f HTTP/1.1\r\nHost: 127.0.0.1 \r\n" + tail + "Range: bytes=0-\r\n\r\n");
  // The redirected length query and the four segments all send the cookie.
  std::multiset<int64_t> starts;
  // Each request to /target, whether the length query or a segment's, carries the cookie, the open
  // range from where it asks, and the same common lines.
  for (const HttpRequest& r : server.requests("/target")) {
    EXPECT_EQ(r.raw, "GET /target HTTP/1.1\r\nHost: 127.0.0.1 \r\n" + tail + "Set Cookie:0sid=1\r\nRange: bytes=" +
                         std::to_string(r.rangeFirst) + "-\r\n\r\n");
    starts.insert(r.rangeFirst);
  }
  // 4000 over 4 segments gives starts 1000 apart. The 0 appears twice because the redirected
  // length query also asks from byte 0.
  EXPECT_EQ(starts, (std::multiset<int64_t>{0, 0, 1000, 2000, 3000}));
}

TEST_F(HttpDownload, UnparsableUrlCountsAsUnresolvable) {
  up::CHttpDownloader d(http_test::fastTiming());
  int64_t length = 0;
  // The three URLs fail parsing by scheme, by CR/LF in the object, and by a port above 65535. The
  // query reports them as unresolved, and Start fails before making the file.
  for (const char* url : {"ftp://127.0.0.1/x", "http://127.0.0.1/a\r\nHost: evil", "http://127.0.0.1:99999/"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(d.QueryLength(url, length), up::HTTP_UNRESOLVED);
    EXPECT_EQ(d.Start(url, dir.hostPath("x"), nullptr, 4), up::HTTP_LENGTH_FAILED);
    EXPECT_FALSE(dir.exists("x"));
  }
}

// ---- segments ----

// Segment requests are those after the length query (which asks from byte 0 first).
std::multiset<int64_t> segmentStarts(const ScriptedHttpServer& s, const std::string& path) {
  // Connection 0 is the length query's, so it is left out and only segment requests count.
  std::multiset<int64_t> out;
  for (const HttpRequest& r : s.requests(path))
    if (r.connection > 0) out.insert(r.rangeFirst);
  return out;
}

TEST_F(HttpDownload, DroppedConnectionsReconnectFromTheirPosition) {
  // 200000 over 4 segments gives first bytes of 0, 50000, 100000 and 150000.
  const std::string content = http_test::pattern(200000);
  ScriptedHttpServer server;
  // Each segment's first two connections break after 7,000 bytes.
  serveBreaking(server, content, 8, 7000);
  ASSERT_TRUE(server.start());
  up::CHttpDownloader d(http_test::fastTiming());
  ASSERT_EQ(fetch(d, server.url("/f"), "out.bin"), 0);
  EXPECT_EQ(dir.read("out.bin"), content);
  // Reconnects ask from where the segment stood: past its first byte.
  const std::set<int64_t> firsts{0, 50000, 100000, 150000};
  size_t resumed = 0;
  // A start that is not a segment's first byte can only come from a reconnect that asked from
  // where the segment stood. A reconnect that began its segment again would add nothing to the
  // count.
  for (int64_t start : segmentStarts(server, "/f")) resumed += firsts.count(start) == 0;
  EXPECT_GE(resumed, 4u);
}

// Receives into a file in memory land in a mapping of it, some by writes between the mapped ones
// (one segment at a time); where no mapping can be had, or storage for it runs out part way, the
// rest goes through writes, across reconnects, and every byte still lands. On disk every
// receive is a write.
TEST_F(HttpDownload, BytesLandWhereTheFileCannotBeMapped) {
  // Segments of 1 MiB: storage is given a stretch at a time, so a limit can fall part way.
  const std::string content = http_test::pattern(4 << 20, 5);
  ScriptedHttpServer server;
  // This makes 1 MiB segments. The first four connections after the length query break after
  // 300000 body bytes, so writes resume part way through a segment.
  serveBreaking(server, content, 4, 300000);
  ASSERT_TRUE(server.start());
  // The destructor puts back the unlimited defaults even when an ASSERT leaves the test early.
  struct Reset {
    ~Reset() {
      plat::test::setMappingRoom(-1);
      plat::test::setFilesInMemory(-1);
    }
  } reset;
  struct Case {
    int inMemory;
    int64_t room;
  };
  // no limit; no mapping at all; room ending half way through the second segment, off a page;
  // on disk
  for (const Case c : {Case{1, -1}, Case{1, 0}, Case{1, (3 << 19) + 1}, Case{0, -1}}) {
    SCOPED_TRACE(testing::Message() << "in memory " << c.inMemory << ", room " << c.room);
    plat::test::setFilesInMemory(c.inMemory);
    plat::test::setMappingRoom(c.room);
    up::CHttpDownloader d(http_test::fastTiming());
    ASSERT_EQ(fetch(d, server.url("/f"), "out.bin"), 0);
    EXPECT_TRUE(dir.read("out.bin") == content);  // 4 MiB: no dump of both on failure
  }
}

// The length query is answered properly, and every segment connection gets a broken answer. The
// fetch must fail, and only segments whose bytes are named in the row may be found in the file.
// The rest stays zero.
TEST_F(HttpDownload, BrokenAnswersWriteNothingAndWaitFails) {
  const std::string content = http_test::pattern(40000);
  struct Case {
    const char* name;
    std::function<HttpReply(const HttpRequest&)> segmentAnswer;
    std::set<int> writtenSegments;  // segments whose bytes may arrive
  };
  auto whole = [&](const HttpRequest&) {
    return HttpReply{ScriptedHttpServer::head("HTTP/1.1 200 OK", {"Content-Length: 40000"}), content};
  };
  auto refused = [&](const HttpRequest&) {
    return HttpReply{ScriptedHttpServer::head("HTTP/1.1 416 Range Not Satisfiable", {"Content-Length: 0"}), {}};
  };
  auto errorPage = [&](const HttpRequest&) {
    return HttpReply{ScriptedHttpServer::head("HTTP/1.1 500 Oops", {"Content-Length: 10"}), "0123456789"};
  };
  auto wrongStart = [&](const HttpRequest& r) {
    HttpRequest asked = r;
    // The range is answered from 0 with a Content-Range that says so. Only the segment that asked
    // from 0 gets matching bytes, which is why the row allows segment 0.
    asked.rangeFirst = 0;  // always answers from byte 0, but says so
    return ScriptedHttpServer::serveFile(asked, content);
  };
  auto noHeadEnd = [&](const HttpRequest&) {
    // The answer is a status line plus 1100 bytes with no blank line, so the head never ends.
    HttpReply reply{std::string("HTTP/1.1 206 Partial Content\r\n") + std::string(1100, 'x'), {}};
    return reply;
  };
  const Case cases[] = {
      {"200 with the whole file", whole, {}},
      {"416", refused, {}},
      {"500 error page", errorPage, {}},
      {"Content-Range from another byte", wrongStart, {0}},
      {"head without its end", noHeadEnd, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHttpServer server;
    server.route("/f", [&](const HttpRequest& r) {
      // Connection 0 is served properly so that the fetch gets its length and goes on to the
      // segments.
      return r.connection == 0 ? ScriptedHttpServer::serveFile(r, content) : c.segmentAnswer(r);
    });
    ASSERT_TRUE(server.start());
    up::CHttpDownloader d(http_test::fastTiming());
    EXPECT_NE(fetch(d, server.url("/f"), "out.bin"), 0);
    const std::string got = dir.read("out.bin");
    // The file stands at its full 40000 bytes even though the fetch failed. Its length is set
    // before any segment writes, and each 10000-byte quarter is checked on its own.
    ASSERT_EQ(got.size(), content.size());
    for (int seg = 0; seg < 4; ++seg) {
      const std::string part = got.substr(static_cast<size_t>(seg) * 10000, 10000);
      const std::string expected = c.writtenSegments.count(seg) ? content.substr(static_cast<size_t>(seg) * 10000, 10000)
                                                                 : std::string(10000, '\0');
      EXPECT_EQ(part, expected) << "segment " << seg;
    }
  }
}

// Serves `content` at "/f"; each segment's answer (any connection after the length query's)
// falls silent for 20 s after its first 100 bytes.
void routeFallingSilent(ScriptedHttpServer& server, const std::string& content) {
  // `content` is captured by reference, so the caller's string must outlive the server's handling.
  server.route("/f", [&content](const HttpRequest& r) {
    HttpReply reply = ScriptedHttpServer::serveFile(r, content);
    if (r.connection > 0) {
      reply.pauseAt = 100;
      reply.pauseMs = 20000;
    }
    return reply;
  });
}

// The server goes away while every segment's answer is under way (all four have asked, and their
// answers fall silent), or it stays silent past the stall limit: either way the wait ends failed.
TEST_F(HttpDownload, ServerGoingAwayOrStallingEndsWait) {
  const std::string content = http_test::pattern(40000);
  for (const bool goesAway : {true, false}) {
    SCOPED_TRACE(goesAway ? "goes away" : "stalls");
    ScriptedHttpServer server;
    routeFallingSilent(server, content);
    ASSERT_TRUE(server.start());
    up::Timing timing = http_test::fastTiming();
    // The 1500 ms stall limit lies well below the 20 s silence, so in the stalling case the limit
    // ends the wait.
    timing.segmentStallMs = 1500;
    up::CHttpDownloader d(timing);
    ASSERT_EQ(d.Start(server.url("/f"), dir.hostPath("out.bin"), nullptr, 4), 0);
    if (goesAway) {
      // The length query's request and the four segments'.
      for (int i = 0; i < 2000 && server.requests("/f").size() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_EQ(server.requests("/f").size(), 5u);
      server.stop();
    }
    EXPECT_NE(d.Wait(), 0);
    d.Reset();
  }
}

// A cancel while every segment's connect hangs ends them all in about one connect's wait, not
// one wait per segment. The listener answers the length query, then its full accept queue drops
// the segments' handshakes.
TEST_F(HttpDownload, ResetEndsHangingConnectsTogether) {
  namespace net = plat::net;
  constexpr uint32_t kConnectWaitMs = 2000;
  // The backlog of 0 keeps the accept queue small, so a few filler connects can fill it.
  net::Socket listener = net::listen("127.0.0.1", 0, 0);
  ASSERT_TRUE(listener.valid());
  const uint16_t port = net::local(listener)->port;
  std::vector<net::Socket> fillers;
  std::thread server([&] {
    net::WaitEntry e{&listener};
    // The thread waits at most 5 s for the length query's connection, then gives up.
    if (net::wait(std::span(&e, 1), 5000) != 1) return;
    net::Socket c = net::accept(listener);
    std::string request;
    char buf[512];
    // It reads until the request's blank line, for at most 250 rounds. A round with nothing to
    // read sleeps 20 ms, and any other result ends the thread.
    for (int round = 0; round < 250 && request.find("\r\n\r\n") == std::string::npos; ++round) {
      size_t got = 0;
      const net::Io r = net::recv(c, buf, sizeof buf, got);
      if (r == net::Io::Ok) {
        request.append(buf, got);
      } else if (r == net::Io::WouldBlock) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      } else {
        return;
      }
    }
    // The queue fills before the answer, so that every segment's handshake is dropped.
    for (int i = 0; i < 8; ++i) {
      net::Socket f = net::connect(net::inetAddr("127.0.0.1"), port, 200);
      if (!f.valid()) break;
      fillers.push_back(std::move(f));
    }
    // Only the head is sent. A length of 40000 lets Start go on to the segments, whose connects
    // then hang.
    const std::string answer = "HTTP/1.1 206 Partial Content\r\nContent-Length: 40000\r\n\r\n";
    size_t sent = 0;
    net::send(c, answer.data(), answer.size(), sent);
  });
  // The connect wait is set through the environment and reloaded, so the downloader's connects
  // give up after 2000 ms. It is unset and reloaded after the reset so that later tests see the
  // default.
  setenv("VELDRA_NET_CONNECT_TIMEOUT_MS", std::to_string(kConnectWaitMs).c_str(), 1);
  plat::reloadEnvironment();
  up::CHttpDownloader d(http_test::fastTiming());
  const int started = d.Start("http://127.0.0.1:" + std::to_string(port) + "/f", dir.hostPath("out.bin"), nullptr,
                              up::HTTP_SEGMENT_COUNT);
  // The thread is joined before any checks, so `fillers` is read only after it has finished.
  server.join();
  EXPECT_EQ(started, 0);
  EXPECT_FALSE(fillers.empty());
  // The 300 ms sleep puts every segment inside its hanging connect before the reset is timed.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto before = std::chrono::steady_clock::now();
  d.Reset();
  const auto tookMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count();
  unsetenv("VELDRA_NET_CONNECT_TIMEOUT_MS");
  plat::reloadEnvironment();
  // At least 1000 ms shows the connects were still hanging when the reset began. Below 3000 ms,
  // one and a half connect waits, rules out waiting out four connects one after another.
  EXPECT_GE(tookMs, 1000) << "the connects did not hang";
  EXPECT_LT(tookMs, kConnectWaitMs * 3 / 2);
}

TEST_F(HttpDownload, EmptySegmentsNeverConnect) {
  ScriptedHttpServer server;
  // Three bytes over 4 segments leave three empty spans and one {0,2}. Only that last segment
  // connects, asking from 0.
  server.route("/f", [](const HttpRequest& r) { return ScriptedHttpServer::serveFile(r, "xyz"); });
  ASSERT_TRUE(server.start());
  up::CHttpDownloader d(http_test::fastTiming());
  ASSERT_EQ(fetch(d, server.url("/f"), "out.bin"), 0);
  EXPECT_EQ(dir.read("out.bin"), "xyz");
  EXPECT_EQ(segmentStarts(server, "/f"), (std::multiset<int64_t>{0}));
}

// A segment waits for its bytes on the socket, never on the clock: neither a flowing body nor a
// pause in mid-body makes it sleep, and the file comes out whole.
TEST_F(HttpDownload, QuietSegmentsWaitOnTheirSockets) {
  const std::string content = http_test::pattern(120000);
  ScriptedHttpServer server;
  server.route("/flowing", [&](const HttpRequest& r) { return ScriptedHttpServer::serveFile(r, content); });
  server.route("/pausing", [&](const HttpRequest& r) {
    HttpReply reply = ScriptedHttpServer::serveFile(r, content);
    if (r.connection > 0) {
      reply.pauseAt = 15000;
      reply.pauseMs = 300;
    }
    return reply;
  });
  ASSERT_TRUE(server.start());
  // One downloader runs both fetches in turn. The clock record is cleared before each, so each
  // path's count of idle waits is its own.
  up::CHttpDownloader d(http_test::fastTiming());
  for (const char* path : {"/flowing", "/pausing"}) {
    SCOPED_TRACE(path);
    clockRecord().clear();
    ASSERT_EQ(fetch(d, server.url(path), "a.bin"), 0);
    EXPECT_EQ(dir.read("a.bin"), content);
    // Zero waits of the idle length show that neither the flowing body nor the 300 ms pause made a
    // segment sleep on the clock.
    EXPECT_EQ(clockRecord().waitsOf(http_test::kIdleWaitMs), 0u);
  }
}

// A stop reaches segments waiting on silent sockets within their wait's limit (the program's
// 100 ms): the reset that joins them takes no longer than that, plus a margin for a loaded machine
// to schedule the threads. The quicker of two downloads' resets counts, so that a stall of the
// machine's in one does not fail it.
TEST_F(HttpDownload, StopReachesQuietSegmentsWithinTheirWait) {
  constexpr int64_t kWaitMs = 100, kSchedulingMarginMs = 60;
  const std::string content = http_test::pattern(40000);
  ScriptedHttpServer server;
  routeFallingSilent(server, content);
  ASSERT_TRUE(server.start());
  up::Timing timing = http_test::fastTiming();
  // Each segment's idle wait is 100 ms, so a stop should be seen within one wait. With the margin,
  // the reset must end within 160 ms.
  timing.segmentIdleWaitMs = kWaitMs;
  int64_t tookMs = INT64_MAX;
  for (const char* name : {"one.bin", "two.bin"}) {
    up::CHttpDownloader d(timing);
    ASSERT_EQ(d.Start(server.url("/f"), dir.hostPath(name), nullptr, up::HTTP_SEGMENT_COUNT), 0);
    // The answers fall silent after 100 bytes for 20 s, so after 400 ms every segment sits in its
    // silent wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // every segment in its silent wait
    const auto before = std::chrono::steady_clock::now();
    d.Reset();
    tookMs = std::min<int64_t>(
        tookMs,
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count());
  }
  EXPECT_LT(tookMs, kWaitMs + kSchedulingMarginMs);
  server.stop();
}

TEST_F(HttpDownload, ProgressReports) {
  const std::string content = http_test::pattern(400000);
  ScriptedHttpServer server;
  server.route("/f", [&](const HttpRequest& r) {
    HttpReply reply = ScriptedHttpServer::serveFile(r, content);
    if (r.connection > 0) {
      // The head pauses for 400 ms after 5 bytes, so a report comes before any segment has its
      // whole head.
      reply.splitHeadAt = 5;  // nothing arrives for a while: the first report shows 1 byte a segment
      reply.headPauseMs = 400;
      reply.pauseAt = 50000;
      reply.pauseMs = 100;
    }
    return reply;
  });
  ASSERT_TRUE(server.start());
  up::CHttpDownloader d(http_test::fastTiming());
  http_test::RecordingSink sink;
  ASSERT_EQ(fetch(d, server.url("/f"), "out.bin", &sink), 0);
  EXPECT_EQ(dir.read("out.bin"), content);
  ASSERT_GE(sink.reports.size(), 2u);
  // 4 is one byte for each of the four segments, as the first report shows during the head pause.
  EXPECT_EQ(sink.reports.front().bytesDone, 4);
  // Reports must never go backwards: each one is compared with the one before it, starting from 0.
  int32_t before = 0;
  for (const auto& r : sink.reports) {
    EXPECT_EQ(r.fileSize, 400000);
    EXPECT_GE(r.bytesDone, before);
    EXPECT_LE(r.bytesDone, 400000);
    EXPECT_GE(r.secondsLeft, 0);
    before = r.bytesDone;
  }
}

TEST_F(HttpDownload, Sizes) {
  struct Case {
    size_t size;
    // In the expected ranges, sizes 1 and 3 leave three segments empty, so only the query's and
    // one segment's "bytes=0-" appear. (1<<20)+7 is 1048583, which over 4 gives shares of 262145
    // and the starts shown.
    std::multiset<std::string> ranges;  // the length query's, then each non-empty segment's
  };
  const Case cases[] = {
      {1, {"bytes=0-", "bytes=0-"}},
      {3, {"bytes=0-", "bytes=0-"}},
      {10, {"bytes=0-", "bytes=0-", "bytes=2-", "bytes=4-", "bytes=6-"}},
      {10241, {"bytes=0-", "bytes=0-", "bytes=2560-", "bytes=5120-", "bytes=7680-"}},
      {(1 << 20) + 7, {"bytes=0-", "bytes=0-", "bytes=262145-", "bytes=524290-", "bytes=786435-"}},
  };
  // Every file is written before nginx starts.
  for (const Case& c : cases) nginx.writeFile("f" + std::to_string(c.size) + ".bin", http_test::pattern(c.size, 3));
  ASSERT_TRUE(nginx.start()) << nginx.error();
  for (const Case& c : cases) {
    const std::string name = "f" + std::to_string(c.size) + ".bin";
    SCOPED_TRACE(name);
    up::CHttpDownloader d(http_test::fastTiming());
    ASSERT_EQ(fetch(d, nginx.url("/" + name), name), 0);
    EXPECT_EQ(dir.read(name), http_test::pattern(c.size, 3));
    std::set<std::string> statuses;
    EXPECT_EQ(rangesOf(nginx, "/" + name, 0, &statuses), c.ranges);
    // Every request, the open length query included, is answered with 206.
    EXPECT_EQ(statuses, (std::set<std::string>{"206"}));
  }
}

}  // namespace
