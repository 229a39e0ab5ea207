// The ingot market, mall and gear window in scripts: their payload items and `world` lines.
//   mrow:ORDER,UNITS,PRICE,BUY            a market list row (8 bytes)
//   order:FLAGS,UNITS,PRICE,TIME          one own order (12)
//   totals:HIGH,LOW                       the own orders' closing record (12)
//   mallrow:ID,CATEGORY,PRICE,VALUE,FACTOR a mall goods row (16)
//   gearres:CODE:VALUE,...                a gear result, up to six effects (24)
//   world ingots ID GOLD SILVER                the character's gold- and silver-ingot balances
//   world market offer|bid ORDER UNITS PRICE   a row of the market's lists
//   world order ID buy|sell UNITS PRICE TIME   an own order of the character
//   world mall ITEM CATEGORY PRICE [factor=F]  a mall goods row
//   world gear-result CODE:VALUE ... [short]   the answer to a gear request (20 bytes with short)
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

struct WorldMarketRow {
  uint32_t order = 0;
  int32_t units = 0, price = 0;
  bool buy = false;
};
struct WorldOrder {
  uint32_t character = 0;
  bool buy = false;
  int32_t units = 0, price = 0;
  uint32_t time = 0;
};
struct WorldMallRow {
  uint32_t item = 0;
  uint16_t category = 0;
  uint16_t price = 0;
  float factor = 1.0f;
};
struct WorldMarket {
  uint32_t ingotsOf = 0;  // the character of the first `world ingots`
  int32_t goldIngots = 0, silverIngots = 0;
  std::vector<WorldMarketRow> offers, bids;
  std::vector<WorldOrder> orders;
  std::vector<WorldMallRow> mall;
  std::vector<std::pair<uint16_t, uint16_t>> gear;  // code and value
  bool gearShort = false;
};

using MarketNumber = std::function<int64_t(const std::string& text, int64_t lo, int64_t hi)>;

// The record's bytes, or nullopt when kind is none of these; throws std::invalid_argument
// carrying the item's form on a wrong field count.
std::optional<std::vector<uint8_t>> marketItem(const std::string& kind, const std::string& value,
                                               const MarketNumber& number);
// True when t[1] names one of these lines (then read into w); throws std::invalid_argument with
// the line's form when it is malformed.
bool marketLine(WorldMarket& w, const std::vector<std::string>& t, const MarketNumber& number);

// The wire forms the responders share with the items.
std::vector<uint8_t> marketRowBytes(const WorldMarketRow& r);
std::vector<uint8_t> orderBytes(uint8_t flags, int32_t units, int32_t price, uint32_t time);
std::vector<uint8_t> mallRowBytes(const WorldMallRow& r);
std::vector<uint8_t> gearResultBytes(const std::vector<std::pair<uint16_t, uint16_t>>& effects, bool shortForm);

}  // namespace testserver
