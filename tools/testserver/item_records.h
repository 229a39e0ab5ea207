// The item records the test server sends: the 20-byte item slot (shop goods rows and the slot of
// every entry) and the 88-byte item entry (a slot code, the slot and its effect groups A, B, C),
// laid out as the client reads them, little-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testserver {

constexpr size_t kItemSlotSize = 20;
constexpr size_t kItemEntrySize = 88;

struct ItemSlotSpec {
  int32_t id = -1;
  int32_t amount = 0;
  int16_t icon = -1;
  int32_t price = 0;
  uint8_t locked = 0;
  uint8_t highlight = 0;
};

struct ItemEffectGroup {
  int16_t code[4] = {0, 0, 0, 0};
  int32_t value[4] = {0, 0, 0, 0};
};

void appendItemSlot(std::vector<uint8_t>& out, const ItemSlotSpec& s);
// Groups A and B take three effects (a zero word after the codes), C four.
void appendItemEntry(std::vector<uint8_t>& out, uint32_t code, const ItemSlotSpec& s, const ItemEffectGroup& a = {},
                     const ItemEffectGroup& b = {}, const ItemEffectGroup& c = {});

}  // namespace testserver
