// Script parsing.
#include "tools/testserver/script.h"

#include <cstdint>
#include <cstdlib>

#include <fstream>
#include <sstream>

#include "plat/sockets.h"
#include "tools/testserver/char_items.h"
#include "tools/testserver/chat_items.h"
#include "tools/testserver/guild_items.h"
#include "tools/testserver/market_items.h"
#include "plat/text_lines.h"
#include "tools/itemwrite/itemwrite.h"
#include "tools/testserver/item_records.h"
#include "tools/testserver/mail_items.h"
#include "tools/testserver/script_words.h"

namespace testserver {

namespace {

// Splits a line at blanks, tabs and carriage returns. A '#' at the start of a token ends the line,
// but a '#' inside a token is kept. A quoted part can sit anywhere in a token and keeps its quotes
// and backslashes, so str:"a b" stays one token. A backslash copies the character after it too, so
// an escaped quote does not end the text.
std::vector<std::string> tokens(std::string_view line, int lineNo) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string t;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      if (line[i] == '"') {  // quoted text keeps blanks and '#'; escapes are decoded later
        t += line[i++];
        while (i < line.size() && line[i] != '"') {
          if (line[i] == '\\' && i + 1 < line.size()) t += line[i++];
          t += line[i++];
        }
        if (i >= line.size()) throw ScriptError(lineNo, "unterminated string");
      }
      // Appends the closing quote after a quoted part, or the plain character otherwise.
      t += line[i++];
    }
    out.push_back(std::move(t));
  }
  return out;
}

// Takes an optional '-', then decimal digits or 0x hex digits, whose magnitude must fit in 32 bits
// before the lo..hi range is checked. For example, "-0x10" gives -16, while "0x", "-", "1a", "+5"
// and "--5" are refused.
int64_t number(const std::string& t, int lineNo, int64_t lo, int64_t hi) {
  const char* s = t.c_str();
  bool neg = false;
  if (*s == '-') {
    neg = true;
    ++s;
  }
  int base = 10;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s += 2;
  }
  if (*s == '\0') throw ScriptError(lineNo, "bad number \"" + t + "\"");
  char* end = nullptr;
  unsigned long long v = std::strtoull(s, &end, base);
  // strtoull would accept a sign of its own, so a second sign is refused here. An overflowing
  // value comes back above 32 bits and is refused as well.
  if (*end != '\0' || *s == '-' || *s == '+' || v > 0xFFFFFFFFull) throw ScriptError(lineNo, "bad number \"" + t + "\"");
  int64_t r = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  if (r < lo || r > hi) throw ScriptError(lineNo, "number out of range \"" + t + "\"");
  return r;
}

// Refuses negative values.
uint32_t u32(const std::string& t, int lineNo) { return static_cast<uint32_t>(number(t, lineNo, 0, 0xFFFFFFFFll)); }

// An argument: any 32-bit pattern, written signed or unsigned.
int32_t arg32(const std::string& t, int lineNo) {
  // "-1" and "0xFFFFFFFF" both give the same bits, those of -1.
  return static_cast<int32_t>(static_cast<uint32_t>(number(t, lineNo, INT32_MIN, 0xFFFFFFFFll)));
}

// Only the world and chat links are named here. Lines whose second token is gateway reach
// gatewayStep before this is called.
Link link(const std::string& t, int lineNo) {
  if (t == "world") return Link::World;
  if (t == "chat") return Link::Chat;
  throw ScriptError(lineNo, "unknown link \"" + t + "\"");
}

// -1 marks a character that is not a hex digit, and every caller treats it as an error.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a quoted text (quotes included in t), its escapes decoded.
std::string unquote(const std::string& t, int lineNo) {
  // Drops the first and last characters, which the callers have checked or located as quotes. \xHH
  // takes exactly two hex digits, so "\x4f" gives the byte 0x4F. An escape cut short by the end,
  // or any other letter after the backslash, is an error.
  const std::string body = t.substr(1, t.size() - 2);
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\') {
      out.push_back(body[i]);
      continue;
    }
    if (++i >= body.size()) throw ScriptError(lineNo, "bad escape");
    switch (body[i]) {
      case 'x': {
        int hi = i + 1 < body.size() ? hexDigit(body[i + 1]) : -1;
        int lo = i + 2 < body.size() ? hexDigit(body[i + 2]) : -1;
        if (hi < 0 || lo < 0) throw ScriptError(lineNo, "bad \\x escape");
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        break;
      }
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case '\\': out.push_back('\\'); break;
      case '"': out.push_back('"'); break;
      default: throw ScriptError(lineNo, std::string("unknown escape \\") + body[i]);
    }
  }
  return out;
}

// The end of a quoted text starting at t[0]: the index of its closing quote.
size_t quoteEnd(const std::string& t, int lineNo) {
  // An escaped character is stepped over, so a backslash followed by a quote does not close the
  // text.
  for (size_t i = 1; i < t.size(); ++i) {
    if (t[i] == '\\') {
      ++i;
    } else if (t[i] == '"') {
      return i;
    }
  }
  throw ScriptError(lineNo, "unterminated string");
}

