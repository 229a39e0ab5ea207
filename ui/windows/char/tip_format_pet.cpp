/*
 * Fills the shared tip text for the kind in tip_state.kind, using the row in
 * tip_state.hovered_row. A pet row gives its values plus the detail bonus text, a skill row its
 * name and table text, and a title row its description. Pet and title text go to the start of
 * tip_state.text and skill text to TIP_SKILL_TEXT_AT, each cut by put to fit without splitting a
 * character. tip_state.shown is set only when the row holds an entry.
 */
#include "ui/windows/char/tip_format_pet.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/items/float_to_int_trunc.h"
#include "base/state/pet_table.h"
#include "base/state/skill_tables.h"
#include "base/state/title_table.h"
#include "plat/cp936.h"
#include "world/battle/attribute_bonus_text.h"
#include "world/battle/skill_defs.h"
#include "world/scene/scene_helpers.h"

namespace {

// The pet's feature word: bit 7 the eye, bits 8-11 the bone, bits 12-15 the crystal.
int32_t eye(uint16_t w) { return (w >> 7) & 1; }
int32_t bone(uint16_t w) { return (w >> 8) & 0xF; }
int32_t crystal(uint16_t w) { return (w >> 12) & 0xF; }

// A formatted text cut within size bytes on a character boundary.
void put(char* out, size_t size, const std::string& text) {
  // The length is held to size - 1 bytes so the terminator always fits.
  const size_t n = plat::cp936::wholeLength(text, size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

// Reads at most max bytes, so a full fixed-size field without a terminator stops at its end.
std::string bounded(const char* text, size_t max) { return std::string(text, strnlen(text, max)); }

// Unpacks the slot's detail block into signed 16-bit values, low half first; returns empty text
// while the details are not valid.
const char* bonus_text(int32_t slot) {
  if (!pet_state.details[slot].valid) return "";
  int16_t row[ATTRIBUTE_BONUS_VALUES];
  for (int32_t i = 0; i < ATTRIBUTE_BONUS_VALUES; ++i) {
    const uint32_t w = pet_state.details[slot].details[i / 2];
    row[i] = static_cast<int16_t>(i % 2 == 0 ? w & 0xFFFF : w >> 16);
  }
  return format_attribute_bonus_text(row);
}

bool format_pet(int32_t row) {
  // Rows past the table or with pet id 0 format nothing and leave the tip unshown.
  if (row >= PET_COUNT || pet_table[row].id == 0) return false;
  const PET_RECORD& p = pet_table[row];
  const std::string name = bounded(p.name, PET_NAME_SIZE - 1);
  // Sized for the tip text plus the bonus text, then shrunk to what snprintf reports; a failed
  // snprintf leaves it empty.
  std::string text(TIP_TEXT_SIZE + ATTRIBUTE_BONUS_TEXT_SIZE, '\0');
  const int n = std::snprintf(
      text.data(), text.size(),
      "#Y%s#N#E Level\xA3\xBA%d#E Health\xA3\xBA%d/%d#E MP\xA3\xBA%d/%d#E Attack Power\xA3\xBA%d#E Speed\xA3\xBA%d#E "
      "Rebirth\xA3\xBA%d#E Growth Rate\xA3\xBA%d#Eeye\xA3\xBA%d#Ebone\xA3\xBA%d#Ecrystal\xA3\xBA%d#E%s",
      name.c_str(), p.values[0], p.values[PET_VALUE_HP], p.values[PET_VALUE_HP_MAX], p.values[PET_VALUE_MP],
      p.values[PET_VALUE_MP_MAX], p.values[5], p.attributes[3], static_cast<int8_t>(p.rebirth),
      float_to_int_trunc(p.growth * 1000.0f), eye(p.word_22), bone(p.word_22), crystal(p.word_22), bonus_text(row));
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  put(tip_state.text, TIP_TEXT_SIZE, text);
  return true;
}

bool format_skill(int32_t row) {
  if (row >= PLAYER_SKILLS) return false;
  const uint32_t word = skill_tables.player[row];
  // A negative id marks an empty entry.
  if (static_cast<int16_t>(skill_word_id(word)) < 0) return false;
  const uint16_t id = skill_word_id(word);
  const char* table_text = skill_res_find_text(id, static_cast<uint32_t>(skill_word_level(word)));
  const std::string text = "#Y" + battle_skill_name(id) + "#N#E" +
                           (table_text ? bounded(table_text, TIP_TEXT_SIZE) : "") + "#E";
  put(tip_state.text + TIP_SKILL_TEXT_AT, TIP_TEXT_SIZE - TIP_SKILL_TEXT_AT, text);
  return true;
}

bool format_title(int32_t row) {
  if (row >= TITLE_RECORDS || title_table.records[row].id == 0) return false;
  // Titles with id 0 count as empty rows.
  put(tip_state.text, TIP_TEXT_SIZE, bounded(title_table.records[row].description, TITLE_DESCRIPTION_SIZE));
  return true;
}

}  // namespace

// Kinds other than pet, skill and title leave shown as it was.
void tip_format_pet() {
  const int32_t row = tip_state.hovered_row;
  bool done = false;
  if (tip_state.kind == TIP_KIND_PET) done = format_pet(row);
  else if (tip_state.kind == TIP_KIND_SKILL) done = format_skill(row);
  else if (tip_state.kind == TIP_KIND_TITLE) done = format_title(row);
  if (done) tip_state.shown = 1;
}
