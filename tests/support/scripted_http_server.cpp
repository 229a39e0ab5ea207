// The scripted HTTP server: one accept thread, one thread per connection, polling with short
// timeouts so that stop() ends everything promptly.
#include "tests/support/scripted_http_server.h"

#include <chrono>

namespace veldra_test {

namespace net = plat::net;

namespace {

// Poll slice in milliseconds for every socket wait; it bounds how long a thread can miss stop_
// being set, so stop() returns within about this much even while a read or write is blocked.
constexpr int kPollMs = 20;

using Clock = std::chrono::steady_clock;

// Waits until s is readable (write false) or writable (write true), polling every kPollMs so stop
// can end the wait; true on readiness, false on a wait error or once stop is set.
bool waitFor(net::Socket& s, bool write, const std::atomic<bool>& stop) {
  while (!stop.load()) {
    net::WaitEntry e{&s, !write, write};
    const int r = net::wait(std::span<net::WaitEntry>(&e, 1), kPollMs);
    if (r < 0) return false;
    if (r > 0) return true;
  }
  return false;
}

// Advances past whatever each partial send took and waits for writability on WouldBlock; false on
// any other send result or when stop ends a wait, with an unknown prefix already sent.
bool sendAll(net::Socket& s, const char* p, size_t n, const std::atomic<bool>& stop) {
  while (n > 0) {
    size_t done = 0;
    const net::Io r = net::send(s, p, n, done);
    if (r == net::Io::Ok) {
      p += done;
      n -= done;
    } else if (r == net::Io::WouldBlock) {
      if (!waitFor(s, true, stop)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Sleeps in 5 ms steps rather than once, so stop cuts even claimLength's 25 s pause short; the
// pause may overrun ms by up to one step.
void pause(uint32_t ms, const std::atomic<bool>& stop) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (!stop.load() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The path is what lies between the first two spaces: "GET /a.pak HTTP/1.1" gives sp1 = 3, sp2 =
// 10, path "/a.pak"; without a second space the path stays empty.
HttpRequest parseRequest(const std::string& raw) {
  HttpRequest req;
  req.raw = raw;
  const size_t sp1 = raw.find(' ');
  const size_t sp2 = sp1 == std::string::npos ? std::string::npos : raw.find(' ', sp1 + 1);
  if (sp2 != std::string::npos) req.path = raw.substr(sp1 + 1, sp2 - sp1 - 1);
  const size_t range = raw.find("\r\nRange: bytes=");
  // 15 is the length of "\r\nRange: bytes=", so stoll starts at the first digit and stops at the
  // '-' of "N-"; any end value after the dash is ignored.
  if (range != std::string::npos) req.rangeFirst = std::stoll(raw.substr(range + 15));
  return req;
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(uint32_t lifetimeMs) : lifetimeMs_(lifetimeMs) {}

ScriptedHttpServer::~ScriptedHttpServer() { stop(); }

void ScriptedHttpServer::route(const std::string& path, HttpHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(handler);
}

// Port 0 lets the system pick a free port, read back through local(); the accept thread starts
// only after that, so port() and url() are valid once this returns true.
bool ScriptedHttpServer::start() {
  listener_ = net::listen("127.0.0.1", 0, 64);
  if (!listener_.valid()) return false;
  const auto ep = net::local(listener_);
  if (!ep) return false;
  port_ = ep->port;
  acceptThread_ = std::thread([this] { acceptLoop(); });
  return true;
}

// The flag is set before any join so the accept loop and every worker see it within one poll
// slice; the accept thread is joined first because it alone adds to workers_, so nothing can be
// added after the swap.
void ScriptedHttpServer::stop() {
  stop_.store(true);
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    workers.swap(workers_);
  }
  for (std::thread& t : workers) t.join();
  listener_.close();
}

std::string ScriptedHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpRequest> ScriptedHttpServer::requests(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (path.empty()) return requests_;
  std::vector<HttpRequest> out;
  for (const HttpRequest& r : requests_)
    if (r.path == path) out.push_back(r);
  return out;
}

void ScriptedHttpServer::acceptLoop() {
  // The lifetime counts from the accept thread's start; once it passes, new connects are refused,
  // but workers already serving go on until stop().
  const auto end = Clock::now() + std::chrono::milliseconds(lifetimeMs_);
  while (!stop_.load()) {
    if (Clock::now() >= end) {
      // The lifetime is over: stop taking connections and close the listener.
      listener_.close();
      return;
    }
    net::WaitEntry e{&listener_, true, false};
    if (net::wait(std::span<net::WaitEntry>(&e, 1), kPollMs) <= 0) continue;
    net::Socket s = net::accept(listener_);
    if (!s.valid()) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    // The socket is moved into the worker's closure, so each connection is owned, and closed when
    // serve returns, by its own thread.
    workers_.emplace_back([this, sock = std::move(s)]() mutable { serve(std::move(sock)); });
  }
  // stop() closes the listener once this thread has ended.
}

void ScriptedHttpServer::serve(net::Socket s) {
  std::string raw;
  char buf[4096];
  // Reads until the empty line that ends the head, or until 64 KiB have arrived.
  while (raw.find("\r\n\r\n") == std::string::npos && raw.size() < 65536) {
    if (!waitFor(s, false, stop_)) return;
    size_t got = 0;
    const net::Io r = net::recv(s, buf, sizeof buf, got);
    if (r == net::Io::Ok) raw.append(buf, got);
    else if (r != net::Io::WouldBlock) return;
  }
  raw.resize(raw.find("\r\n\r\n") + 4);
  HttpRequest req = parseRequest(raw);
  HttpHandler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts earlier requests for the same path: the first request to a path gets 0, its retry 1.
    req.connection = counts_[req.path]++;
    requests_.push_back(req);
    auto it = routes_.find(req.path);
    // The handler is copied out and run after the lock is released, so a handler can call route()
    // or requests() without deadlocking on mutex_.
    if (it != routes_.end()) handler = it->second;
  }
  HttpReply reply = handler ? handler(req) : HttpReply{head("HTTP/1.1 404 Not Found", {"Content-Length: 0"}), {}};
  // The request was recorded above, so a test still sees a request that got no answer.
  if (reply.closeWithoutReply) return;
  // Example: body 100 bytes, dropAfter 60, pauseAt 40 give end 60 and firstPart 40: 40 bytes go
  // with the head, then the pause, then bytes 40 to 59, then the close; with both at SIZE_MAX the
  // whole body goes at once.
  const size_t end = reply.body.size() < reply.dropAfter ? reply.body.size() : reply.dropAfter;
  const size_t firstPart = reply.pauseAt < end ? reply.pauseAt : end;
  // A split at 0, or at or past the head's size, counts as no split, so the head goes whole.
  const size_t split = reply.splitHeadAt > 0 && reply.splitHeadAt < reply.head.size() ? reply.splitHeadAt : 0;
  if (split > 0) {
    if (!sendAll(s, reply.head.data(), split, stop_)) return;
    pause(reply.headPauseMs, stop_);
    if (stop_.load()) return;
    if (!sendAll(s, reply.head.data() + split, reply.head.size() - split, stop_)) return;
    if (!sendAll(s, reply.body.data(), firstPart, stop_)) return;
  } else {
    // Head and body up to the first pause in one send, as a server with the file in memory does.
    const std::string out = reply.head + reply.body.substr(0, firstPart);
    if (!sendAll(s, out.data(), out.size(), stop_)) return;
  }
  if (firstPart < end) {
    pause(reply.pauseMs, stop_);
    if (stop_.load()) return;  // a server going away leaves its paused answers unfinished
    if (reply.dripMs == 0) {
      sendAll(s, reply.body.data() + firstPart, end - firstPart, stop_);
    } else {
      // One byte, then dripMs: 10 bytes left after the pause take about 10 × dripMs.
      for (size_t i = firstPart; i < end && !stop_.load(); ++i) {
        if (!sendAll(s, reply.body.data() + i, 1, stop_)) break;
        pause(reply.dripMs, stop_);
      }
    }
  }
  // Closing here ends the reply, as "Connection: close" promises.
}

// head("HTTP/1.1 200 OK", {"Content-Length: 0"}) gives "HTTP/1.1 200 OK\r\nContent-Length:
// 0\r\n\r\n".
std::string ScriptedHttpServer::head(const std::string& statusLine, const std::vector<std::string>& headers) {
  std::string h = statusLine + "\r\n";
  for (const std::string& line : headers) h += line + "\r\n";
  return h + "\r\n";
}

HttpReply ScriptedHttpServer::serveFile(const HttpRequest& req, const std::string& content) {
  HttpReply r;
  const int64_t size = static_cast<int64_t>(content.size());
  if (req.rangeFirst < 0) {
    r.head = head("HTTP/1.1 200 OK", {"Content-Length: " + std::to_string(size), "Connection: close"});
    r.body = content;
  } else if (req.rangeFirst >= size) {
    r.head = head("HTTP/1.1 416 Requested Range Not Satisfiable",
                  {"Content-Range: bytes */" + std::to_string(size), "Content-Length: 0"});
  } else {
    r.head = head("HTTP/1.1 206 Partial Content",
                  {"Content-Length: " + std::to_string(size - req.rangeFirst),
                   "Content-Range: bytes " + std::to_string(req.rangeFirst) + "-" + std::to_string(size - 1) + "/" +
                       std::to_string(size),
                   "Connection: close"});
    r.body = content.substr(static_cast<size_t>(req.rangeFirst));
  }
  return r;
}

// Example: length 1000, rangeFirst 200, sent 50 give a 206 with Content-Length 800 and "bytes
// 200-999/1000", and a 51-byte body paused after 50; the last byte goes only if the 25 s pause
// ends before stop.
HttpReply ScriptedHttpServer::claimLength(const HttpRequest& req, int64_t length, size_t sent) {
  HttpReply r;
  const int64_t first = req.rangeFirst < 0 ? 0 : req.rangeFirst;
  std::vector<std::string> fields{"Content-Length: " + std::to_string(length - first)};
  if (req.rangeFirst >= 0)
    fields.push_back("Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(length - 1) + "/" +
                     std::to_string(length));
  r.head = head(req.rangeFirst < 0 ? "HTTP/1.1 200 OK" : "HTTP/1.1 206 Partial Content", fields);
  // Bytes that differ with their offset, so a piece written at a wrong place shows.
  r.body.resize(sent + 1);
  // Byte i is the low 8 bits of ((first + i) × 131) >> 3, taken from the absolute offset, so a
  // file position gets the same byte in every ranged answer.
  for (size_t i = 0; i < r.body.size(); ++i) r.body[i] = static_cast<char>((static_cast<uint64_t>(first) + i) * 131 >> 3);
  r.pauseAt = sent;
  r.pauseMs = 25000;  // the server's stop ends it
  return r;
}

}  // namespace veldra_test
