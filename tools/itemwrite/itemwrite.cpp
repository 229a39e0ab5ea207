// The two tables, field by field at the offsets of the client's field tables.
#include "tools/itemwrite/itemwrite.h"

#include <algorithm>

#include "base/items/item_def.h"
#include "items/common/item_bin.h"

namespace itemwrite {

namespace {

constexpr size_t head_at(std::string_view f) { return plat::fieldOffset(ITEM_HEAD_FIELDS, f); }
// The head size is added, so both helpers give offsets from the start of the record.
constexpr size_t body_at(std::string_view f) { return ITEM_HEAD_SIZE + plat::fieldOffset(ITEM_BODY_FIELDS, f); }

// Width of a body field found by name, or 0 when no field has that name.
size_t bodyWidth(std::string_view name) {
  for (const plat::FieldSpec& f : ITEM_BODY_FIELDS)
    if (name == f.name) return f.width;
  return 0;
}

// Little-endian, lowest byte first: v 0x1234 with width 2 writes 34 12. Bytes of v above width are
// dropped.
void putLe(uint8_t* p, uint64_t v, size_t width) {
  for (size_t i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A NUL-terminated text in its field.
void putText(uint8_t* record, std::string_view field, const std::string& s, size_t at, size_t width) {
  // The text must leave at least one byte free, so a 32-byte field takes 31. The terminating NUL
  // is the zero the table was filled with.
  if (s.size() >= width)
    throw std::invalid_argument(std::string(field) + " too long (" + std::to_string(s.size()) + " bytes, at most " +
                                std::to_string(width - 1) + ")");
  std::copy(s.begin(), s.end(), record + at);
}

// An effect group: code[n] from 0, then (A and B) a carried word, values from 8.
void putEffects(uint8_t* record, const char* field, const std::vector<Effect>& effects, size_t places) {
  if (effects.size() > places)
    throw std::invalid_argument(std::string(field) + ": at most " + std::to_string(places) + " effects");
  uint8_t* g = record + body_at(field);
  // Codes are 16-bit at 0, 2, 4 (and 6 for C); values are 32-bit from byte 8, so the third value
  // sits at 16. Unused slots stay zero, and for A and B bytes 6 and 7 are not touched.
  for (size_t i = 0; i < effects.size(); ++i) {
    putLe(g + 2 * i, static_cast<uint16_t>(effects[i].code), 2);
    putLe(g + 8 + 4 * i, static_cast<uint32_t>(effects[i].value), 4);
  }
}

// Bit 24+k flags each present kind. The first present value goes in bits 12..23 and the second in
// bits 0..11; later values keep only their flag. Level 10 and strength 30 give 0x09000000 | 10<<12
// | 30 = 0x0900A01E.
uint32_t requirementWord(const ItemSpec& item) {
  uint32_t word = 0;
  int stored = 0;
  for (int k = 0; k < kRequirementKinds; ++k) {
    if (!item.requirement[k]) continue;
    const int32_t v = *item.requirement[k];
    if (v < 0 || v > 0xFFF) throw std::invalid_argument("requirement value out of 0..4095");
    word |= 1u << (24 + k);
    if (stored == 0) word |= static_cast<uint32_t>(v) << 12;
    if (stored == 1) word |= static_cast<uint32_t>(v);
    ++stored;
  }
  return word;
}

// Sets bit 16, 17 or 18 for duration, nimbus or magic above the maximum in the low 16 bits, so
// nimbus 5/100 gives 0x00020064. The current value is only checked.
uint32_t durabilityWord(const ItemSpec& item) {
  if (item.durability == Durability::None) return 0;
  if (item.durabilityMax < 0 || item.durabilityMax > 0xFFFF || item.durabilityNow < 0 ||
      item.durabilityNow > item.durabilityMax)
    throw std::invalid_argument("durability out of 0..max..65535");
  const int bit = item.durability == Durability::Duration ? 16 : item.durability == Durability::Nimbus ? 17 : 18;
  return (1u << bit) | static_cast<uint32_t>(item.durabilityMax);
}

// Zero-filled, so every field left unwritten reads 0 and every text ends in NUL. The count goes
// right after the header and comes from damage when given; a negative count is stored as its
// 32-bit two's complement.
std::vector<uint8_t> table(size_t records, size_t recordSize, const Damage& d) {
  std::vector<uint8_t> out(ITEM_TABLE_FIRST_RECORD + records * recordSize, 0);
  if (d.headerFill) std::fill(out.begin(), out.begin() + ITEM_TABLE_HEADER_SIZE, *d.headerFill);
  putLe(out.data() + ITEM_TABLE_HEADER_SIZE, static_cast<uint32_t>(d.count.value_or(static_cast<int32_t>(records))), 4);
  return out;
}

void finish(std::vector<uint8_t>& out, const Damage& d) {
  // Only shortens; a length at or past the end leaves the table whole.
  if (d.truncate && *d.truncate < out.size()) out.resize(*d.truncate);
}

}  // namespace

std::vector<uint8_t> itemTable(const std::vector<ItemSpec>& items, const Damage& damage) {
  std::vector<uint8_t> out = table(items.size(), ITEM_DEF_SIZE, damage);
  for (size_t i = 0; i < items.size(); ++i) {
    const ItemSpec& it = items[i];
    uint8_t* r = out.data() + ITEM_TABLE_FIRST_RECORD + i * ITEM_DEF_SIZE;
    putLe(r + head_at("id"), it.id, 4);
    // amount is always 1, and icon -1 is stored as 0xFFFF.
    putLe(r + head_at("amount"), 1, 4);
    putLe(r + head_at("icon"), static_cast<uint16_t>(it.icon), 2);
    putText(r, "name", it.name, body_at("name"), bodyWidth("name"));
    putText(r, "description", it.description, body_at("description"), bodyWidth("description"));
    putText(r, "highlight", it.highlight, body_at("highlight"), bodyWidth("highlight"));
    putText(r, "note", it.note, body_at("note"), bodyWidth("note"));
    putLe(r + body_at("no limit"), it.noLimit ? 1 : 0, 2);
    putLe(r + body_at("level"), static_cast<uint16_t>(it.level), 2);
    putLe(r + body_at("gear kind"), static_cast<uint16_t>(it.gearKind), 2);
    putLe(r + body_at("races"), static_cast<uint16_t>(it.races), 2);
    putLe(r + body_at("requirement"), requirementWord(it), 4);
    putLe(r + body_at("durability"), durabilityWord(it), 4);
    putEffects(r, "effects A", it.a, 3);
    putEffects(r, "effects B", it.b, 3);
    putEffects(r, "effects C", it.c, 4);
    if (it.mailable) r[ITEM_DEF_FLAG_BYTE] |= ITEM_FLAG_MAILABLE;
  }
  finish(out, damage);
  return out;
}

std::vector<uint8_t> sceneTable(const std::vector<SceneSpec>& scenes, const Damage& damage) {
  std::vector<uint8_t> out = table(scenes.size(), SCENE_NAME_RECORD_SIZE, damage);
  for (size_t i = 0; i < scenes.size(); ++i) {
    uint8_t* r = out.data() + ITEM_TABLE_FIRST_RECORD + i * SCENE_NAME_RECORD_SIZE;
    putLe(r + plat::fieldOffset(SCENE_NAME_FIELDS, "id"), scenes[i].id, 4);
    putText(r, "scene name", scenes[i].name, plat::fieldOffset(SCENE_NAME_FIELDS, "name"), SCENE_NAME_SIZE);
  }
  finish(out, damage);
  return out;
}

}  // namespace itemwrite
