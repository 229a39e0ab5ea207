// The test server's loop: listeners, connections, script steps, responders and the transcript.
#include "tools/testserver/world_records.h"
#include "tools/testserver/server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>

#include "plat/netclient.h"
#include "plat/skip_share.h"
#include "plat/sockets.h"
#include "plat/termination.h"
#include "tools/testserver/responders.h"

namespace testserver {

namespace net = plat::net;
namespace nf = plat::netframe;
using Clock = std::chrono::steady_clock;

namespace {

// Each recv asks the decoder for this much room; readFrom also adds it to its read limit, so one
// more chunk may arrive after a largest frame and its header are buffered.
constexpr size_t kReadChunk = 64 * 1024;
// The trim runs after each push, so the 4097th frame stored on a link drops the first one still
// waiting.
constexpr size_t kInboxMax = 4096;  // frames kept for `expect`; the oldest go first

// One decoded frame, with its payload copied out of the decoder's frame; it is answered by rules
// and responders and then kept in its link's inbox for `expect` steps.
struct Received {
  uint32_t id;
  int32_t arg;
  std::vector<uint8_t> payload;
};

// One accepted client; out holds queued bytes and outRead counts how many of them the socket has
// taken, and flush empties both once everything is sent.
struct Conn {
  net::Socket sock;
  nf::Decoder decoder;
  std::vector<uint8_t> out;
  size_t outRead = 0;
};

// ipv4 and port are read back from the listener's local endpoint and are what address() hands out;
// acceptOn replaces conn but leaves inbox as it is, so frames from an earlier client can still
// satisfy an `expect`.
struct LinkState {
  net::Socket listener;
  uint16_t port = 0;
  uint32_t ipv4 = 0;
  std::unique_ptr<Conn> conn;
  std::deque<Received> inbox;
  uint32_t connects = 0;  // accepted and not yet taken by an `expect ... connect`
};

// Links are indexed by Link's value (World 0, Chat 1, Gateway 2); at(), the port arrays in listen
// and the two wait entries per link in io all depend on that order.
constexpr int kLinks = 3;

// Recorded by an `on` step; from then on every frame with this id on this link gets the reply,
// rebuilt each time, and all matching rules fire in the order they were added.
struct Rule {
  Link link;
  uint32_t id;
  FrameSpec reply;
};

// Lower-case with a 0x prefix, e.g. 196609 gives "0x30001".
std::string hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%x", v);
  return b;
}

// Least significant byte first: 0x0102 gives 02 01 00 00.
void le32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// Holds the whole run's state and is also the Replies the responders receive, through which they
// read the world, keep run state, read the script clock and send.
struct Server::Impl final : Replies {
  Options opt;
  Script script;
  LinkState links[kLinks];
  std::vector<Rule> rules;
  Clock::time_point start = Clock::now();
  // Wall time of the last accept, receipt or queued send; run() stops once it is idleSeconds old.
  Clock::time_point lastTraffic = start;
  // The lock that log() and transcript() share over lines; the file write in log() happens before
  // it is taken.
  mutable std::mutex transcriptMutex;
  std::vector<std::string> lines;
  std::ofstream transcriptOut;
  uint32_t connections = 0;
  // Set by acceptOn once opt.maxConnections is passed; io stops its pass and run() ends with a
  // failure.
  bool tooMany = false;
  // What the responders keep between messages; forget() clears a link's login and queue entries
  // when a new client takes the link.
  RunState run;

  LinkState& at(Link l) { return links[static_cast<int>(l)]; }

  // The script's time: the wall's and what the run's sped-up clients jumped over (opt.skipFile),
  // so that the waits and delays come at the same moments of the clients' own time. The bounds
  // (max and idle seconds, `within`, the linger) stay on the wall.
  plat::SkipShare skip;
  Clock::time_point scriptStart = start;
  // Wall time moved forward by the skipped microseconds: 2 s of wall time with 3000000 skipped
  // reads as 5 s of script time.
  Clock::time_point scriptNow() const { return Clock::now() + std::chrono::microseconds(skip.load()); }

