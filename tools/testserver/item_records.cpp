/*
 * Appends little-endian item records through le: an entry is a 4-byte code, the 20-byte slot from
 * appendItemSlot, then effect groups A, B and C.
 */
#include "tools/testserver/item_records.h"

#include "tools/testserver/script_words.h"

namespace testserver {

namespace {

// Codes then values; three places plus the pad word make 20 bytes, four make 24: 4+20+20+20+24 =
// 88.
void group(std::vector<uint8_t>& out, const ItemEffectGroup& g, int places) {
  for (int i = 0; i < places; ++i) le(out, static_cast<uint16_t>(g.code[i]), 2);
  if (places == 3) le(out, 0, 2);
  for (int i = 0; i < places; ++i) le(out, static_cast<uint32_t>(g.value[i]), 4);
}

}  // namespace

void appendItemSlot(std::vector<uint8_t>& out, const ItemSlotSpec& s) {
  le(out, static_cast<uint32_t>(s.id), 4);
  le(out, static_cast<uint32_t>(s.amount), 4);
  le(out, static_cast<uint16_t>(s.icon), 2);
  le(out, 0, 2);
  le(out, static_cast<uint32_t>(s.price), 4);
  le(out, s.locked, 1);
  le(out, s.highlight, 1);
  le(out, 0, 2);
}

void appendItemEntry(std::vector<uint8_t>& out, uint32_t code, const ItemSlotSpec& s, const ItemEffectGroup& a,
                     const ItemEffectGroup& b, const ItemEffectGroup& c) {
  le(out, code, 4);
  appendItemSlot(out, s);
  group(out, a, 3);
  group(out, b, 3);
  group(out, c, 4);
}

}  // namespace testserver
