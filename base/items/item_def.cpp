/*
 * Keeps the item definitions as raw records in load order and decodes fields little-endian at
 * offsets looked up by name in the head and body field tables. An append marks the id index stale.
 * The next lookup rebuilds it by sorting (id, position) pairs and then binary-searches it, so a
 * repeated id resolves to its earliest record. Clearing frees both arrays and marks the now empty
 * index current.
 */
#include "base/items/item_def.h"

#include <algorithm>
#include <cstring>

#include "core/grow_array.h"
#include "core/reset/module_resets.h"
#include "plat/cp936.h"

namespace {

// Lookups go through an index sorted by id and then by record position, so that the first
// record of an id wins as a search from the front would find it. It is rebuilt on the first
// lookup after the table changed.
struct ITEM_DEF_INDEX {
  uint32_t id;
  int32_t record;
};

struct ItemDefTable {
  GrowArray<ITEM_DEF> defs;
  GrowArray<ITEM_DEF_INDEX> index;
  // True for the empty table; an append sets it false and build_index sets it true again.
  bool index_current = true;
};
ItemDefTable g_table;

// Offsets by field name; the constexpr k_group_at below has them computed at compile time.
constexpr size_t body_at(std::string_view field) { return plat::fieldOffset(ITEM_BODY_FIELDS, field); }
constexpr size_t head_at(std::string_view field) { return plat::fieldOffset(ITEM_HEAD_FIELDS, field); }

// Bytes 0x34 0x12 with width 2 give 0x1234; widths of up to 4 fit the result.
uint32_t le(const uint8_t* p, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}
// Bits above the width are dropped: writing 0x12345 with width 2 stores 0x45 0x23.
void put_le(uint8_t* p, uint32_t v, size_t width) {
  for (size_t i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The two bytes are read unsigned and then cast, so 0xFFFF gives -1.
int16_t body_i16(const ITEM_BODY& b, std::string_view field) {
  return static_cast<int16_t>(le(b.bytes + body_at(field), 2));
}

// Indexed by the ItemEffects value: A 0, B 1, C 2.
constexpr size_t k_group_at[3] = {body_at("effects A"), body_at("effects B"), body_at("effects C")};

// The index is refilled from count 0 rather than freed. Ordering equal ids by record keeps the
// earliest record first for lower_bound.
void build_index() {
  g_table.index.count = 0;
  for (int32_t i = 0; i < g_table.defs.count; ++i) g_table.index.append({item_def_id(g_table.defs.data[i]), i});
  std::sort(g_table.index.begin(), g_table.index.end(), [](const ITEM_DEF_INDEX& a, const ITEM_DEF_INDEX& b) {
    return a.id != b.id ? a.id < b.id : a.record < b.record;
  });
  g_table.index_current = true;
}

MODULE_RESET("item definitions", item_defs_clear);

}  // namespace

// Looks the field up by name each call. The text ends at the first NUL or at the field's width: a
// 31-byte name without a NUL yields all 31 bytes before the final trim.
std::string_view item_body_text(const ITEM_BODY& body, ItemText text) {
  static constexpr const char* k_fields[] = {"name", "description", "highlight", "note"};
  const plat::FieldSpec* spec = nullptr;
  for (const plat::FieldSpec& f : ITEM_BODY_FIELDS)
    if (std::string_view(f.name) == k_fields[static_cast<int>(text)]) spec = &f;
  const char* start = reinterpret_cast<const char*>(body.bytes + spec->offset);
  const void* nul = std::memchr(start, 0, spec->width);
  const std::string_view s(start, nul ? static_cast<size_t>(static_cast<const char*>(nul) - start) : spec->width);
  return s.substr(0, plat::cp936::wholeLength(s, s.size()));  // no half character at the end
}

// Each accessor reads its named field at its body offset: 16-bit fields as signed values,
// requirement and durability as unsigned 32-bit.
int16_t item_body_no_limit(const ITEM_BODY& body) { return body_i16(body, "no limit"); }
int16_t item_body_level(const ITEM_BODY& body) { return body_i16(body, "level"); }
int16_t item_body_gear_kind(const ITEM_BODY& body) { return body_i16(body, "gear kind"); }
int16_t item_body_races(const ITEM_BODY& body) { return body_i16(body, "races"); }
uint32_t item_body_requirement(const ITEM_BODY& body) { return le(body.bytes + body_at("requirement"), 4); }
uint32_t item_body_durability(const ITEM_BODY& body) { return le(body.bytes + body_at("durability"), 4); }

// Matches the layouts: A and B hold three code and value places, C four.
int item_effect_places(ItemEffects group) { return group == ItemEffects::C ? 4 : 3; }

// A and B: code[3] at 0, the carried word at 6, value[3] at 8; C: code[4] at 0, value[4] at 8.
ITEM_EFFECT_GROUP item_body_effects(const ITEM_BODY& body, ItemEffects group) {
  // Places beyond the group's count keep their zero defaults, so A and B always return code[3] and
  // value[3] as 0.
  ITEM_EFFECT_GROUP out;
  const uint8_t* at = body.bytes + k_group_at[static_cast<int>(group)];
  for (int i = 0; i < item_effect_places(group); ++i) {
    // Codes sit 2 bytes apart from 0 and values 4 bytes apart from 8. In A that puts the codes at
    // 0-5, the carried word at 6 and the values at 8-19; in C, value[3] ends at byte 24, the
    // group's width.
    out.code[i] = static_cast<int16_t>(le(at + 2 * i, 2));
    out.value[i] = static_cast<int32_t>(le(at + 8 + 4 * i, 4));
  }
  return out;
}

void item_body_set_effects(ITEM_BODY& body, ItemEffects group, const ITEM_EFFECT_GROUP& effects) {
  uint8_t* at = body.bytes + k_group_at[static_cast<int>(group)];
  for (int i = 0; i < item_effect_places(group); ++i) {
    // Only the group's places are written, so code[3] and value[3] are ignored for A and B and the
    // carried word at bytes 6-7 keeps its value.
    put_le(at + 2 * i, static_cast<uint16_t>(effects.code[i]), 2);
    put_le(at + 8 + 4 * i, static_cast<uint32_t>(effects.value[i]), 4);
  }
}

uint32_t item_def_id(const ITEM_DEF& def) { return le(def.bytes + head_at("id"), 4); }
int16_t item_def_icon(const ITEM_DEF& def) { return static_cast<int16_t>(le(def.bytes + head_at("icon"), 2)); }
uint8_t item_def_highlight(const ITEM_DEF& def) { return def.bytes[head_at("highlight flag")]; }
// Reads a fixed byte of the whole record without the field table; the header asserts that it lies
// inside carried 1.
uint8_t item_def_flags(const ITEM_DEF& def) { return def.bytes[ITEM_DEF_FLAG_BYTE]; }

// Returns a copy; changes reach the record only through item_def_set_body.
ITEM_BODY item_def_body(const ITEM_DEF& def) {
  ITEM_BODY body;
  std::memcpy(body.bytes, def.bytes + ITEM_HEAD_SIZE, ITEM_BODY_SIZE);
  return body;
}
void item_def_set_body(ITEM_DEF& def, const ITEM_BODY& body) {
  std::memcpy(def.bytes + ITEM_HEAD_SIZE, body.bytes, ITEM_BODY_SIZE);
}

const ITEM_DEF* item_defs() { return g_table.defs.data; }
int32_t item_def_count() { return g_table.defs.count; }

// Rebuilding is deferred, so a loader's many appends cost one sort at the next lookup.
void item_defs_append(const ITEM_DEF& def) {
  g_table.defs.append(def);
  g_table.index_current = false;
}

// An empty index matches an empty table, so the next lookup returns nullptr without a rebuild.
void item_defs_clear() {
  g_table.defs.free();
  g_table.index.free();
  g_table.index_current = true;
}

// lower_bound gives the first entry whose id is not below item_id. Records 0 and 3 with id 7 are
// indexed as (7,0) and (7,3), so record 0 is returned.
const ITEM_DEF* item_find_def(uint32_t item_id) {
  if (!g_table.index_current) build_index();
  const ITEM_DEF_INDEX* it = std::lower_bound(g_table.index.begin(), g_table.index.end(), item_id,
                                              [](const ITEM_DEF_INDEX& e, uint32_t id) { return e.id < id; });
  if (it == g_table.index.end() || it->id != item_id) return nullptr;
  return &g_table.defs.data[it->record];
}

// Only one-bit kinds map: 1 to 2, 2 to 0, 4 to 1, 8 to 3, 16 to 6, 32 to 5 and 64 to 4. Kind 0 or
// a combined kind such as 3 gives -1.
int32_t item_kind_to_slot(uint32_t item_id) {
  const ITEM_DEF* def = item_find_def(item_id);
  if (!def) return -1;
  switch (item_body_gear_kind(item_def_body(*def))) {
    case 1: return 2;
    case 2: return 0;
    case 4: return 1;
    case 8: return 3;
    case 16: return 6;
    case 32: return 5;
    case 64: return 4;
    default: return -1;
  }
}

// Any nonzero kind counts, including combinations item_kind_to_slot rejects: kind 3 is gear here
// but has place -1.
bool item_is_gear(uint32_t item_id) {
  const ITEM_DEF* def = item_find_def(item_id);
  return def && item_body_gear_kind(item_def_body(*def)) != 0;
}