  // Stamps each line with script seconds to three decimals, e.g. "+1.250 world CONNECT", then
  // writes it to the file, if one is open, and to lines.
  void log(const std::string& text) {
    const double t = std::chrono::duration<double>(scriptNow() - scriptStart).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "+%.3f ", t);
    std::string line = stamp + text;
    if (transcriptOut.is_open()) transcriptOut << line << '\n' << std::flush;
    std::lock_guard lock(transcriptMutex);
    lines.push_back(std::move(line));
  }

  const World& world() override { return script.world; }
  RunState& state() override { return run; }
  // Script milliseconds since scriptStart, so the responders' delays follow the skipped clock just
  // as `wait` steps do.
  uint64_t nowMs() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(scriptNow() - scriptStart).count());
  }
  void note(const std::string& text) override { log(text); }
  bool connected(Link l) override { return at(l).conn != nullptr; }

  // A link's client changed: what the run knew of the old one goes.
  void forget(Link l) {
    // Called from acceptOn only for world and chat; a gateway client leaves the run state
    // untouched.
    run.loggedIn[static_cast<int>(l)].reset();
    run.queue[static_cast<int>(l)] = {};
  }

  std::vector<uint8_t> address(Link l) override {
    std::vector<uint8_t> b;
    // Eight bytes in all; build() copies the first four to a line record's offset 68 and the last
    // four to offset 72.
    le32(b, at(l).ipv4);  // the address bytes as they are, then the port
    le32(b, at(l).port);
    return b;
  }

  // Frames the payload with nf::append; with no client the frame is only logged as dropped, so a
  // responder answering a closed link does not fail the run.
  void send(Link l, uint32_t id, int32_t arg, std::span<const uint8_t> payload) override {
    LinkState& ls = at(l);
    const char* name = linkName(l);
    if (!ls.conn) {
      log(std::string(name) + " SEND " + hex(id) + " dropped: no client");
      return;
    }
    nf::append(ls.conn->out, id, arg, payload.data(), static_cast<uint32_t>(payload.size()));
    queued(l, std::string(name) + " SEND " + hex(id) + " arg=" + std::to_string(arg) +
                  " len=" + std::to_string(payload.size()));
  }

  // Bytes that need not be a frame, for the client's error paths. The caller checked the link.
  void sendRaw(Link l, std::span<const uint8_t> bytes, const char* what = " RAW len=") {
    std::vector<uint8_t>& out = at(l).conn->out;
    out.insert(out.end(), bytes.begin(), bytes.end());
    // what is the label between the link name and the size; sendGatewayReply passes " SEND len="
    // so its reply reads as a send in the transcript.
    queued(l, std::string(linkName(l)) + what + std::to_string(bytes.size()));
  }

  // The gateway's reply: the items after their total length + 4, little-endian.
  void sendGatewayReply(std::span<const uint8_t> items) {
    std::vector<uint8_t> b;
    // The length counts itself: 10 item bytes give 0e 00 00 00 followed by those 10 bytes.
    le32(b, static_cast<uint32_t>(items.size() + 4));
    b.insert(b.end(), items.begin(), items.end());
    sendRaw(Link::Gateway, b, " SEND len=");
  }

  // Logs what was just queued and writes what the socket takes; a queue the client does not
  // drain closes the link.
  void queued(Link l, std::string line) {
    log(std::move(line));
    lastTraffic = Clock::now();
    LinkState& ls = at(l);
    // Only the unsent part (out.size() - outRead) is measured; past plat::kNetSendQueueMax the
    // link is dropped instead of growing, otherwise flush writes what it can now and io writes the
    // rest when the socket is writable.
    if (ls.conn->out.size() - ls.conn->outRead > plat::kNetSendQueueMax) {
      log(std::string(linkName(l)) + " CLOSE output queue full");
      ls.conn.reset();
      return;
    }
    flush(l);
  }

  // The payload; a char: item of an undeclared character leaves its id in missing.
  std::vector<uint8_t> build(const FrameSpec& f, int64_t* missing = nullptr) {
    std::vector<uint8_t> p;
    for (const PayloadItem& it : f.items) {
      if (it.kind == PayloadItem::CharRecord) {
        const WorldCharacter* found = nullptr;
        for (const WorldCharacter& c : script.world.characters)
          if (c.id == it.charId) found = &c;
        if (!found) {
          if (missing) *missing = it.charId;
          continue;
        }
        // The record is built from the declared scene even when no `world scene` line set
        // hasScene.
        const std::vector<uint8_t> r = ownSceneRecord(script.world.scene, *found);
        p.insert(p.end(), r.begin(), r.end());
      } else if (it.kind == PayloadItem::Bytes) {
        p.insert(p.end(), it.bytes.begin(), it.bytes.end());
      } else if (it.kind == PayloadItem::Line) {
        // The world listener's address and port go where the script asked for them.
        const size_t at = p.size();
        p.insert(p.end(), it.bytes.begin(), it.bytes.end());
        const std::vector<uint8_t> w = address(Link::World);
        if (it.lineWorldAddr) std::copy(w.begin(), w.begin() + 4, p.begin() + at + 68);
        if (it.lineWorldPort) std::copy(w.begin() + 4, w.end(), p.begin() + at + 72);
      } else {
        // The remaining kinds, AddrWorld and AddrChat: the listener's eight address bytes.
        std::vector<uint8_t> a = address(it.kind == PayloadItem::AddrWorld ? Link::World : Link::Chat);
        p.insert(p.end(), a.begin(), a.end());
      }
    }
    return p;
  }

  // Sends until the socket would block; any other failure drops the connection and returns at
  // once, because c no longer exists after the reset.
  void flush(Link l) {
    Conn* c = at(l).conn.get();
    if (!c) return;
    while (c->outRead < c->out.size()) {
      size_t done = 0;
      net::Io r = net::send(c->sock, c->out.data() + c->outRead, c->out.size() - c->outRead, done);
      if (r == net::Io::Ok) {
        c->outRead += done;
        continue;
      }
      if (r != net::Io::WouldBlock) {
        log(std::string(linkName(l)) + " DISCONNECT");
        at(l).conn.reset();
        return;
      }
      break;
    }
    // Once everything is sent the buffer restarts at zero, so out only keeps growing while the
    // client lags.
    if (c->outRead == c->out.size()) {
      c->out.clear();
      c->outRead = 0;
    }
  }

  void acceptOn(Link l) {
    LinkState& ls = at(l);
    // Accepts until no connection is pending; connections counts every accept on every link over
    // the whole run and is never decreased.
    for (;;) {
      net::Socket s = net::accept(ls.listener);
      if (!s.valid()) return;
      lastTraffic = Clock::now();
      if (++connections > opt.maxConnections) {
        log(std::string(linkName(l)) + " REFUSED more than " + std::to_string(opt.maxConnections) + " connections");
        tooMany = true;
        return;
      }
      // The old Conn, socket and queued output included, goes with the reset that make_unique's
      // assignment performs.
      if (ls.conn) log(std::string(linkName(l)) + " CLOSE replaced by a new connection");
      ls.conn = std::make_unique<Conn>();
      ls.conn->sock = std::move(s);
      ls.conn->decoder.setMaxPayload(opt.maxPayload);
      if (l != Link::Gateway) forget(l);
      // One count per accept, taken by one `expect ... connect` step each, so two connects satisfy
      // two such steps.
      ++ls.connects;
      log(std::string(linkName(l)) + " CONNECT");
    }
  }

  // The updater sends the gateway nothing; whatever comes is dropped, and the end is noted.
  void readGateway() {
    // Gateway bytes are read and discarded, never decoded or put in the inbox; they still count as
    // traffic for the idle bound.
    LinkState& ls = at(Link::Gateway);
    uint8_t buf[4096];
    for (;;) {
      size_t got = 0;
      net::Io r = net::recv(ls.conn->sock, buf, sizeof buf, got);
      if (r == net::Io::Ok) {
        lastTraffic = Clock::now();
        continue;
      }
      if (r != net::Io::WouldBlock) {
        log("gateway DISCONNECT");
        ls.conn.reset();
      }
      return;
    }
  }

  void readFrom(Link l) {
    if (l == Link::Gateway) return readGateway();
    LinkState& ls = at(l);
    Conn* c = ls.conn.get();
    if (!c) return;
    bool gone = false;
    // Reading stops once this much is buffered, so one pass is bounded and the rest stays in the
    // socket for the next io pass.
    const size_t limit = static_cast<size_t>(opt.maxPayload) + nf::kHeaderSize + kReadChunk;
    while (c->decoder.buffered() < limit) {
      std::span<uint8_t> room = c->decoder.space(kReadChunk);
      size_t got = 0;
      net::Io r = net::recv(c->sock, room.data(), room.size(), got);
      if (r == net::Io::Ok) {
        c->decoder.commit(got);
        lastTraffic = Clock::now();
        continue;
      }
      // A disconnect is only noted here; frames already buffered are still decoded below before
      // the link is dropped.
      gone = r != net::Io::WouldBlock;
      break;
    }
    const char* name = linkName(l);
    nf::Frame f;
    for (;;) {
      nf::Decoder::Result r = c->decoder.next(f);
      if (r == nf::Decoder::Result::NeedMore) break;
      // TooLong comes from a payload over the maximum given to setMaxPayload in acceptOn.
      if (r == nf::Decoder::Result::TooLong) {
        log(std::string(name) + " CLOSE framing error");
        ls.conn.reset();
        return;
      }
      Received in{f.id, f.arg, std::vector<uint8_t>(f.payload, f.payload + f.length)};
      // Hello frames are logged and stored for `expect hello` but never passed to rules or
      // responders.
      if (f.id == nf::kHelloId) {
        log(std::string(name) + " HELLO " + hex(static_cast<uint32_t>(f.arg)));
      } else {
        log(std::string(name) + " RECV " + hex(f.id) + " arg=" + std::to_string(f.arg) + " len=" + std::to_string(f.length));
        // Replies are queued before the frame enters the inbox, so they go out even if no step
        // ever expects the frame.
        answer(l, in);
        // When c is gone the frame is not stored and the decoder is not touched again.
        if (ls.conn.get() != c) return;  // a reply failed and dropped the connection
      }
      ls.inbox.push_back(std::move(in));
      if (ls.inbox.size() > kInboxMax) ls.inbox.pop_front();
    }
    if (gone) {
      log(std::string(name) + " DISCONNECT");
      ls.conn.reset();
    }
  }

  void answer(Link l, const Received& in) {
    // Rules fire first, then the profile's responders, and both answer the same frame; without a
    // profile only the rules answer.
    for (const Rule& r : rules) {
      if (r.link == l && r.id == in.id) {
        std::vector<uint8_t> p = build(r.reply);
        send(r.reply.link, r.reply.id, r.reply.arg, p);
      }
    }
    if (opt.profile.empty()) return;
    Incoming msg{l, in.id, in.arg, in.payload};
    for (ResponderFn fn : respondersFor(opt.profile, in.id)) fn(msg, *this);
  }

  void tick() {
    if (opt.profile.empty()) return;
    // Called once per pass of run()'s loop, right after io.
    for (TickFn fn : ticksFor(opt.profile)) fn(*this);
  }

  void io(int timeoutMs) {
    // Even entries are listeners and odd ones connections; wantWrite is asked only while unsent
    // bytes remain.
    net::WaitEntry w[kLinks * 2];
    for (int i = 0; i < kLinks; ++i) {
      w[i * 2].socket = links[i].listener.valid() ? &links[i].listener : nullptr;
      Conn* c = links[i].conn.get();
      w[i * 2 + 1].socket = c ? &c->sock : nullptr;
      w[i * 2 + 1].wantWrite = c && c->outRead < c->out.size();
    }
    net::wait(w, timeoutMs);
    for (int i = 0; i < kLinks; ++i) {
      const Link l = static_cast<Link>(i);
      if (w[i * 2].readable) acceptOn(l);
      // Once the limit is passed the other links are not served this pass.
      if (tooMany) return;
      // An accept above may have replaced the connection, so readiness reported for the old socket
      // is applied only if it is still the current one.
      if (w[i * 2 + 1].socket && links[i].conn && &links[i].conn->sock == w[i * 2 + 1].socket) {
        if (w[i * 2 + 1].readable) readFrom(l);
        if (links[i].conn) flush(l);
      }
    }
  }

  bool matches(const Step& s, const Received& r) const {
    // A hello step looks only at the hello id and, if given, its argument; any option left unset
    // accepts any value.
    if (s.kind == Step::ExpectHello) return r.id == nf::kHelloId && (!s.arg || *s.arg == r.arg);
    return r.id == s.id && (!s.arg || *s.arg == r.arg) && (!s.length || *s.length == r.payload.size()) &&
           (!s.payload || *s.payload == r.payload);
  }

  // Scans oldest first and removes only the first match, so a frame that arrived before its step
  // still counts, and frames that did not match stay for later steps.
  bool takeExpected(const Step& s) {
    std::deque<Received>& inbox = at(s.link).inbox;
    for (auto it = inbox.begin(); it != inbox.end(); ++it) {
      if (matches(s, *it)) {
        inbox.erase(it);
        return true;
      }
    }
    return false;
  }

  // An accepted connection not yet expected.
  bool takeConnect(Link l) {
    uint32_t& connects = at(l).connects;
    if (connects == 0) return false;
    --connects;
    return true;
  }

  // With an exact payload expected: the last payload of that id received, in hex.
  std::string lastPayload(const Step& s) {
    if (!s.payload) return {};
    const std::deque<Received>& inbox = at(s.link).inbox;
    for (auto it = inbox.rbegin(); it != inbox.rend(); ++it) {
      if (it->id != s.id) continue;
      static const char* kHex = "0123456789abcdef";
      std::string h;
      for (uint8_t b : it->payload) {
        h += kHex[b >> 4];
        h += kHex[b & 15];
      }
      return "; last payload " + h;
    }
    return "; none received";
  }

  // For example "expect world 0x30001 arg=2 len=8", as the FAIL lines print it.
  std::string describe(const Step& s) const {
    if (s.kind == Step::ExpectConnect) return std::string("expect ") + linkName(s.link) + " connect";
    std::string d = std::string("expect ") + linkName(s.link) + (s.kind == Step::ExpectHello ? " hello" : " " + hex(s.id));
    if (s.arg) d += " arg=" + std::to_string(*s.arg);
    if (s.length) d += " len=" + std::to_string(*s.length);
    if (s.payload) d += " is " + std::to_string(s.payload->size()) + " bytes";
    return d;
  }
};