// Always gives at least one field: an empty text gives one empty field, and "a,,b" gives three,
// the middle one empty.
std::vector<std::string> splitCommas(const std::string& t) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = t.find(',', start);
    out.push_back(t.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// line:"NAME",ID,ADDR,PORT,LOAD,AVAIL
PayloadItem lineItem(const std::string& value, int lineNo) {
  // The record is the name zero-padded to kLineNameMax bytes, then ID, address, port and LOAD as
  // four 4-byte values, then AVAIL as one byte and three zero bytes. Fields are split only after
  // the closing quote, so the name may hold commas. An ADDR or PORT given as world is written as 0
  // and flagged on the item.
  const char* form = "line:\"NAME\",ID,ADDR,PORT,LOAD,AVAIL";
  if (value.empty() || value[0] != '"') throw ScriptError(lineNo, form);
  const size_t close = quoteEnd(value, lineNo);
  const std::string name = unquote(value.substr(0, close + 1), lineNo);
  // The limit counts the unescaped bytes.
  if (name.size() > kLineNameMax) throw ScriptError(lineNo, "a line name holds at most 64 bytes");
  if (close + 1 >= value.size() || value[close + 1] != ',') throw ScriptError(lineNo, form);
  const std::vector<std::string> f = splitCommas(value.substr(close + 2));
  if (f.size() != 5) throw ScriptError(lineNo, form);
  PayloadItem it;
  it.kind = PayloadItem::Line;
  it.bytes.assign(name.begin(), name.end());
  it.bytes.resize(kLineNameMax, 0);
  le(it.bytes, static_cast<uint32_t>(arg32(f[0], lineNo)), 4);
  uint32_t addr = 0;
  if (f[1] == "world") {
    it.lineWorldAddr = true;
  } else {
    // inetAddr's all-ones result counts as a failed parse unless the text is that very address.
    addr = plat::net::inetAddr(f[1]);
    if (addr == 0xFFFFFFFFu && f[1] != "255.255.255.255") throw ScriptError(lineNo, "bad address \"" + f[1] + "\"");
  }
  le(it.bytes, addr, 4);  // the address bytes as they are
  uint32_t port = 0;
  if (f[2] == "world")
    it.lineWorldPort = true;
  else
    port = static_cast<uint32_t>(arg32(f[2], lineNo));
  le(it.bytes, port, 4);
  le(it.bytes, static_cast<uint32_t>(arg32(f[3], lineNo)), 4);
  le(it.bytes, static_cast<uint64_t>(number(f[4], lineNo, 0, 0xFF)), 1);
  le(it.bytes, 0, 3);
  return it;
}

// slot:ID,AMOUNT,ICON,PRICE[,LOCKED[,HIGHLIGHT]] and
// entry:CODE,ID,AMOUNT,ICON,PRICE[,LOCKED[,HIGHLIGHT]][,A=C:V][,B=C:V][,C=C:V] (a group's
// effects fill its places in order).
PayloadItem itemRecord(bool entry, const std::string& value, int lineNo) {
  // CODE appears only in the entry form and shifts the other fields by one. ID, AMOUNT, ICON and
  // PRICE are required. Up to two plain numbers then set LOCKED and HIGHLIGHT, but only before any
  // effect. Groups A and B take three effects each and C takes four. For example,
  // entry:7,100,1,5,0,1,A=2:30,A=3:40 sets LOCKED to 1 and fills group A's first two places with
  // codes 2 and 3 and values 30 and 40.
  const char* form = entry ? "entry:CODE,ID,AMOUNT,ICON,PRICE[,LOCKED[,HIGHLIGHT]][,A=C:V][,B=C:V][,C=C:V]"
                           : "slot:ID,AMOUNT,ICON,PRICE[,LOCKED[,HIGHLIGHT]]";
  std::vector<std::string> f = splitCommas(value);
  const size_t first = entry ? 1 : 0;
  if (f.size() < first + 4) throw ScriptError(lineNo, form);
  ItemSlotSpec s;
  s.id = arg32(f[first], lineNo);
  s.amount = static_cast<int32_t>(number(f[first + 1], lineNo, INT32_MIN, INT32_MAX));
  s.icon = static_cast<int16_t>(number(f[first + 2], lineNo, INT16_MIN, INT16_MAX));
  s.price = static_cast<int32_t>(number(f[first + 3], lineNo, INT32_MIN, INT32_MAX));
  ItemEffectGroup groups[3];
  int used[3] = {0, 0, 0};
  size_t plain = 0;
  for (size_t i = first + 4; i < f.size(); ++i) {
    const std::string& x = f[i];
    // An effect field is a letter, '=', a code, ':' and a value. The slot form refuses effects.
    if (x.size() > 2 && x[1] == '=' && (x[0] == 'A' || x[0] == 'B' || x[0] == 'C')) {
      if (!entry) throw ScriptError(lineNo, form);
      const int g = x[0] - 'A';
      const size_t colon = x.find(':');
      if (colon == std::string::npos || used[g] >= (g == 2 ? 4 : 3)) throw ScriptError(lineNo, form);
      groups[g].code[used[g]] = static_cast<int16_t>(number(x.substr(2, colon - 2), lineNo, INT16_MIN, INT16_MAX));
      groups[g].value[used[g]++] = static_cast<int32_t>(number(x.substr(colon + 1), lineNo, INT32_MIN, INT32_MAX));
    } else if (plain < 2 && used[0] + used[1] + used[2] == 0) {
      (plain++ == 0 ? s.locked : s.highlight) = static_cast<uint8_t>(number(x, lineNo, 0, 255));
    } else {
      throw ScriptError(lineNo, form);
    }
  }
  PayloadItem it;
  if (entry) {
    // CODE is parsed last, after every other field has passed its checks.
    appendItemEntry(it.bytes, u32(f[0], lineNo), s, groups[0], groups[1], groups[2]);
  } else {
    appendItemSlot(it.bytes, s);
  }
  return it;
}

// Reads in 64 KiB chunks. The last, short chunk still counts because gcount is checked after read
// fails. A file is refused as soon as its bytes pass kItemFileMax.
std::vector<uint8_t> fileBytes(const std::string& path, int lineNo) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(lineNo, "cannot read \"" + path + "\"");
  std::vector<uint8_t> out;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    out.insert(out.end(), buf, buf + in.gcount());
    if (out.size() > kItemFileMax) throw ScriptError(lineNo, "\"" + path + "\" is too large");
  }
  return out;
}

