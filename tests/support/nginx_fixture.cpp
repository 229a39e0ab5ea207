/*
 * Runs nginx as a child process for tests. The constructor makes a temporary prefix with a site
 * folder. start() writes a configuration into it and launches nginx on a port just found free, and
 * stop() ends the process by its id. The access log uses a format ending in nginx's connection
 * serial, which connectionMark() reads back after sending a request of its own. The destructor
 * stops nginx and removes the prefix unless VELDRA_KEEP_TMP is 1.
 */
#include "tests/support/nginx_fixture.h"

#include <signal.h>  // platform-test-ok

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "plat/sockets.h"
#include "tests/support/child_process.h"

namespace veldra_test {

namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";
// Serves both as start()'s wait for nginx to answer and as stop()'s wait for a master to end after
// SIGTERM.
constexpr int kStartMs = 5000;

// A port no one listens on now (nginx takes it a moment later).
int freePort() {
  // Port 0 lets the system pick the port, which is then read back; any failure gives 0. Nothing
  // holds the port afterwards, so another process can take it first, which is why start() retries.
  plat::net::Socket s = plat::net::listen("127.0.0.1", 0, 1);
  if (!s.valid()) return 0;
  const auto ep = plat::net::local(s);
  return ep ? ep->port : 0;
}

// mkdtemp replaces the XXXXXX in place, so it needs a writable NUL-terminated buffer, not the
// string's own data. It gives an empty string on failure.
std::string makeTempDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/veldra_nginx_XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  return ::mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

}  // namespace

NginxFixture::NginxFixture() {
  prefix_ = makeTempDir();
  site_ = prefix_ + "/site";
  std::filesystem::create_directories(site_);
}

NginxFixture::~NginxFixture() {
  stop();
  const char* keep = std::getenv("VELDRA_KEEP_TMP");
  if (!prefix_.empty() && !(keep && std::string(keep) == "1")) {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(prefix_, ec);
  }
}

void NginxFixture::writeFile(const std::string& rel, const std::string& bytes) const {
  const std::filesystem::path p = std::filesystem::path(site_) / rel;
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete when the call returns.
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string NginxFixture::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool NginxFixture::start() {
  if (!std::filesystem::exists(kNginx)) {
    error_ = std::string(kNginx) + " is missing: install nginx-light (scripts/deps.sh)";
    return false;
  }
  if (workers > 1) {
    // Under a master started as root the workers run as another user: they must reach the site.
    std::error_code ec;
    std::filesystem::permissions(prefix_, std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, ec);
  }
  // Up to three attempts, each on a new port. The loop ends early once pid_ holds a running nginx,
  // because a failed attempt's stop() resets pid_ to -1.
  for (int attempt = 0; attempt < 3 && pid_ < 0; ++attempt) {
    port_ = freePort();
    std::ofstream conf(prefix_ + "/nginx.conf");
    // daemon off keeps nginx in the foreground, so the started id is the server itself. The pid
    // file and every temporary path stay under the prefix.
    conf << "daemon off;\nmaster_process " << (workers > 1 ? "on" : "off") << ";\nworker_processes "
         << (workers > 1 ? workers : 1) << ";\npid " << prefix_ << "/nginx.pid;\n"
         << "error_log stderr;\nevents { worker_connections 64; }\n"
         << "http {\n"
         << "  log_format ranges '$request_method $uri $status $http_range $connection';\n"
         << "  access_log " << prefix_ << "/access.log ranges;\n"
         << "  client_body_temp_path " << prefix_ << "/body;\n  proxy_temp_path " << prefix_ << "/proxy;\n"
         << "  fastcgi_temp_path " << prefix_ << "/fastcgi;\n  uwsgi_temp_path " << prefix_ << "/uwsgi;\n"
         << "  scgi_temp_path " << prefix_ << "/scgi;\n"
         << "  default_type application/octet-stream;\n  sendfile on;\n"
         << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << site_ << ";\n"
         << (limitRate.empty() ? std::string() : "    limit_rate " + limitRate + ";\n") << "  }\n}\n";
    conf.close();
    pid_ = startProcess(kNginx, {"-e", "stderr", "-p", prefix_, "-c", prefix_ + "/nginx.conf"}, {},
                        prefix_ + "/stderr.log");
    // A process that could not be started at all is not retried.
    if (pid_ < 0) break;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    bool up = false;
    // Polls a connection every 20 ms until one is accepted, the deadline passes, or the child has
    // died.
    while (!up && std::chrono::steady_clock::now() < deadline && processAlive(pid_)) {
      up = plat::net::connect(plat::net::inetAddr("127.0.0.1"), static_cast<uint16_t>(port_), 200).valid();
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (up) return true;
    stop();  // the port was taken meanwhile, or nginx failed: try another port
  }
  // After every attempt fails, nginx's captured stderr becomes the error text.
  std::ifstream err(prefix_ + "/stderr.log");
  std::stringstream ss;
  ss << err.rdbuf();
  error_ = "nginx did not start: " + ss.str();
  return false;
}

bool NginxFixture::stop() {
  if (pid_ < 0) return true;
  // A master ends its workers on SIGTERM and then itself; a master that does not is killed.
  if (workers > 1 && ::kill(pid_, SIGTERM) == 0 && waitProcess(pid_, kStartMs).has_value()) {
    pid_ = -1;
    return true;
  }
  stopProcess(pid_);
  // The result reports whether the process is gone after stopProcess, and pid_ is cleared either
  // way.
  const bool ended = !processAlive(pid_);
  pid_ = -1;
  return ended;
}

std::vector<std::string> NginxFixture::accessLog() const {
  std::vector<std::string> lines;
  std::ifstream in(prefix_ + "/access.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

long NginxFixture::connectionMark() const {
  namespace net = plat::net;
  // A path of its own for each mark, so that the line found is this one's.
  const std::string path = "/.mark" + std::to_string(++marks_);
  // HTTP/1.0 without keep-alive makes nginx close the connection after answering, which ends the
  // read loop below.
  const std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
  net::Socket s = net::connect(net::inetAddr("127.0.0.1"), static_cast<uint16_t>(port_), 2000);
  if (!s.valid()) return -1;
  size_t sent = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Loops over partial sends and WouldBlock. The one 10-second deadline covers sending, reading
  // and the log search.
  while (sent < request.size() && std::chrono::steady_clock::now() < deadline) {
    size_t done = 0;
    const net::Io r = net::send(s, request.data() + sent, request.size() - sent, done);
    if (r == net::Io::Ok) sent += done;
    else if (r != net::Io::WouldBlock) return -1;
    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The answer read to its end, so that nginx has finished the request and logs it.
  for (char buf[512]; std::chrono::steady_clock::now() < deadline;) {
    size_t got = 0;
    const net::Io r = net::recv(s, buf, sizeof buf, got);
    if (r == net::Io::Closed || r == net::Io::Error) break;
    if (r == net::Io::WouldBlock) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  s.close();
  while (std::chrono::steady_clock::now() < deadline) {
    for (const std::string& line : accessLog())
      if (line.rfind("GET " + path + " ", 0) == 0) return std::stol(line.substr(line.rfind(' ') + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

}  // namespace veldra_test
