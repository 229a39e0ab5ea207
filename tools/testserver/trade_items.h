// The scripted second player's declarations and the trade and stall records as payload items:
//   world trade ID offer=CODE:AMOUNT[,CODE:AMOUNT...] [gold=N] [confirm]
//   world give ID accept|refuse
//   world stall ID "NAME" item=CODE:PRICE:UNITS ... pet=LOOK:PRICE ...
//   offer:C1,C2,C3,A1,A2,A3,GOLD     28 bytes, the trade offer of 0x80004 and 0x80005
//   stallrow:GOODS,PICTURE,PRICE,UNITS  16 bytes, a row of 0x120004
//   petinfo:NAME,LEVEL,REBIRTH,SPEED,HP,HPMAX,MP,MPMAX,ATTACK,GROWTH,EYE,BONE,CRYSTAL
//                                    116 bytes, a pet's details (the bonus block zero)
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

struct WorldTrade {
  uint32_t trader = 0;
  std::vector<std::pair<uint32_t, int32_t>> offer;  // his bag codes and amounts, at most 3
  int32_t gold = 0;
  bool confirm = false;  // he places his offer once the client placed its own
};
struct WorldGive {
  uint32_t character = 0;
  bool accept = true;
};
struct WorldStallItem {
  uint32_t code = 0;  // his bag code
  uint32_t price = 0;
  uint8_t units = 0;
};
struct WorldStall {
  uint32_t owner = 0;
  std::string name;  // at most 15 bytes
  std::vector<WorldStallItem> items;
  std::vector<std::pair<int32_t, uint32_t>> pets;  // look and price
};
struct WorldTrades {
  std::vector<WorldTrade> trades;
  std::vector<WorldGive> gives;
  std::vector<WorldStall> stalls;
  const WorldTrade* trade(uint32_t trader) const;
  const WorldGive* give(uint32_t character) const;
  const WorldStall* stall(uint32_t owner) const;
};

using TradeNumber = std::function<int64_t(const std::string& text, int64_t lo, int64_t hi)>;
using TradeName = std::function<std::string(const std::string& text, size_t max)>;

// A `world trade|give|stall` line (t[1] names it) into w: false when t[1] is none of them; throws
// std::invalid_argument with the line's form when it is wrong.
bool tradeWorldLine(WorldTrades& w, const std::vector<std::string>& t, const TradeNumber& number,
                    const TradeName& name);
// The record's bytes, or nullopt when kind is none of these items.
std::optional<std::vector<uint8_t>> tradeItem(const std::string& kind, const std::string& value,
                                              const TradeNumber& number, const TradeName& name);

constexpr size_t kOfferSize = 28;
constexpr size_t kStallRowSize = 16;
constexpr size_t kPetInfoSize = 116;
std::vector<uint8_t> offerRecord(const int32_t (&codes)[3], const int32_t (&amounts)[3], int32_t gold);
std::vector<uint8_t> stallRowRecord(uint32_t goods, uint32_t picture, uint32_t price, uint8_t units);

}  // namespace testserver
