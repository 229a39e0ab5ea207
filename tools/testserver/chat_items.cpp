#include "tools/testserver/chat_items.h"

#include <cstring>
#include <stdexcept>

#include "base/chat/friend_table.h"
#include "base/state/player_state.h"
#include "plat/bytes.h"

namespace testserver {

std::vector<std::string> itemFields(const std::string& value) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quoted && c == '\\' && i + 1 < value.size()) {
      out.back() += c;
      out.back() += value[++i];
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

namespace {

constexpr size_t kWireMax = 255;  // lengths and counts on the wire are one byte

std::string wireText(const ChatText& text, const std::string& field, size_t max, const char* what) {
  std::string s = text(field);
  if (s.size() > max) throw std::invalid_argument(std::string(what) + " holds at most " + std::to_string(max) + " bytes");
  return s;
}

// Name length, text length, two zero bytes, the name and the text.
void lengthsAndTexts(plat::ByteWriter& w, const std::string& name, const std::string& text) {
  w.u8(static_cast<uint8_t>(name.size()));
  w.u8(static_cast<uint8_t>(text.size()));
  w.zeros(2);
  w.bytes(name.data(), name.size());
  w.bytes(text.data(), text.size());
}

}  // namespace

std::optional<std::vector<uint8_t>> chatItem(const std::string& kind, const std::string& value,
                                             const ChatNumber& number, const ChatText& text) {
  const std::vector<std::string> f = itemFields(value);
  auto need = [&](size_t lo, size_t hi, const char* form) {
    if (f.size() < lo || f.size() > hi) throw std::invalid_argument(form);
  };
  auto u32 = [&](const std::string& t) { return static_cast<uint32_t>(number(t, INT32_MIN, 0xFFFFFFFFll)); };
  auto chatText = [&](const std::string& t) { return wireText(text, t, kWireMax, "a chat name or text"); };
  plat::ByteWriter w;
  if (kind == "lineA" || kind == "lineB") {
    const bool b = kind == "lineB";
    need(b ? 4 : 3, b ? 5 : 4, b ? "lineB:SENDER,RECIPIENT,NAME,TEXT[,ATTACH]" : "lineA:SENDER,NAME,TEXT[,ATTACH]");
    const size_t at = b ? 2 : 1;
    w.u32(u32(f[0]));
    if (b) w.u32(u32(f[1]));
    lengthsAndTexts(w, chatText(f[at]), chatText(f[at + 1]));
    w.u8(0);
    if (f.size() > at + 2) w.u32(u32(f[at + 2]));
  } else if (kind == "lineC") {
    need(1, 2, "lineC:TEXT[,ATTACH]");
    const std::string t = chatText(f[0]);
    w.bytes(t.data(), t.size());
    w.u8(0);
    if (f.size() > 1) w.u32(u32(f[1]));
  } else if (kind == "pm") {
    need(5, 5, "pm:SENDER,RECIPIENT,TIME,NAME,TEXT");
    w.u32(u32(f[0]));
    w.u32(u32(f[1]));
    w.u32(u32(f[2]));
    lengthsAndTexts(w, chatText(f[3]), chatText(f[4]));
  } else if (kind == "pmulti") {
    need(3, 2 + kWireMax, "pmulti:SENDER,TEXT,ID[,ID...] (at most 255 recipients)");
    const std::string t = chatText(f[1]);
    w.u32(u32(f[0]));
    w.u8(static_cast<uint8_t>(t.size()));
    w.u8(static_cast<uint8_t>(f.size() - 2));
    w.zeros(2);
    for (size_t i = 2; i < f.size(); ++i) w.u32(u32(f[i]));
    w.bytes(t.data(), t.size());
    w.u8(0);
  } else if (kind == "friend") {
    need(4, 7, "friend:ID,NAME,KIND,LEVEL[,ONLINE[,RELKIND[,POINTS]]]");
    FRIEND_RECORD r{};
    r.id = u32(f[0]);
    const std::string n = wireText(text, f[1], FRIEND_NAME_SIZE - 1, "a friend's name");
    std::memcpy(r.name, n.data(), n.size());
    r.kind = static_cast<uint8_t>(number(f[2], 0, 0xFF));
    r.level = static_cast<int16_t>(number(f[3], INT16_MIN, INT16_MAX));
    if (f.size() > 4) r.online = r.last_state = static_cast<uint8_t>(number(f[4], 0, 0xFF));
    if (f.size() > 5) r.relation_kind = u32(f[5]);
    if (f.size() > 6) r.relation_points = u32(f[6]);
    plat::writeFields(w, r, FRIEND_RECORD_WALK);
  } else if (kind == "player") {
    need(2, 4, "player:LEVEL,GOLD[,GUILD[,POSITION]]");
    std::vector<uint8_t> record(PLAYER_RECORD_SIZE, 0);
    auto put = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) record[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(PLAYER_AT_LEVEL, u32(f[0]));
    put(PLAYER_AT_GOLD, u32(f[1]));
    // Full health, so the HUD's bars are drawn.
    for (size_t at : {PLAYER_AT_HP_MAX, PLAYER_AT_HP, PLAYER_AT_MP_MAX, PLAYER_AT_MP}) put(at, 100);
    if (f.size() > 2) put(PLAYER_AT_GUILD_ID, u32(f[2]));
    if (f.size() > 3) put(PLAYER_AT_GUILD_RANK, static_cast<uint32_t>(number(f[3], 0, 12)));
    return record;
  } else {
    return std::nullopt;
  }
  return w.take();
}

}  // namespace testserver
