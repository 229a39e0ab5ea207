#include "updater/net/notice_fetch.h"

#include <algorithm>

#include "plat/platform.h"
#include "plat/sockets.h"
#include "updater/launcher/notice_text.h"
#include "updater/net/http_head.h"
#include "updater/net/http_request.h"
#include "updater/net/http_url.h"

namespace updater {

namespace net = plat::net;

namespace {

// Receives that would block in a row before the page is taken as it stands.
constexpr int IDLE_RECEIVES = 100;

std::optional<std::string> refused(const std::string& url, int64_t length) {
  plat::get().debugOut("notice: " + url + " refused: " + std::to_string(length) + " bytes, more than the " +
                       std::to_string(NOTICE_PAGE_MAX) + " a page may have");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FetchNoticePage(const std::string& url, const Timing& timing) {
  const std::optional<HttpUrl> parts = parseHttpUrl(url);
  if (!parts) return std::nullopt;
  const std::optional<uint32_t> ip = net::resolveIpv4(parts->server);
  if (!ip) return std::nullopt;
  net::Socket s = net::connect(*ip, parts->port, plat::environment().netConnectTimeoutMs);
  if (!s.valid() || !sendRequest(s, buildHttpRequest(*parts, {}, 0), timing)) return std::nullopt;
  // The whole fetch ends with the small files' window: a page sent a byte now and then would
  // otherwise hold the worker as long as the server likes, each byte ending the idle count.
  const Deadline deadline = Deadline::after(timing.smallFetchWindowMs);
  std::string text;
  if (!readHttpHead(s, timing, text, nullptr, deadline)) return std::nullopt;
  const std::string_view head = headPart(text);
  int status = 0;
  char cls = 0;
  if (!parseStatus(head, status, cls) || cls != '2') return std::nullopt;
  // A length over the ceiling is refused before anything is read; without one the page ends
  // with the connection.
  size_t wanted = NOTICE_PAGE_MAX + 1;
  std::string lengthText;
  if (headerField(head, "Content-Length: ", lengthText, 1, 1) == 0) {
    const int64_t length = parseLength(lengthText);
    if (length < 0 || length > static_cast<int64_t>(NOTICE_PAGE_MAX)) return refused(url, length);
    wanted = static_cast<size_t>(length);
  }
  std::string body = text.substr(head.size());
  char buffer[8192];
  for (int idle = 0; body.size() < wanted && idle < IDLE_RECEIVES && !deadline.passed();) {
    size_t done = 0;
    const net::Io io = net::recv(s, buffer, std::min(sizeof buffer, wanted - body.size()), done);
    if (io == net::Io::Ok && done > 0) {
      body.append(buffer, done);
      idle = 0;
    } else if (io == net::Io::WouldBlock) {
      ++idle;
      plat::get().clock().sleepMs(timing.httpHeadWaitMs);
    } else {
      break;  // closed or failed: the page as it stands
    }
  }
  if (body.size() > NOTICE_PAGE_MAX) return refused(url, static_cast<int64_t>(body.size()));
  if (body.size() > wanted) body.resize(wanted);  // what followed its length is not the page's
  return body;
}

}  // namespace updater
