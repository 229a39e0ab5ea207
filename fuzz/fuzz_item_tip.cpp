// Any record and body through the item tooltip's text: the text stays within its buffer and
// never ends inside a double-byte character.
//
// Input: the 20-byte head and the 252-byte body of a record (zero-filled when short), then the
// own character's race byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/items/item_def.h"
#include "items/common/item_owner.h"
#include "items/tip/tip_text.h"
#include "plat/cp936.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ITEM_DEF record{};
  std::memcpy(record.bytes, data, std::min(size, ITEM_DEF_SIZE));
  item_owner.race_sex = size > ITEM_DEF_SIZE ? data[ITEM_DEF_SIZE] : 0;
  const char* text = item_format_tip(record, item_def_body(record));
  const size_t len = std::strlen(text);
  if (len >= TIP_ITEM_TEXT_SIZE) std::abort();
  if (plat::cp936::wholeLength(std::string_view(text, len), len) != len) std::abort();
  for (int16_t code : {int16_t{10}, int16_t{307}, int16_t{-1}}) {
    const char* line = tip_effect_line(code, static_cast<int32_t>(size) - 1000);
    if (std::strlen(line) >= TIP_PIECE_SIZE) std::abort();
  }
  return 0;
}