Server::Server(Options options, Script script) : impl_(std::make_unique<Impl>()) {
  impl_->opt = std::move(options);
  impl_->script = std::move(script);
}

Server::~Server() = default;

// Binds world and chat always and the gateway only if a port was given or the script uses it; the
// port actually bound is read back and reported.
bool Server::listen(std::string& error) {
  Impl& m = *impl_;
  if (!net::isLoopbackAddress(m.opt.bind)) {
    error = "testserver: loopback addresses only";
    return false;
  }
  if (!m.opt.skipFile.empty() && !m.skip.open(m.opt.skipFile)) {
    error = "testserver: cannot share " + m.opt.skipFile;
    return false;
  }
  const bool gateway = m.opt.gatewayPort.has_value() || m.script.usesGateway;
  const uint16_t ports[kLinks] = {m.opt.worldPort, m.opt.chatPort, m.opt.gatewayPort.value_or(0)};
  for (int i = 0; i < (gateway ? kLinks : 2); ++i) {
    m.links[i].listener = net::listen(m.opt.bind, ports[i], 16);
    auto ep = net::local(m.links[i].listener);
    if (!m.links[i].listener.valid() || !ep) {
      error = std::string("testserver: cannot listen on ") + m.opt.bind + " port " + std::to_string(ports[i]);
      return false;
    }
    m.links[i].port = ep->port;
    m.links[i].ipv4 = ep->ipv4;
  }
  if (!m.opt.transcriptFile.empty()) {
    m.transcriptOut.open(m.opt.transcriptFile, std::ios::binary | std::ios::trunc);
    if (!m.transcriptOut) {
      error = "testserver: cannot write " + m.opt.transcriptFile;
      return false;
    }
  }
  // For example "world 40001\nchat 40002\n", plus a gateway line when that listener exists.
  std::string text = "world " + std::to_string(m.links[0].port) + "\nchat " + std::to_string(m.links[1].port) + "\n";
  if (gateway) text += "gateway " + std::to_string(m.links[2].port) + "\n";
  if (!m.opt.portsFile.empty()) {
    // Written whole and renamed, so that a reader never sees half of it.
    const std::string tmp = m.opt.portsFile + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out) {
        error = "testserver: cannot write " + m.opt.portsFile;
        return false;
      }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, m.opt.portsFile, ec);
    if (ec) {
      error = "testserver: cannot write " + m.opt.portsFile;
      return false;
    }
  }
  if (m.opt.printPorts) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  }
  // The clocks restart here so that setup does not count toward the max, idle or script time.
  m.start = m.lastTraffic = Clock::now();
  m.scriptStart = m.scriptNow();
  return true;
}

