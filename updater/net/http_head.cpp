// Response heads: gathered from a non-blocking socket, then read out field by field. Field names
// are matched exactly as the servers of the game write them.
#include "updater/net/http_head.h"

#include <limits>
#include <span>

#include "plat/platform.h"
#include "updater/net/http_codes.h"

namespace updater {

namespace net = plat::net;

namespace {

// The blank line that closes a head: readHttpHead stops receiving once it is in, and headPart cuts
// just after it.
constexpr std::string_view kHeadEnd = "\r\n\r\n";

}  // namespace

Deadline Deadline::after(uint32_t ms) {
  // An unset Deadline, whose passed() stays false, so 0 means the try has no end.
  if (ms == 0) return {};
  // The sum may wrap: with the clock at 4294967000 and ms 1000, atMs is 704, and passed() computes
  // 4294967000 - 704 as int32 -1000, so not yet passed.
  return {true, plat::get().clock().ms() + ms};
}

// In wrapping arithmetic: the clock's milliseconds roll over every 49 days.
bool Deadline::passed() const { return set && static_cast<int32_t>(plat::get().clock().ms() - atMs) >= 0; }

void waitOn(const net::Socket& s, bool forRead, uint32_t ms) {
  net::WaitEntry e{&s, forRead, !forRead};
  // The wait's result is not looked at: the caller simply tries again, and a wait that timed out
  // counts as one of its attempts.
  net::wait(std::span(&e, 1), static_cast<int>(ms));
}

bool sendRequest(net::Socket& s, const std::string& request, const Timing& timing) {
  size_t sent = 0;
  // Attempts count sends and waits alike, so a peer that never takes the bytes ends the loop after
  // HTTP_HEAD_ATTEMPTS tries with sent short of the size, giving false.
  for (int attempt = 0; attempt < HTTP_HEAD_ATTEMPTS && sent < request.size(); ++attempt) {
    size_t done = 0;
    const net::Io r = net::send(s, request.data() + sent, request.size() - sent, done);
    if (r == net::Io::Ok) {
      // A partial send moves the offset, and the next send starts where this one stopped.
      sent += done;
    } else if (r == net::Io::WouldBlock) {
      waitOn(s, false, timing.httpHeadWaitMs);
    } else {
      return false;
    }
  }
  return sent == request.size();
}

bool readHttpHead(net::Socket& s, const Timing& timing, std::string& text, const std::atomic<bool>* stop,
                  const Deadline& deadline) {
  text.clear();
  // The buffer holds the whole ceiling, and each receive asks only for what still fits, so text
  // never grows past HTTP_HEAD_MAX.
  char buf[HTTP_HEAD_MAX];
  for (int attempt = 0; attempt < HTTP_HEAD_ATTEMPTS && text.size() < HTTP_HEAD_MAX; ++attempt) {
    if ((stop && stop->load()) || deadline.passed()) break;
    size_t got = 0;
    const net::Io r = net::recv(s, buf, HTTP_HEAD_MAX - text.size(), got);
    if (r == net::Io::Ok) {
      // The end may straddle two receives: look from a little before the new bytes.
      const size_t from = text.size() >= 3 ? text.size() - 3 : 0;
      text.append(buf, got);
      // Example: 100 bytes ending "\r\n\r" followed by a receive of "\n": from is 97, and the end
      // is found at 97.
      if (text.find(kHeadEnd, from) != std::string::npos) break;
    } else if (r == net::Io::WouldBlock) {
      waitOn(s, true, timing.httpHeadWaitMs);
    } else if (r == net::Io::Closed) {
      // A close with bytes in hand still gives true, so the caller reads out what arrived.
      return !text.empty();
    } else {
      break;
    }
  }
  // Running out of attempts, a full buffer, a stop, a passed deadline or another error all end
  // here with true; whether a head is in shows only in the text.
  return true;
}

std::string_view headPart(std::string_view text) {
  const size_t end = text.find(kHeadEnd);
  // end plus the 4 ending bytes, so the body begins at headPart(text).size() in what arrived.
  return end == std::string_view::npos ? text : text.substr(0, end + kHeadEnd.size());
}

bool parseStatus(std::string_view head, int& status, char& cls) {
  const size_t blank = head.find(' ');
  if (blank == std::string_view::npos) return false;
  const std::string_view rest = head.substr(blank + 1);
  cls = rest.empty() ? '\0' : rest.front();
  // Only digits at the start count, within 9 characters: "301 Moved" gives status 301 and cls '3';
  // a non-digit after the blank gives status 0.
  status = static_cast<int>(parseLength(rest.substr(0, 9)));
  return true;
}

int headerField(std::string_view head, std::string_view name, std::string& value, int missing, int unended) {
  // The first place the exact bytes of `name` occur anywhere in the head, case included.
  const size_t at = head.find(name);
  if (at == std::string_view::npos) return missing;
  const size_t start = at + name.size();
  const size_t end = head.find("\r\n", start);
  if (end == std::string_view::npos) return unended;
  // The value is kept as sent, up to the CRLF, with no trimming.
  value.assign(head.substr(start, end - start));
  return 0;
}

int redirectLocation(std::string_view head, std::string& location) {
  return headerField(head, "Location: ", location, HTTP_LOCATION_MISSING, HTTP_LOCATION_UNENDED);
}

int redirectCookie(std::string_view head, std::string& cookie) {
  std::string value;
  const int rc = headerField(head, "Set-Cookie: ", value, HTTP_COOKIE_MISSING, HTTP_COOKIE_UNENDED);
  if (rc != 0) return rc;
  const size_t semi = value.find(';');
  if (semi == std::string::npos) return HTTP_COOKIE_NO_SEMICOLON;
  // "id=abc; path=/" keeps "id=abc".
  cookie = value.substr(0, semi);
  return 0;
}

int64_t parseLength(std::string_view value) {
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    const int d = value[i] - '0';
    // n * 10 + d would pass kMax exactly when n > (kMax - d) / 10; from then on n stays at kMax
    // for every further digit.
    n = n > (kMax - d) / 10 ? kMax : n * 10 + d;
  }
  // Negation of at most kMax never overflows. Reading stops at the first non-digit: "1234\r" gives
  // 1234, and an empty value gives 0.
  return negative ? -n : n;
}

}  // namespace updater
