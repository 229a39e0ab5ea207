// Profile "game", the chat link: typed lines come back as the lines the client receives. Local,
// Party and Guild (0x40075, 0x40077, 0x40079) return as 0x40074, 0x40076, 0x40078 with the
// speaker's id and the same bytes; Trade, World and GM (0x40081, 0x40083, 0x40093) as 0x40080,
// 0x40082, 0x40092 with the speaker's name filled in, and a Trade line without one of the key
// words as 0x40080 -1; a whisper (0x40085) goes back to its sender as 0x40084 with the
// recipient's declared name. Private messages (0x40250, 0x40254) are only written to the
// transcript.
#include <algorithm>
#include <cctype>
#include <string>

#include "plat/bytes.h"
#include "tools/testserver/responders.h"

namespace testserver {
namespace {

constexpr int32_t kTradeRefused = -1;
constexpr uint32_t kMailSend = 0x40250, kMailMulti = 0x40254;

// The name a character id has in the script: a player or character of the scene, else "".
std::string nameOf(const World& w, uint32_t id) {
  for (const WorldSceneChar& c : w.sceneChars)
    if (c.id == id) return c.name;
  for (const WorldCharacter& c : w.characters)
    if (c.id == id) return c.name;
  return {};
}

void onSaid(const Incoming& in, Replies& out) {
  if (in.link == Link::Chat) out.send(Link::Chat, in.id - 1, in.arg, in.payload);
}

// Form A or B rebuilt with a name: the head up to the lengths, the name, then the rest.
std::vector<uint8_t> withName(std::span<const uint8_t> p, size_t lengthsAt, const std::string& name) {
  const size_t head = lengthsAt + 4;
  if (p.size() < head) return {};
  std::vector<uint8_t> out(p.begin(), p.begin() + static_cast<long>(head));
  const size_t n = std::min<size_t>(name.size(), 255);
  out[lengthsAt] = static_cast<uint8_t>(n);
  out.insert(out.end(), name.begin(), name.begin() + static_cast<long>(n));
  out.insert(out.end(), p.begin() + static_cast<long>(head), p.end());
  return out;
}

bool hasTradeWord(std::span<const uint8_t> p) {
  std::string text;
  for (size_t i = 8; i < p.size() && p[i]; ++i) text.push_back(static_cast<char>(std::tolower(p[i])));
  for (const char* w : {"buy", "sell", "purchase", "vend", "transfer", "seek"})
    if (text.find(w) != std::string::npos) return true;
  return false;
}

void onBroadcast(const Incoming& in, Replies& out) {
  if (in.link != Link::Chat || in.payload.size() < 8) return;
  if (in.id == 0x40081 && !hasTradeWord(in.payload)) {
    out.send(Link::Chat, 0x40080, kTradeRefused, {});
    return;
  }
  plat::ByteReader r(in.payload.data(), in.payload.size());
  const uint32_t sender = r.u32();
  out.send(Link::Chat, in.id - 1, 0, withName(in.payload, 4, nameOf(out.world(), sender)));
}

void onWhisper(const Incoming& in, Replies& out) {
  if (in.link != Link::Chat || in.payload.size() < 12) return;
  plat::ByteReader r(in.payload.data(), in.payload.size());
  r.skip(4);
  const uint32_t recipient = r.u32();
  out.send(Link::Chat, 0x40084, 0, withName(in.payload, 8, nameOf(out.world(), recipient)));
}

void onMail(const Incoming& in, Replies& out) {
  if (in.link == Link::Chat)
    out.note("chat: private message " + std::to_string(in.payload.size()) + " bytes" +
             (in.id == kMailMulti ? " to several" : ""));
}

const ResponderRegistration kLocal("game", 0x40075, onSaid);
const ResponderRegistration kParty("game", 0x40077, onSaid);
const ResponderRegistration kGuild("game", 0x40079, onSaid);
const ResponderRegistration kTrade("game", 0x40081, onBroadcast);
const ResponderRegistration kWorld("game", 0x40083, onBroadcast);
const ResponderRegistration kGm("game", 0x40093, onBroadcast);
const ResponderRegistration kWhisper("game", 0x40085, onWhisper);
const ResponderRegistration kMail("game", kMailSend, onMail);
const ResponderRegistration kMulti("game", kMailMulti, onMail);

}  // namespace
}  // namespace testserver