uint16_t Server::worldPort() const { return impl_->links[0].port; }
uint16_t Server::chatPort() const { return impl_->links[1].port; }
// Zero when no gateway listener was opened.
uint16_t Server::gatewayPort() const { return impl_->links[2].port; }

std::vector<std::string> Server::transcript() const {
  std::lock_guard lock(impl_->transcriptMutex);
  return impl_->lines;
}

// Each pass checks the stop request and the wall bounds, plays steps as far as they complete,
// lingers after the last, then serves sockets and ticks; it returns 1 on any failure.
int Server::run() {
  Impl& m = *impl_;
  const std::vector<Step>& steps = m.script.steps;
  const auto maxRun = std::chrono::seconds(std::min(m.opt.maxSeconds, kMaxSecondsLimit));
  const auto idle = std::chrono::seconds(m.opt.idleSeconds);
  // The floor for every `within`: within 500 with stepSeconds 2 waits 2000 ms.
  const uint64_t stepMs = uint64_t{m.opt.stepSeconds} * 1000;
  size_t step = 0;
  Clock::time_point stepStart = Clock::now();
  Clock::time_point scriptStepStart = m.scriptNow();
  bool lingering = false;
  Clock::time_point lingerStart;
  bool failed = false;
  std::string stopReason;

  for (;;) {
    if (stopRequested_ || plat::termination::requested()) {
      stopReason = "stop requested";
      break;
    }
    Clock::time_point now = Clock::now();
    const Clock::time_point scriptNow = m.scriptNow();
    if (now - m.start >= maxRun) {
      stopReason = "max-seconds reached";
      break;
    }
    if (now - m.lastTraffic >= idle) {
      stopReason = "idle-seconds reached";
      break;
    }
    // Steps play back to back within one pass as long as each completes; a step that has to wait
    // breaks out and is retried on the next pass.
    while (!failed && step < steps.size()) {
      const Step& s = steps[step];
      bool done = false;
      switch (s.kind) {
        case Step::ExpectHello:
        case Step::Expect:
        case Step::ExpectConnect:
          if (s.kind == Step::ExpectConnect ? m.takeConnect(s.link) : m.takeExpected(s)) {
            done = true;
          } else if (const uint64_t within = std::max<uint64_t>(s.withinMs, stepMs);
                     now - stepStart > std::chrono::milliseconds(within)) {
            m.log("FAIL line " + std::to_string(s.line) + ": " + m.describe(s) + " not met within " +
                  std::to_string(within) + " ms" + m.lastPayload(s));
            failed = true;
          }
          break;
        case Step::GatewayReply:
        case Step::GatewayRaw:
          if (!m.at(s.link).conn) {
            m.log("FAIL line " + std::to_string(s.line) + ": no gateway client to send to");
            failed = true;
          } else {
            // Gateway items are built without the missing check, so an undeclared char: item is
            // left out rather than failing the step.
            std::vector<uint8_t> p = m.build(s.frame);
            if (s.kind == Step::GatewayReply)
              m.sendGatewayReply(p);
            else
              m.sendRaw(s.link, p);
            done = true;
          }
          break;
        case Step::Send:
        case Step::Raw:
          if (!m.at(s.link).conn) {
            m.log("FAIL line " + std::to_string(s.line) + ": no " + linkName(s.link) + " client to send to");
            failed = true;
          } else {
            int64_t missing = -1;
            std::vector<uint8_t> p = m.build(s.frame, &missing);
            if (missing >= 0) {
              m.log("FAIL line " + std::to_string(s.line) + ": no world character " + std::to_string(missing));
              failed = true;
              break;
            }
            if (s.kind == Step::Raw)
              m.sendRaw(s.link, p);
            else
              m.send(s.link, s.frame.id, s.frame.arg, p);
            done = true;
          }
          break;
        case Step::On:
          m.rules.push_back({s.link, s.id, s.frame});
          done = true;
          break;
        case Step::Wait:
          // Compared on script time: wait 300 is done after 100 wall ms if 200 ms were skipped
          // meanwhile.
          done = scriptNow - scriptStepStart >= std::chrono::milliseconds(s.waitMs);
          break;
        case Step::Close:
          // The gateway's reply goes out whole before its connection closes.
          if (s.link == Link::Gateway && m.at(s.link).conn && m.at(s.link).conn->outRead < m.at(s.link).conn->out.size())
            break;
          if (m.at(s.link).conn) {
            m.log(std::string(linkName(s.link)) + " CLOSE");
            m.at(s.link).conn.reset();
          }
          done = true;
          break;
        case Step::End:
          // The ++step below then reaches steps.size(), which starts the linger.
          step = steps.size() - 1;  // whatever follows `end` is not played
          done = true;
          break;
      }
      if (!done) break;
      ++step;
      // now is the time read at the start of the pass, so the next step's timer starts from the
      // pass in which this one finished.
      stepStart = now;
      scriptStepStart = scriptNow;
    }
    if (failed) break;
    if (step >= steps.size()) {
      // After END the loop keeps serving sockets, rules and responders for kLingerMs and then
      // leaves with no stop reason.
      if (!lingering) {
        lingering = true;
        lingerStart = now;
        m.log("END");
      } else if (now - lingerStart >= std::chrono::milliseconds(kLingerMs)) {
        break;
      }
    }
    // The socket wait lasts 2 ms while steps remain and 5 ms while lingering.
    m.io(lingering ? 5 : 2);
    m.tick();
    if (m.tooMany) {
      stopReason = "too many connections";
      failed = true;
      break;
    }
  }

  // After a stop, the first unmet expect before any `end` is reported with the stop reason;
  // unplayed sends, waits and closes fail nothing.
  if (!failed && step < steps.size()) {
    for (size_t i = step; i < steps.size(); ++i) {
      const Step& s = steps[i];
      if (s.kind == Step::End) break;
      if (s.kind == Step::Expect || s.kind == Step::ExpectHello || s.kind == Step::ExpectConnect) {
        m.log("FAIL line " + std::to_string(s.line) + ": " + m.describe(s) + " not met (" + stopReason + ")");
        failed = true;
        break;
      }
    }
  }
  // No STOP line follows a normal end of the linger or a step's FAIL, since neither sets a reason.
  if (!stopReason.empty()) m.log("STOP " + stopReason);
  for (LinkState& ls : m.links) {
    ls.conn.reset();
    ls.listener.close();
  }
  return failed ? 1 : 0;
}

}  // namespace testserver
