/*
 * Parses the scripted second player's `world trade`, `world give` and `world stall` lines into
 * WorldTrades, and builds the byte records (trade offer, stall row, pet details) that scripts name
 * as payload items. Range checks and name handling go through the caller's number and name
 * callbacks, so each parse step states only its bounds. A malformed line or item throws
 * std::invalid_argument carrying the expected form. The lookups return the first entry whose id
 * matches.
 */
#include "tools/testserver/trade_items.h"

#include <cstring>
#include <stdexcept>

#include "plat/bytes.h"
#include "tools/testserver/script_words.h"

namespace testserver {

namespace {

constexpr const char* kTradeForm = "world trade ID offer=CODE:AMOUNT[,CODE:AMOUNT...] [gold=N] [confirm]";
constexpr const char* kGiveForm = "world give ID accept|refuse";
constexpr const char* kStallForm = "world stall ID \"NAME\" item=CODE:PRICE:UNITS ... pet=LOOK:PRICE ...";

std::vector<uint8_t> bytesOf(const plat::ByteWriter& w) { return std::vector<uint8_t>(w.data().begin(), w.data().end()); }

}  // namespace

const WorldTrade* WorldTrades::trade(uint32_t trader) const {
  for (const WorldTrade& t : trades)
    if (t.trader == trader) return &t;
  // Only the trade lookup has a fallback: asking for trader 0 with no exact match returns the
  // first trade. With trades for ids 7 and 9, trade(0) gives the id-7 entry, while trade(5) gives
  // nullptr.
  return trades.empty() || trader != 0 ? nullptr : &trades.front();
}
const WorldGive* WorldTrades::give(uint32_t character) const {
  for (const WorldGive& g : gives)
    if (g.character == character) return &g;
  return nullptr;
}
const WorldStall* WorldTrades::stall(uint32_t owner) const {
  for (const WorldStall& s : stalls)
    if (s.owner == owner) return &s;
  return nullptr;
}

bool tradeWorldLine(WorldTrades& w, const std::vector<std::string>& t, const TradeNumber& number,
                    const TradeName& name) {
  const std::string& what = t[1];
  // Ids and prices may take the whole unsigned 32-bit range.
  auto u32 = [&](const std::string& s) { return static_cast<uint32_t>(number(s, 0, 0xFFFFFFFFll)); };
  if (what == "trade") {
    if (t.size() < 4) throw std::invalid_argument(kTradeForm);
    WorldTrade trade;
    trade.trader = u32(t[2]);
    for (size_t i = 3; i < t.size(); ++i) {
      std::string v;
      if (option(t[i], "offer", v)) {
        for (const std::string& pair : split(v, ',')) {
          const auto f = split(pair, ':');
          // The size check runs before each append and counts pairs from every offer= option on
          // the line, so a fourth pair throws even when it comes in a second offer=.
          if (f.size() != 2 || trade.offer.size() == 3) throw std::invalid_argument(kTradeForm);
          // Bag codes are 0 to 95 and an offered amount is at least 1.
          trade.offer.emplace_back(static_cast<uint32_t>(number(f[0], 0, 95)),
                                   static_cast<int32_t>(number(f[1], 1, INT32_MAX)));
        }
      } else if (option(t[i], "gold", v)) {
        trade.gold = static_cast<int32_t>(number(v, 0, INT32_MAX));
      } else if (t[i] == "confirm") {
        trade.confirm = true;
      } else {
        throw std::invalid_argument(kTradeForm);
      }
    }
    w.trades.push_back(std::move(trade));
    return true;
  }
  if (what == "give") {
    // The line must be exactly `world give ID accept|refuse`; anything after the verb is an error.
    if (t.size() != 4 || (t[3] != "accept" && t[3] != "refuse")) throw std::invalid_argument(kGiveForm);
    w.gives.push_back({u32(t[2]), t[3] == "accept"});
    return true;
  }
  if (what == "stall") {
    if (t.size() < 5) throw std::invalid_argument(kStallForm);
    WorldStall s;
    s.owner = u32(t[2]);
    // The name callback holds the stall name to 15 bytes, matching WorldStall::name.
    s.name = name(t[3], 15);
    for (size_t i = 4; i < t.size(); ++i) {
      std::string v;
      if (option(t[i], "item", v)) {
        const auto f = split(v, ':');
        // At most 24 item rows; a row's units are 1 to 255.
        if (f.size() != 3 || s.items.size() == 24) throw std::invalid_argument(kStallForm);
        s.items.push_back({static_cast<uint32_t>(number(f[0], 0, 95)), u32(f[1]),
                           static_cast<uint8_t>(number(f[2], 1, 255))});
      } else if (option(t[i], "pet", v)) {
        const auto f = split(v, ':');
        // At most 14 pets, each look 0 to 9999.
        if (f.size() != 2 || s.pets.size() == 14) throw std::invalid_argument(kStallForm);
        s.pets.emplace_back(static_cast<int32_t>(number(f[0], 0, 9999)), u32(f[1]));
      } else {
        throw std::invalid_argument(kStallForm);
      }
    }
    w.stalls.push_back(std::move(s));
    return true;
  }
  // False, not a throw, so the caller can try its other `world` line kinds.
  return false;
}

// Seven i32 in a row, three codes, three amounts, gold: 7 × 4 = 28 bytes, kOfferSize.
std::vector<uint8_t> offerRecord(const int32_t (&codes)[3], const int32_t (&amounts)[3], int32_t gold) {
  plat::ByteWriter w;
  for (int32_t c : codes) w.i32(c);
  for (int32_t a : amounts) w.i32(a);
  w.i32(gold);
  return bytesOf(w);
}

// 4 + 4 + 4 + 1 + 3 zero bytes = 16 bytes, kStallRowSize.
std::vector<uint8_t> stallRowRecord(uint32_t goods, uint32_t picture, uint32_t price, uint8_t units) {
  plat::ByteWriter w;
  w.u32(goods);
  w.u32(picture);
  w.u32(price);
  w.u8(units);
  w.zeros(3);
  return bytesOf(w);
}

std::optional<std::vector<uint8_t>> tradeItem(const std::string& kind, const std::string& value,
                                              const TradeNumber& number, const TradeName& name) {
  const auto f = split(value, ',');
  // Unlike the world lines, payload items accept any signed 32-bit value, so a script can send
  // codes or amounts the world lines would refuse.
  auto i32 = [&](const std::string& s) { return static_cast<int32_t>(number(s, INT32_MIN, INT32_MAX)); };
  auto u32 = [&](const std::string& s) { return static_cast<uint32_t>(number(s, 0, 0xFFFFFFFFll)); };
  if (kind == "offer") {
    if (f.size() != 7) throw std::invalid_argument("offer:C1,C2,C3,A1,A2,A3,GOLD");
    const int32_t codes[3] = {i32(f[0]), i32(f[1]), i32(f[2])};
    const int32_t amounts[3] = {i32(f[3]), i32(f[4]), i32(f[5])};
    return offerRecord(codes, amounts, i32(f[6]));
  }
  if (kind == "stallrow") {
    if (f.size() != 4) throw std::invalid_argument("stallrow:GOODS,PICTURE,PRICE,UNITS");
    // Units may be 0 here, though a world stall line needs at least 1.
    return stallRowRecord(u32(f[0]), u32(f[1]), u32(f[2]), static_cast<uint8_t>(number(f[3], 0, 255)));
  }
  if (kind == "petinfo") {
    if (f.size() != 13)
      throw std::invalid_argument("petinfo:NAME,LEVEL,REBIRTH,SPEED,HP,HPMAX,MP,MPMAX,ATTACK,GROWTH,EYE,BONE,CRYSTAL");
    // name[15], level, rebirth, a byte, speed (u16), HP, HP max, MP, MP max, the attack power's
    // 23 bits, the growth (float), eye, bone, crystal (u16 each), 6 bytes, the bonus block.
    plat::ByteWriter w;
    const std::string n = name(f[0], 15);
    uint8_t field[15] = {};
    // The zeroed field gets a NUL after shorter names; a 15-byte name fills it with none.
    std::memcpy(field, n.data(), n.size());
    w.bytes(field, sizeof field);
    w.u8(static_cast<uint8_t>(number(f[1], 0, 255)));
    w.u8(static_cast<uint8_t>(number(f[2], 0, 255)));
    w.u8(0);
    w.u16(static_cast<uint16_t>(number(f[3], 0, 0xFFFF)));
    // After 15 + 1 + 1 + 1 + 2 = 20 bytes come HP, HP max, MP and MP max, ending at offset 36.
    for (size_t k : {4u, 5u, 6u, 7u}) w.i32(i32(f[k]));
    // Only the low 23 bits are kept: 0x00800001 is sent as 1.
    w.u32(u32(f[8]) & 0x7FFFFFu);
    // The growth bypasses the number callback; std::stod throws its own invalid_argument or
    // out_of_range on bad text, and the float's raw bits are written.
    const float growth = static_cast<float>(std::stod(f[9]));
    uint32_t bits;
    std::memcpy(&bits, &growth, 4);
    w.u32(bits);
    for (size_t k : {10u, 11u, 12u}) w.u16(static_cast<uint16_t>(number(f[k], 0, 0xFFFF)));
    // 50 bytes are written by here, so 66 zero bytes pad to 116 and form the bonus block.
    w.zeros(kPetInfoSize - w.size());
    return bytesOf(w);
  }
  return std::nullopt;
}

}  // namespace testserver
