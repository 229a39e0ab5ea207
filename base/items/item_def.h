// Item definitions: the records of the item table (config/item_bin.cfg), kept byte for byte as
// read and decoded field by field through one field table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plat/bytes.h"

constexpr size_t ITEM_HEAD_SIZE = 20;
constexpr size_t ITEM_BODY_SIZE = 252;
constexpr size_t ITEM_DEF_SIZE = ITEM_HEAD_SIZE + ITEM_BODY_SIZE;

// The head has the layout of an ITEM_SLOT; a definition reads its id, icon and highlight flag.
constexpr plat::FieldSpec ITEM_HEAD_FIELDS[] = {
    {"id", 0, 4},      {"amount", 4, 4},          {"icon", 8, 2},       {"icon rest", 10, 2}, {"price", 12, 4},
    {"locked", 16, 1}, {"highlight flag", 17, 1}, {"head rest", 18, 2},
};
static_assert(plat::checkLayout(ITEM_HEAD_FIELDS, ITEM_HEAD_SIZE));

// The body: texts NUL-terminated within their fields, 16-bit fields at odd-looking places, and
// three effect groups (A and B: code[3], a carried word, value[3]; C: code[4], value[4]).
constexpr plat::FieldSpec ITEM_BODY_FIELDS[] = {
    {"name", 0, 31},        {"description", 31, 101}, {"highlight", 132, 15}, {"note", 147, 15},
    {"no limit", 162, 2},   {"level", 164, 2},        {"carried 1", 166, 6},  {"gear kind", 172, 2},
    {"races", 174, 2},      {"requirement", 176, 4},  {"durability", 180, 4}, {"carried 2", 184, 4},
    {"effects A", 188, 20}, {"effects B", 208, 20},   {"effects C", 228, 24},
};
static_assert(plat::checkLayout(ITEM_BODY_FIELDS, ITEM_BODY_SIZE));

// A carried byte of the body (body offset 168) holding item flags.
constexpr size_t ITEM_DEF_FLAG_BYTE = 188;
constexpr uint8_t ITEM_FLAG_MAILABLE = 0x20;
static_assert(ITEM_DEF_FLAG_BYTE - ITEM_HEAD_SIZE > plat::fieldOffset(ITEM_BODY_FIELDS, "carried 1") &&
              ITEM_DEF_FLAG_BYTE - ITEM_HEAD_SIZE < plat::fieldOffset(ITEM_BODY_FIELDS, "gear kind"));

struct ITEM_BODY {
  uint8_t bytes[ITEM_BODY_SIZE];
};
struct ITEM_DEF {
  uint8_t bytes[ITEM_DEF_SIZE];
};

// The body's four texts, each read within its field (a text without a NUL ends at the field's end).
enum class ItemText : uint8_t { Name, Description, Highlight, Note };
std::string_view item_body_text(const ITEM_BODY& body, ItemText text);
int16_t item_body_no_limit(const ITEM_BODY& body);
int16_t item_body_level(const ITEM_BODY& body);
int16_t item_body_gear_kind(const ITEM_BODY& body);
int16_t item_body_races(const ITEM_BODY& body);
uint32_t item_body_requirement(const ITEM_BODY& body);
uint32_t item_body_durability(const ITEM_BODY& body);

// One effect group; A and B use three places, C four. `carried` is A's and B's fourth word.
enum class ItemEffects : uint8_t { A, B, C };
struct ITEM_EFFECT_GROUP {
  int16_t code[4] = {0, 0, 0, 0};
  int32_t value[4] = {0, 0, 0, 0};
};
int item_effect_places(ItemEffects group);  // 3 or 4
ITEM_EFFECT_GROUP item_body_effects(const ITEM_BODY& body, ItemEffects group);
// Writes the codes and values of a group; A's and B's carried word stays.
void item_body_set_effects(ITEM_BODY& body, ItemEffects group, const ITEM_EFFECT_GROUP& effects);

uint32_t item_def_id(const ITEM_DEF& def);
int16_t item_def_icon(const ITEM_DEF& def);
uint8_t item_def_highlight(const ITEM_DEF& def);
uint8_t item_def_flags(const ITEM_DEF& def);
ITEM_BODY item_def_body(const ITEM_DEF& def);
void item_def_set_body(ITEM_DEF& def, const ITEM_BODY& body);

// The loaded table in file order, and its size.
const ITEM_DEF* item_defs();
int32_t item_def_count();
// Appends a record (the loader); the id index follows.
void item_defs_append(const ITEM_DEF& def);
// Empties the table (tests, and the reset registry).
void item_defs_clear();

// The first record with the id, or nullptr.
const ITEM_DEF* item_find_def(uint32_t item_id);
// The gear place 0-6 of the item's gear kind, -1 without a definition or for a kind that is not
// one of the seven single bits.
int32_t item_kind_to_slot(uint32_t item_id);
// True when the item has a definition with a gear kind other than 0.
bool item_is_gear(uint32_t item_id);
