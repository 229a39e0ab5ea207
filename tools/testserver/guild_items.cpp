#include "tools/testserver/guild_items.h"

#include <cstring>
#include <stdexcept>

#include "social/guild/guild_records.h"
#include "tools/testserver/script_words.h"

namespace testserver {

namespace {

// At most max fields; the last takes the rest (commas included).
std::vector<std::string> fieldsOf(const std::string& value, size_t max) {
  std::vector<std::string> out;
  size_t start = 0;
  while (out.size() + 1 < max) {
    const size_t comma = value.find(',', start);
    if (comma == std::string::npos) break;
    out.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
  out.push_back(value.substr(start));
  return out;
}

// A name as written, or the text between its quotes (which may hold blanks).
template <size_t N>
void text(char (&field)[N], std::string s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  std::memset(field, 0, N);
  std::memcpy(field, s.data(), std::min(s.size(), N - 1));
}

}  // namespace

std::optional<std::vector<uint8_t>> guildItem(const std::string& kind, const std::string& value,
                                              const GuildNumber& number) {
  // Exactly n fields, else the item's form as the complaint.
  auto fields = [&](size_t n, const char* form) {
    std::vector<std::string> f = fieldsOf(value, n);
    if (f.size() != n) throw std::invalid_argument(form);
    return f;
  };
  auto u8 = [&](const std::string& t) { return static_cast<uint8_t>(number(t, 0, 0xFF)); };
  auto u32 = [&](const std::string& t) { return static_cast<uint32_t>(number(t, INT32_MIN, 0xFFFFFFFFll)); };
  auto i32 = [&](const std::string& t) { return static_cast<int32_t>(u32(t)); };
  if (kind == "ginfo") {
    const auto f = fields(10, "ginfo:A1,FUND,COUNT,A4,A5,LEVEL,NAME1,NAME2,NAME3,NOTICE");
    GUILD_INFO g{};
    g.amount1 = u32(f[0]);
    g.fund = i32(f[1]);
    g.member_count = u32(f[2]);
    g.amount4 = u32(f[3]);
    g.amount5 = u32(f[4]);
    g.level = u8(f[5]);
    text(g.name1, f[6]);
    text(g.name2, f[7]);
    text(g.name3, f[8]);
    text(g.notice, f[9]);
    return recordBytes(g, GUILD_INFO_WALK);
  }
  if (kind == "gmember") {
    const auto f = fields(4, "gmember:ID,NAME,POS,ONLINE");
    GUILD_MEMBER m{};
    m.id = u32(f[0]);
    text(m.name, f[1]);
    m.position = u8(f[2]);
    m.online = u8(f[3]);
    return recordBytes(m, GUILD_MEMBER_WALK);
  }
  if (kind == "gapplicant" || kind == "gleft") {
    const auto f = fields(2, "gapplicant:ID,NAME");
    GUILD_APPLICANT a{};
    a.id = u32(f[0]);
    text(a.name, f[1]);
    return recordBytes(a, GUILD_APPLICANT_WALK);
  }
  if (kind == "gdetail") {
    const auto f = fields(8, "gdetail:ID,NAME,A,B,RACE,NUM,POS,ONLINE");
    GUILD_MEMBER_DETAIL d{};
    d.id = u32(f[0]);
    text(d.name, f[1]);
    d.a = u8(f[2]);
    d.b = u8(f[3]);
    d.race = u8(f[4]);
    d.number = i32(f[5]);
    d.position = u8(f[6]);
    d.online = u8(f[7]);
    return recordBytes(d, GUILD_MEMBER_DETAIL_WALK);
  }
  if (kind == "gcard") {
    const auto f = fields(9, "gcard:BASE,NAME,A,B,ID,RACE,N1,N2,TIME");
    GUILD_CARD c{};
    c.picture_base = i32(f[0]);
    text(c.name, f[1]);
    c.a = u8(f[2]);
    c.b = u8(f[3]);
    c.id = u32(f[4]);
    c.race = u8(f[5]);
    c.number1 = i32(f[6]);
    c.number2 = i32(f[7]);
    c.time = u32(f[8]);
    return recordBytes(c, GUILD_CARD_WALK);
  }
  if (kind == "glist") {
    const auto f = fields(5, "glist:ID,NAME,NAME2,NUM,KEY");
    GUILD_LIST_ENTRY e{};
    e.id = u32(f[0]);
    text(e.name, f[1]);
    text(e.name2, f[2]);
    e.number = u8(f[3]);
    e.key = i32(f[4]);
    return recordBytes(e, GUILD_LIST_ENTRY_WALK);
  }
  return std::nullopt;
}

}  // namespace testserver