// The comma-separated fields of a battle item; count fields exactly, or between min and count.
std::vector<std::string> fields(const std::string& v, size_t min, size_t count, const char* usage, int lineNo) {
  // Splits as splitCommas does. When min equals count, the number of fields must match exactly.
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t comma = v.find(',', from);
    out.push_back(v.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (out.size() < min || out.size() > count) throw ScriptError(lineNo, std::string("usage: ") + usage);
  return out;
}

// Declared here so that battleItem and item can call it. The default for mayBeEmpty is given only
// at the definition below, so these earlier callers pass it themselves.
std::string name(const std::string& t, int lineNo, size_t max, const char* what, bool mayBeEmpty);

// The battle's records: a unit of a battle start (68 bytes), its values (28), a status (12),
// three words, a command (16) and an action's head (24).
bool battleItem(const std::string& kind, const std::string& value, int lineNo, std::vector<uint8_t>& b) {
  auto i32v = [&](const std::string& t) { return static_cast<uint32_t>(number(t, lineNo, INT32_MIN, 0xFFFFFFFFll)); };
  if (kind == "unit") {
    // The unit's 68 bytes are: SLOT, 3 zero bytes, a byte 1, 3 zero bytes, ID, the name
    // zero-padded to 24, HPMAX, HP, MPMAX and MP as 4 bytes each, CLASS, a zero byte, LOOK as 2
    // bytes, TYPE, FLAGS, RANK and 3 zero bytes. FLAGS and RANK are 0 when they are left out.
    const auto f = fields(value, 10, 12, "unit:SLOT,ID,NAME,HPMAX,HP,MPMAX,MP,CLASS,LOOK,TYPE[,FLAGS[,RANK]]", lineNo);
    const std::string unitName = name(f[2], lineNo, 24, "a unit's name", false);
    // SLOT is signed and written as its byte, so -1 gives 0xFF.
    le(b, static_cast<uint64_t>(static_cast<uint8_t>(number(f[0], lineNo, -128, 127))), 1);
    le(b, 0, 3);
    le(b, 1, 1);
    le(b, 0, 3);
    le(b, u32(f[1], lineNo), 4);
    std::vector<uint8_t> n(unitName.begin(), unitName.end());
    n.resize(24, 0);
    b.insert(b.end(), n.begin(), n.end());
    for (int k = 3; k <= 6; ++k) le(b, i32v(f[k]), 4);
    le(b, static_cast<uint64_t>(number(f[7], lineNo, 0, 0xFF)), 1);
    le(b, 0, 1);
    le(b, static_cast<uint64_t>(number(f[8], lineNo, 0, 0xFFFF)), 2);
    le(b, u32(f[9], lineNo), 4);
    le(b, f.size() > 10 ? u32(f[10], lineNo) : 0, 4);
    le(b, f.size() > 11 ? static_cast<uint64_t>(number(f[11], lineNo, 0, 0xFF)) : 0, 1);
    le(b, 0, 3);
  } else if (kind == "values") {
    for (const std::string& x : fields(value, 7, 7, "values:ID,HPMAX,HP,MPMAX,MP,CLASSLOOK,FLAGS", lineNo))
      le(b, i32v(x), 4);
  } else if (kind == "status") {
    for (const std::string& x : fields(value, 3, 3, "status:ID,FLAGS,VALUE", lineNo)) le(b, i32v(x), 4);
  } else if (kind == "rec12") {
    for (const std::string& x : fields(value, 3, 3, "rec12:A,B,C", lineNo)) le(b, i32v(x), 4);
  } else if (kind == "cmd") {
    // The command's 16 bytes are: CODE, 3 zero bytes, ACTOR, TARGET, ARG as 2 bytes, and 2 zero
    // bytes.
    const auto f = fields(value, 4, 4, "cmd:CODE,ACTOR,TARGET,ARG", lineNo);
    le(b, static_cast<uint64_t>(number(f[0], lineNo, 0, 0xFF)), 1);
    le(b, 0, 3);
    le(b, u32(f[1], lineNo), 4);
    le(b, u32(f[2], lineNo), 4);
    le(b, static_cast<uint64_t>(number(f[3], lineNo, 0, 0xFFFF)), 2);
    le(b, 0, 2);
  } else if (kind == "action") {
    // The action head's 24 bytes are: KIND, ACTOR, TARGET and EXTRA as 4 bytes each, N and M
    // packed into one word, and 4 zero bytes. N takes the low byte and M the next, so N 2 with M 3
    // gives 0x0302.
    const auto f = fields(value, 6, 6, "action:KIND,ACTOR,TARGET,EXTRA,N,M", lineNo);
    le(b, static_cast<uint64_t>(number(f[0], lineNo, 0, 0xFF)), 4);
    le(b, u32(f[1], lineNo), 4);
    le(b, u32(f[2], lineNo), 4);
    le(b, static_cast<uint64_t>(number(f[3], lineNo, 0, 0xFF)), 4);
    le(b, static_cast<uint64_t>(number(f[4], lineNo, 0, 0xFF)) | static_cast<uint64_t>(number(f[5], lineNo, 0, 0xFF)) << 8, 4);
    le(b, 0, 4);
  } else {
    return false;
  }
  return true;
}

// The kind is the text before the first colon, and the value keeps any later colons. Numbers are
// written little-endian. str writes its bytes with no length and no terminator, while lstr, lhex
// and lfile put a 4-byte length in front. addr and char carry no bytes, only their kind and, for
// char, the character id.
PayloadItem item(const std::string& t, int lineNo) {
  const size_t colon = t.find(':');
  if (colon == std::string::npos) throw ScriptError(lineNo, "bad payload item \"" + t + "\"");
  const std::string kind = t.substr(0, colon), value = t.substr(colon + 1);
  PayloadItem it;
  if (kind == "u8") {
    le(it.bytes, static_cast<uint64_t>(number(value, lineNo, 0, 0xFF)), 1);
  } else if (kind == "u16") {
    le(it.bytes, static_cast<uint64_t>(number(value, lineNo, 0, 0xFFFF)), 2);
  } else if (kind == "u32") {
    le(it.bytes, u32(value, lineNo), 4);
  } else if (kind == "i32") {
    le(it.bytes, static_cast<uint32_t>(number(value, lineNo, INT32_MIN, INT32_MAX)), 4);
  } else if (kind == "zero") {
    // zero:N writes N zero bytes, with N at most 64 MiB.
    it.bytes.assign(static_cast<size_t>(number(value, lineNo, 0, 64 << 20)), 0);
  } else if (kind == "hex") {
    if (value.size() % 2 != 0) throw ScriptError(lineNo, "odd number of hex digits");
    for (size_t i = 0; i < value.size(); i += 2) {
      int hi = hexDigit(value[i]), lo = hexDigit(value[i + 1]);
      if (hi < 0 || lo < 0) throw ScriptError(lineNo, "bad hex digit");
      it.bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
  } else if (kind == "str") {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') throw ScriptError(lineNo, "str needs quotes");
    const std::string body = unquote(value, lineNo);
    it.bytes.assign(body.begin(), body.end());
  } else if (kind == "slot" || kind == "entry") {
    return itemRecord(kind == "entry", value, lineNo);
  } else if (kind == "line") {
    return lineItem(value, lineNo);
  } else if (kind == "lstr" || kind == "lhex" || kind == "lfile") {
    std::vector<uint8_t> body;
    if (kind == "lstr") {
      // Reuses the str and hex branches for the body, so their checks and errors apply unchanged.
      body = item("str:" + value, lineNo).bytes;
    } else if (kind == "lhex") {
      body = item("hex:" + value, lineNo).bytes;
    } else {
      body = fileBytes(value, lineNo);
    }
    le(it.bytes, body.size(), 4);
    it.bytes.insert(it.bytes.end(), body.begin(), body.end());
  } else if (kind == "addr") {
    if (value == "world")
      it.kind = PayloadItem::AddrWorld;
    else if (value == "chat")
      it.kind = PayloadItem::AddrChat;
    else
      throw ScriptError(lineNo, "addr: takes world or chat");
  } else if (kind == "char") {
    it.kind = PayloadItem::CharRecord;
    it.charId = u32(value, lineNo);
  } else if (!battleItem(kind, value, lineNo, it.bytes)) {
    // Other kinds go to the guild, trade, chat, character, mail and market tables in that order,
    // and the first table that returns a record wins. An invalid_argument from any table becomes a
    // ScriptError on this line.
    std::optional<std::vector<uint8_t>> record;
    const auto num = [lineNo](const std::string& t, int64_t lo, int64_t hi) { return number(t, lineNo, lo, hi); };
    try {
      record = guildItem(kind, value, num);
      if (!record)
        record = tradeItem(kind, value, num, [lineNo](const std::string& x, size_t max) {
          return name(x, lineNo, max, "a pet name", false);
        });
      // Quoted values are unescaped for the tables that take text, and bare values pass unchanged.
      const auto text = [lineNo](const std::string& t) {
        return t.size() >= 2 && t.front() == '"' && t.back() == '"' ? unquote(t, lineNo) : t;
      };
      if (!record) record = chatItem(kind, value, num, text);
      if (!record) record = charItem(kind, value, num, text);
      if (!record) record = mailItem(kind, value, num, text);
      if (!record) record = marketItem(kind, value, num);
    } catch (const std::invalid_argument& e) {
      throw ScriptError(lineNo, e.what());
    }
    if (!record) throw ScriptError(lineNo, "unknown payload item \"" + kind + "\"");
    it.bytes = std::move(*record);
  }
  return it;
}

// A frame is LINK, ID and ARG starting at position at, followed by one payload item for each
// remaining token.
FrameSpec frame(const std::vector<std::string>& t, size_t at, int lineNo) {
  if (t.size() < at + 3) throw ScriptError(lineNo, "a frame needs LINK ID ARG");
  FrameSpec f;
  f.link = link(t[at], lineNo);
  f.id = u32(t[at + 1], lineNo);
  f.arg = arg32(t[at + 2], lineNo);
  if (f.id == 0) throw ScriptError(lineNo, "id 0 is the client's hello");
  for (size_t i = at + 3; i < t.size(); ++i) f.items.push_back(item(t[i], lineNo));
  return f;
}

// A name: a bare word or a quoted text; at most max bytes, never empty unless it is a login field
// ("" "" is the account that the title's road sends without the account screen).
std::string name(const std::string& t, int lineNo, size_t max, const char* what, bool mayBeEmpty = false) {
  // The length limit and the NUL check apply to the unescaped bytes, so a quoted "\x00" is
  // refused.
  std::string v = t.size() >= 2 && t.front() == '"' && t.back() == '"' ? unquote(t, lineNo) : t;
  if ((v.empty() && !mayBeEmpty) || v.size() > max || v.find('\0') != std::string::npos)
    throw ScriptError(lineNo, std::string(what) + " must be " + (mayBeEmpty ? "0" : "1") + " to " +
                                  std::to_string(max) + " bytes");
  return v;
}

// world npc ID NAME LOOK X Y [dir=D] [mode=M] [title=T] | world player ID NAME LOOK X Y [class=C]
// [status=HEX] [title=T]
WorldSceneChar sceneChar(const World& w, const std::vector<std::string>& t, int lineNo) {
  // The npc and player forms share ID NAME LOOK X Y. dir, mode and shop are accepted only for an
  // npc, class and status only for a player, and title for both. mode defaults to 0 for an npc and
  // 1 for a player.
  WorldSceneChar c;
  c.npc = t[1] == "npc";
  const char* usage = c.npc ? "world npc ID NAME LOOK X Y [dir=D] [mode=M] [title=T] [shop=N]"
                            : "world player ID NAME LOOK X Y [class=C] [status=HEX] [title=T]";
  if (t.size() < 7) throw ScriptError(lineNo, usage);
  c.id = u32(t[2], lineNo);
  c.name = name(t[3], lineNo, kWorldSceneCharNameMax, "a scene character's name");
  c.look = static_cast<int32_t>(number(t[4], lineNo, INT32_MIN, INT32_MAX));
  c.x = static_cast<uint16_t>(number(t[5], lineNo, 0, 0xFFFF));
  c.y = static_cast<uint16_t>(number(t[6], lineNo, 0, 0xFFFF));
  c.mode = c.npc ? 0 : 1;
  for (size_t i = 7; i < t.size(); ++i) {
    std::string v;
    if (c.npc && option(t[i], "dir", v)) {
      c.direction = static_cast<int8_t>(number(v, lineNo, INT8_MIN, INT8_MAX));
    } else if (c.npc && option(t[i], "mode", v)) {
      c.mode = static_cast<int8_t>(number(v, lineNo, INT8_MIN, INT8_MAX));
    } else if (c.npc && option(t[i], "shop", v)) {
      c.shop = static_cast<int32_t>(number(v, lineNo, 1, INT32_MAX));
    } else if (option(t[i], "title", v)) {
      c.title = name(v, lineNo, kWorldSceneCharTitleMax, "a title");
    } else if (!c.npc && option(t[i], "class", v)) {
      c.classByte = static_cast<int8_t>(number(v, lineNo, INT8_MIN, INT8_MAX));
    } else if (!c.npc && option(t[i], "status", v)) {
      // STATUS is hex without a prefix: status=ff gives 255, while status=0xff is parsed as
      // "0x0xff" and refused.
      c.status = static_cast<uint32_t>(number("0x" + v, lineNo, 0, 0xFFFFFFFFll));
    } else {
      throw ScriptError(lineNo, "unexpected \"" + t[i] + "\"; " + usage);
    }
  }
  // Only earlier lines are checked, because the caller pushes this character after it returns.
  for (const WorldSceneChar& o : w.sceneChars)
    if (o.id == c.id) throw ScriptError(lineNo, "scene character id " + std::to_string(c.id) + " declared twice");
  return c;
}

// world items FILE | world gold ID POCKET BANK | world bag ID CODE ITEM AMOUNT [locked] |
// world shop N ITEM:PRICE ...
void itemsLine(WorldItems& w, const std::vector<std::string>& t, int lineNo) {
  // Called only for items, gold, bag and shop, so the last branch handles shop.
  const std::string& what = t[1];
  if (what == "items") {
    if (t.size() != 3) throw ScriptError(lineNo, "world items FILE");
    const std::vector<uint8_t> text = fileBytes(t[2], lineNo);
    try {
      // Only each manifest item's id and icon are kept, for WorldItems::icon.
      for (const itemwrite::ItemSpec& it : itemwrite::parseManifest(std::string(text.begin(), text.end())).items)
        w.icons.emplace_back(it.id, it.icon);
    } catch (const itemwrite::ManifestError& e) {
      throw ScriptError(lineNo, t[2] + ": " + e.what());
    }
  } else if (what == "gold") {
    if (t.size() != 5) throw ScriptError(lineNo, "world gold ID POCKET BANK");
    // POCKET and BANK must not be negative.
    w.gold.push_back({u32(t[2], lineNo), static_cast<int32_t>(number(t[3], lineNo, 0, INT32_MAX)),
                      static_cast<int32_t>(number(t[4], lineNo, 0, INT32_MAX))});
  } else if (what == "bag") {
    // Takes six tokens, or seven when the last is the literal locked. CODE is a bag place from 0
    // to 95, and AMOUNT is at least 1.
    if (t.size() != 6 && !(t.size() == 7 && t[6] == "locked"))
      throw ScriptError(lineNo, "world bag ID CODE ITEM AMOUNT [locked]");
    WorldBagItem b{u32(t[2], lineNo), static_cast<uint32_t>(number(t[3], lineNo, 0, 95)), u32(t[4], lineNo),
                   static_cast<int32_t>(number(t[5], lineNo, 1, INT32_MAX)), t.size() == 7};
    // A character can hold one item per place.
    for (const WorldBagItem& o : w.bag)
      if (o.character == b.character && o.code == b.code) throw ScriptError(lineNo, "bag place declared twice");
    w.bag.push_back(b);
  } else {
    // 4 to 27 tokens leave room for 1 to 24 goods after N.
    if (t.size() < 4 || t.size() > 27) throw ScriptError(lineNo, "world shop N ITEM:PRICE ... (1 to 24 goods)");
    WorldShop shop;
    shop.number = static_cast<int32_t>(number(t[2], lineNo, 1, INT32_MAX));
    if (w.shop(shop.number)) throw ScriptError(lineNo, "shop " + t[2] + " declared twice");
    for (size_t i = 3; i < t.size(); ++i) {
      const size_t colon = t[i].find(':');
      if (colon == std::string::npos) throw ScriptError(lineNo, "world shop N ITEM:PRICE ...");
      shop.goods.emplace_back(u32(t[i].substr(0, colon), lineNo),
                              static_cast<int32_t>(number(t[i].substr(colon + 1), lineNo, 0, INT32_MAX)));
    }
    w.shops.push_back(std::move(shop));
  }
}

// The market, mall and gear lines; false when t names none of them.
bool marketLineOf(World& w, const std::vector<std::string>& t, int lineNo) {
  try {
    return marketLine(w.market, t, [lineNo](const std::string& s, int64_t lo, int64_t hi) {
      return number(s, lineNo, lo, hi);
    });
  } catch (const std::invalid_argument& e) {
    throw ScriptError(lineNo, e.what());
  }
}

// The mission and server switch windows' declarations: line loads, the switch reply, quests.
void windowsLine(World& w, const std::vector<std::string>& t, int lineNo) {
  // Called only for line, line-switch-reply and quest. Line loads are appended without a duplicate
  // check, and a later line-switch-reply replaces an earlier one.
  const std::string& what = t[1];
  if (what == "line") {
    if (t.size() != 4) throw ScriptError(lineNo, "world line ID LOAD");
    w.lineLoads.push_back({static_cast<int32_t>(number(t[2], lineNo, INT32_MIN, INT32_MAX)),
                           static_cast<int16_t>(number(t[3], lineNo, INT16_MIN, INT16_MAX))});
  } else if (what == "line-switch-reply") {
    if (t.size() != 3) throw ScriptError(lineNo, "world line-switch-reply N");
    w.lineSwitchReply = static_cast<int32_t>(number(t[2], lineNo, INT32_MIN, INT32_MAX));
  } else {
    if (t.size() < 4 || t.size() > 7) throw ScriptError(lineNo, "world quest ID TEXT [KIND,ITEM,AMOUNT ...] (3 at most)");
    World::Quest q;
    q.id = u32(t[2], lineNo);
    // The text may be empty and holds at most 121 bytes, so its length plus the NUL fits the
    // single length byte the quest responder writes.
    q.text = name(t[3], lineNo, 121, "a quest text", true);
    // Each KIND,ITEM,AMOUNT triple fills the next three progress values: the first after TEXT
    // fills 0 to 2, the second 3 to 5 and the third 6 to 8.
    for (size_t i = 4; i < t.size(); ++i) {
      const auto f = fields(t[i], 3, 3, "KIND,ITEM,AMOUNT", lineNo);
      for (size_t k = 0; k < 3; ++k)
        q.progress[3 * (i - 4) + k] = static_cast<uint32_t>(number(f[k], lineNo, INT32_MIN, 0xFFFFFFFFll));
    }
    w.quests.push_back(std::move(q));
  }
}

void worldLine(World& w, const std::vector<std::string>& t, int lineNo) {
  // Dispatches on the second token. Each declaration fills the world model and adds no step.
  if (t.size() < 2) throw ScriptError(lineNo, "world account|character|scene|battle-resume|walk-echo ...");
  const std::string& what = t[1];
  if (what == "account") {
    if (t.size() < 4) throw ScriptError(lineNo, "world account NAME PASSWORD [result=N] [queue=SECONDS,POSITION]");
    WorldAccount a;
    // Account names and passwords may be empty, and each name may be declared only once.
    a.name = name(t[2], lineNo, kWorldLoginFieldMax, "an account name", true);
    a.password = name(t[3], lineNo, kWorldLoginFieldMax, "a password", true);
    if (w.account(a.name)) throw ScriptError(lineNo, "account \"" + a.name + "\" declared twice");
    for (size_t i = 4; i < t.size(); ++i) {
      std::string v;
      if (option(t[i], "result", v)) {
        a.result = static_cast<int32_t>(number(v, lineNo, INT32_MIN, INT32_MAX));
      } else if (option(t[i], "queue", v)) {
        const size_t comma = v.find(',');
        if (comma == std::string::npos) throw ScriptError(lineNo, "queue=SECONDS,POSITION");
        // The queue waits 0 to 3600 seconds at a position from 0 to 1000000.
        a.queueSeconds = static_cast<uint32_t>(number(v.substr(0, comma), lineNo, 0, 3600));
        a.queuePosition = static_cast<uint32_t>(number(v.substr(comma + 1), lineNo, 0, 1000000));
      } else {
        throw ScriptError(lineNo, "unexpected \"" + t[i] + "\"");
      }
    }
    w.accounts.push_back(std::move(a));
  } else if (what == "character") {
    if (t.size() != 9) throw ScriptError(lineNo, "world character ACCOUNT ID NAME RACE LOOK REBIRTH LEVEL");
    WorldCharacter c;
    c.account = name(t[2], lineNo, kWorldLoginFieldMax, "an account name", true);
    // The account must be declared on an earlier line.
    if (!w.account(c.account)) throw ScriptError(lineNo, "character of an undeclared account \"" + c.account + "\"");
    c.id = u32(t[3], lineNo);
    c.name = name(t[4], lineNo, kWorldNameMax, "a character name");
    c.race = static_cast<uint8_t>(number(t[5], lineNo, 0, 255));
    c.look = static_cast<int16_t>(number(t[6], lineNo, INT16_MIN, INT16_MAX));
    c.rebirth = static_cast<int16_t>(number(t[7], lineNo, INT16_MIN, INT16_MAX));
    c.level = static_cast<int16_t>(number(t[8], lineNo, INT16_MIN, INT16_MAX));
    for (const WorldCharacter& o : w.characters)
      if (o.id == c.id) throw ScriptError(lineNo, "character id " + std::to_string(c.id) + " declared twice");
    w.characters.push_back(std::move(c));
  } else if (what == "scene") {
    if (t.size() < 6 || t.size() > 9)
      throw ScriptError(lineNo, "world scene MAP NAME X Y [music=N] [battle-music=N] [weather=HEX]");
    // Only one scene is allowed. weather, like status, is hex without a prefix.
    if (w.hasScene) throw ScriptError(lineNo, "one world scene only");
    WorldScene sc;
    sc.map = static_cast<int32_t>(number(t[2], lineNo, INT32_MIN, INT32_MAX));
    sc.name = name(t[3], lineNo, kWorldSceneNameMax, "a scene name");
    sc.x = static_cast<uint16_t>(number(t[4], lineNo, 0, 0xFFFF));
    sc.y = static_cast<uint16_t>(number(t[5], lineNo, 0, 0xFFFF));
    for (size_t i = 6; i < t.size(); ++i) {
      std::string v;
      if (option(t[i], "music", v)) {
        sc.music = static_cast<int32_t>(number(v, lineNo, INT32_MIN, INT32_MAX));
      } else if (option(t[i], "battle-music", v)) {
        sc.battleMusic = static_cast<int32_t>(number(v, lineNo, INT32_MIN, INT32_MAX));
      } else if (option(t[i], "weather", v)) {
        sc.weather = static_cast<uint32_t>(number("0x" + v, lineNo, 0, 0xFFFFFFFFll));
      } else {
        throw ScriptError(lineNo, "unexpected \"" + t[i] + "\"");
      }
    }
    w.scene = std::move(sc);
    w.hasScene = true;
  } else if (what == "npc" || what == "player") {
    w.sceneChars.push_back(sceneChar(w, t, lineNo));
  } else if (what == "battle-resume") {
    if (t.size() != 3) throw ScriptError(lineNo, "world battle-resume MS|never");
    if (w.battleResume) throw ScriptError(lineNo, "one world battle-resume only");
    w.battleResume = true;
    // never sets the flag but leaves battleResumeMs as it was. A time runs from 0 to 600000 ms.
    if (t[2] != "never") w.battleResumeMs = static_cast<uint32_t>(number(t[2], lineNo, 0, 600000));
  } else if (what == "items" || what == "gold" || what == "bag" || what == "shop") {
    itemsLine(w.items, t, lineNo);
  } else if (what == "mail" || what == "envelope" || what == "reply") {
    try {
      mailWorldLine(
          w.mail, t, [lineNo](const std::string& v, int64_t lo, int64_t hi) { return number(v, lineNo, lo, hi); },
          [lineNo](const std::string& v) {
            return v.size() >= 2 && v.front() == '"' && v.back() == '"' ? unquote(v, lineNo) : v;
          });
    } catch (const std::invalid_argument& e) {
      throw ScriptError(lineNo, e.what());
    }
  } else if (what == "walk-echo") {
    if (t.size() != 3) throw ScriptError(lineNo, "world walk-echo MS");
    // A later walk-echo replaces an earlier one. The range is 0 to 600000 ms.
    w.walkEchoMs = static_cast<uint32_t>(number(t[2], lineNo, 0, 600000));
  } else if (what == "trade" || what == "give" || what == "stall") {
    try {
      tradeWorldLine(w.trades, t, [lineNo](const std::string& x, int64_t lo, int64_t hi) { return number(x, lineNo, lo, hi); },
                     [lineNo](const std::string& x, size_t max) { return name(x, lineNo, max, "a stall name", false); });
    } catch (const std::invalid_argument& e) {
      throw ScriptError(lineNo, e.what());
    }
  } else if (what == "guilds") {
    if (t.size() != 3) throw ScriptError(lineNo, "world guilds N");
    w.guilds = static_cast<uint32_t>(number(t[2], lineNo, 0, 0xFFFF));
  } else if (what == "line" || what == "line-switch-reply" || what == "quest") {
    windowsLine(w, t, lineNo);
  } else if (marketLineOf(w, t, lineNo)) {
  } else {
    // Reached only when marketLineOf did not take the line either.
    throw ScriptError(lineNo,
                      "world account, character, scene, npc, player, battle-resume, walk-echo, guilds, line, "
                      "line-switch-reply, quest, items, gold, bag, shop, ingots, market, order, mall, gear-result, "
                      "mail, envelope or reply, not \"" + what + "\"");
  }
}

// The gateway's steps: expect gateway connect [within MS], send gateway reply|raw ITEM ...,
// close gateway.
void gatewayStep(Step& st, const std::vector<std::string>& t, int lineNo) {
  // The step and its frame are both on the gateway link. expect takes exactly three tokens, or
  // five with within MS. send reply may carry no items, but send raw needs at least one. Of the
  // addresses, only addr:world is allowed.
  st.link = st.frame.link = Link::Gateway;
  const std::string& verb = t[0];
  if (verb == "expect") {
    if (t.size() < 3 || t[2] != "connect") throw ScriptError(lineNo, "expect gateway connect [within MS]");
    st.kind = Step::ExpectConnect;
    if (t.size() == 5 && t[3] == "within")
      st.withinMs = u32(t[4], lineNo);
    else if (t.size() != 3)
      throw ScriptError(lineNo, "expect gateway connect [within MS]");
  } else if (verb == "send") {
    if (t.size() < 3 || (t[2] != "reply" && t[2] != "raw")) throw ScriptError(lineNo, "send gateway reply|raw ITEM ...");
    st.kind = t[2] == "reply" ? Step::GatewayReply : Step::GatewayRaw;
    if (st.kind == Step::GatewayRaw && t.size() < 4) throw ScriptError(lineNo, "send gateway raw ITEM ...");
    for (size_t i = 3; i < t.size(); ++i) {
      PayloadItem it = item(t[i], lineNo);
      if (it.kind == PayloadItem::AddrChat) throw ScriptError(lineNo, "the gateway has no chat address");
      st.frame.items.push_back(std::move(it));
    }
  } else if (verb == "close") {
    if (t.size() != 2) throw ScriptError(lineNo, "close gateway");
    st.kind = Step::Close;
  } else {
    throw ScriptError(lineNo, "the gateway takes expect, send and close, not \"" + verb + "\"");
  }
}

}  // namespace

// The message starts with the line number, and the number is also kept in line.
ScriptError::ScriptError(int lineNo, const std::string& what)
    : std::runtime_error("line " + std::to_string(lineNo) + ": " + what), line(lineNo) {}

// Values outside the three links give "?".
const char* linkName(Link l) {
  switch (l) {
    case Link::World: return "world";
    case Link::Chat: return "chat";
    case Link::Gateway: return "gateway";
  }
  return "?";
}

// The first matching id wins. An item the manifest did not list gives icon 0.
int16_t WorldItems::icon(uint32_t item) const {
  for (const auto& [id, icon] : icons)
    if (id == item) return icon;
  return 0;
}

// Returns nullptr when no shop has that number, which itemsLine uses to refuse duplicates.
const WorldShop* WorldItems::shop(int32_t number) const {
  for (const WorldShop& s : shops)
    if (s.number == number) return &s;
  return nullptr;
}

const WorldAccount* World::account(std::string_view name) const {
  for (const WorldAccount& a : accounts)
    if (a.name == name) return &a;
  return nullptr;
}

// Reads the text line by line. Lines that give no tokens are skipped, and world lines only fill
// s.world. Every other line becomes one Step that carries its line number. A second token of
// gateway sends any verb to gatewayStep before the verbs below are checked.
Script Script::parse(std::string_view text) {
  Script s;
  plat::TextLines lines(text);
  std::string_view line;
  while (lines.next(line)) {
    const int lineNo = static_cast<int>(lines.number());
    std::vector<std::string> t = tokens(line, lineNo);
    if (t.empty()) continue;
    Step st;
    st.line = lineNo;
    const std::string& verb = t[0];
    if (verb == "world") {
      worldLine(s.world, t, lineNo);
      continue;
    }
    if (t.size() >= 2 && t[1] == "gateway") {
      gatewayStep(st, t, lineNo);
      s.usesGateway = true;
      s.steps.push_back(std::move(st));
      continue;
    }
    if (verb == "expect") {
      if (t.size() < 3) throw ScriptError(lineNo, "expect needs LINK and ID or hello");
      st.link = link(t[1], lineNo);
      // Position 3 may hold ARG unless it is a keyword. any leaves arg at its default.
      size_t i = 3;
      if (t[2] == "hello") {
        st.kind = Step::ExpectHello;
      } else {
        st.kind = Step::Expect;
        st.id = u32(t[2], lineNo);
      }
      if (i < t.size() && t[i] != "within" && t[i] != "is" && t[i].rfind("len=", 0) != 0) {
        if (t[i] != "any") st.arg = arg32(t[i], lineNo);
        ++i;
      }
      // len= and is apply only to a numbered expect, not to hello. is takes every remaining token
      // as a byte item, so it must come last. For example, expect world 0x10 any within 500 is
      // u32:1 sets withinMs to 500 and the wanted payload to four bytes.
      for (; i < t.size(); ++i) {
        if (t[i].rfind("len=", 0) == 0 && st.kind == Step::Expect) {
          st.length = u32(t[i].substr(4), lineNo);
        } else if (t[i] == "within" && i + 1 < t.size()) {
          st.withinMs = u32(t[++i], lineNo);
        } else if (t[i] == "is" && st.kind == Step::Expect && i + 1 < t.size()) {
          std::vector<uint8_t> want;
          for (++i; i < t.size(); ++i) {
            const PayloadItem it = item(t[i], lineNo);
            // Only byte items are allowed, so addr, char and line items are refused.
            if (it.kind != PayloadItem::Bytes) throw ScriptError(lineNo, "is takes byte items only");
            want.insert(want.end(), it.bytes.begin(), it.bytes.end());
          }
          st.payload = std::move(want);
        } else {
          throw ScriptError(lineNo, "unexpected \"" + t[i] + "\"");
        }
      }
    } else if (verb == "send") {
      st.kind = Step::Send;
      st.frame = frame(t, 1, lineNo);
      st.link = st.frame.link;
    } else if (verb == "raw") {
      // raw takes a link and at least one item, with no id or argument.
      if (t.size() < 3) throw ScriptError(lineNo, "raw LINK ITEM [ITEM ...]");
      st.kind = Step::Raw;
      st.link = st.frame.link = link(t[1], lineNo);
      for (size_t i = 2; i < t.size(); ++i) st.frame.items.push_back(item(t[i], lineNo));
    } else if (verb == "on") {
      // on LINK ID names the incoming frame, and reply LINK ID ARG names the one sent back, so the
      // reply frame starts at position 4.
      if (t.size() < 4 || t[3] != "reply") throw ScriptError(lineNo, "on LINK ID reply LINK ID ARG [ITEM ...]");
      st.kind = Step::On;
      st.link = link(t[1], lineNo);
      st.id = u32(t[2], lineNo);
      st.frame = frame(t, 4, lineNo);
    } else if (verb == "wait") {
      if (t.size() != 2) throw ScriptError(lineNo, "wait MS");
      st.kind = Step::Wait;
      st.waitMs = u32(t[1], lineNo);
    } else if (verb == "close") {
      if (t.size() != 2) throw ScriptError(lineNo, "close LINK");
      st.kind = Step::Close;
      st.link = link(t[1], lineNo);
    } else if (verb == "end") {
      // end takes no arguments.
      if (t.size() != 1) throw ScriptError(lineNo, "end takes nothing");
      st.kind = Step::End;
    } else {
      throw ScriptError(lineNo, "unknown step \"" + verb + "\"");
    }
    s.steps.push_back(std::move(st));
  }
  return s;
}

}  // namespace testserver
