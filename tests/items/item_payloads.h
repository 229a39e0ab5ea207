// Payload builders of the item replies, the same records the test server's `slot:` and `entry:`
// items build.
#pragma once
#include <string>

#include "items/containers/item_entry.h"

namespace item_test {

inline ITEM_SLOT slot(int32_t id, int32_t amount, int16_t icon = 3, int32_t price = 0, uint8_t locked = 0) {
  ITEM_SLOT s;
  s.id = id;
  s.amount = amount;
  s.icon = icon;
  s.price = price;
  s.locked = locked;
  return s;
}

inline std::string bytes(const plat::ByteWriter& w) { return std::string(w.data().begin(), w.data().end()); }

inline std::string entry(uint32_t code, const ITEM_SLOT& s, ITEM_EFFECT_GROUP a = {}, ITEM_EFFECT_GROUP b = {},
                         ITEM_EFFECT_GROUP c = {}) {
  ITEM_ENTRY_MSG e;
  e.code = code;
  e.slot = s;
  e.a = a;
  e.b = b;
  e.c = c;
  plat::ByteWriter w;
  item_entry_write(w, e);
  return bytes(w);
}

// A slot code and its slot: the records of the move and swap replies.
inline std::string placed(uint32_t code, const ITEM_SLOT& s) {
  plat::ByteWriter w;
  w.u32(code);
  item_slot_write(w, s);
  return bytes(w);
}

inline std::string row(const ITEM_SLOT& s) {
  plat::ByteWriter w;
  item_slot_write(w, s);
  return bytes(w);
}

inline std::string i32s(std::initializer_list<int32_t> values) {
  plat::ByteWriter w;
  for (int32_t v : values) w.i32(v);
  return bytes(w);
}

}  // namespace item_test
