/*
 * Builds item tooltip texts in the renderer's # codes, assembling each piece in a bounded Text
 * buffer. item_format_tip writes either a short record-position form for four item ids or the full
 * form: name, description, level, then the requirement, race, durability and three effect-group
 * pieces. Effect lines come from tip_effect_line, which reuses the shared g_line, so each line
 * must be copied before the next one is made. The tip_text_* functions return null for empty or
 * out-of-range places; otherwise they return g_text's buffer, which stays valid until the next
 * call.
 */
#include "items/tip/tip_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/items/item_containers.h"
#include "base/state/player_state.h"
#include "items/common/item_bin.h"
#include "items/common/item_owner.h"
#include "items/tip/tip_glyphs.h"
#include "plat/cp936.h"

namespace {

// Colours enter the text as #C followed by six hex digits from %.6x; for example, 0xff9c00 gives
// #Cff9c00.
constexpr uint32_t COLOUR_NAME = 0x00ff24;
constexpr uint32_t COLOUR_POSITION_NAME = 0x66ffff;
constexpr uint32_t COLOUR_EFFECTS = 0xff9c00;
constexpr uint32_t COLOUR_NOTE = 0xc106ff;

struct EFFECT_TEXT {
  int16_t code;
  const char* text;
};

// The effect texts by code; every other code has none.
constexpr EFFECT_TEXT k_effects[] = {
    {1, "Restore %d Blood"},
    {2, "Restore Blood %d " TIP_FW_PERCENT},
    {3, "Restore %d Magic"},
    {4, "Restore Magic %d" TIP_FW_PERCENT},
    {5, "Restore %d Blood and Magic"},
    {6, "Restore Blood and Magic %d" TIP_FW_PERCENT},
    {7, "Race %d"},
    {8, TIP_FW_PLUS "%d Maximum Blood"},
    {9, TIP_FW_PLUS "%d Maximum Magic"},
    {10, TIP_FW_PLUS "%d Attack"},
    {11, TIP_FW_PLUS "%d Speed"},
    {12, TIP_FW_PLUS "%d Defense"},
    {13, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Maximum Blood"},
    {14, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Maximum Magic"},
    {15, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Attack"},
    {16, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Speed"},
    {100, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Hit rate"},
    {101, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Dodge"},
    {102, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Anti Drain "},
    {103, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Berserk Rate"},
    {104, TIP_FW_PLUS "%d Berserk Damage"},
    {105, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Critical Rate"},
    {106, TIP_FW_PLUS "%d Critical Damage"},
    {107, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Critical Resistance"},
    {108, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Combo Counter"},
    {109, TIP_FW_PLUS "%d Combo Count"},
    {110, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Counter Rate"},
    {111, TIP_FW_PLUS "%d Counter Value"},
    {112, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Pierce Rate"},
    {113, TIP_FW_PLUS "%d Pierce Value "},
    {114, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Magic Reflect Rate"},
    {115, TIP_FW_PLUS "%d M.R. Value"},
    {116, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Physical Reflect Rate"},
    {117, TIP_FW_PLUS "%d P.R. Value"},
    {118, TIP_FW_PLUS "%d" TIP_FW_PERCENT " Death Resistance Rate"},
    {119, TIP_FW_PLUS "%d Dark Resistance Value"},
    {120, TIP_FW_PLUS "%d Flash Resistance Value"},
    {121, TIP_FW_PLUS "%d Ice Resistance Value"},
    {122, TIP_FW_PLUS "%d Fire Resistance Value"},
    {123, TIP_FW_PLUS "%d Physical Resistance Value"},
    {124, TIP_FW_PLUS "%d Poison Resistance Value"},
    {125, TIP_FW_PLUS "%d Chaos Resistance Value"},
    {126, TIP_FW_PLUS "%d Stun Resistance Value"},
    {127, TIP_FW_PLUS "%d Hypnotize Resistance Value"},
    {128, TIP_FW_PLUS "%d Frailty Resistance Value"},
    {200, "Player Experience %d"},
    {201, "Magic Proficiency %d"},
    {202, TIP_FW_PLUS "%d Stamina Points"},
    {203, TIP_FW_PLUS "%d Intelligence Points"},
    {204, TIP_FW_PLUS "%d Strength Points"},
    {205, TIP_FW_PLUS "%d Agility Points"},
    {300, "Pet Experience %d"},
    {301, "Loyalty %d"},
    {302, "intimacy %d"},
    {303, "Pet's Blood Points %d"},
    {304, "Pet's Magic Points %d"},
    {305, "Pet's Strength Points %d"},
    {306, "Pet's Agility Points %d"},
    {307, "Pet's Growth %f"},
    {400, "Duration %d"},
    {401, "Nimbus %d"},
    {402, "Magic %d"},
    {502, "Neglect Anti Drain %d" TIP_FW_PERCENT},
    {518, "Neglect Death resistance %d" TIP_FW_PERCENT},
    {519, "Neglect Dark Resistance %d"},
    {520, "Neglect Flash Resistance %d"},
    {521, "Neglect Ice Resistance %d"},
    {522, "Neglect Fire Resistance %d"},
    {523, "Neglect Physical Resistance %d"},
    {524, "Neglect Poison Resistance %d"},
    {525, "Neglect Chaos Resistance %d"},
    {526, "Neglect Stun Resistance %d"},
    {527, "Neglect Hypnotize Resistance %d"},
    {528, "Neglect Frailty Resistance %d"},
    {602, "Max Drain %d" TIP_FW_PERCENT},
    {618, "Max Death resistance %d" TIP_FW_PERCENT},
    {619, "Max Dark   %d"},
    {620, "Max Flash  %d"},
    {621, "Max Ice  %d"},
    {622, "Max Fire  %d"},
    {623, "Max Physical %d"},
    {624, "Max Poison %d"},
    {625, "Max Chaos %d"},
    {626, "Max Stun %d"},
    {627, "Max Hypnotize %d"},
    {628, "Max Frailty %d"},
};

// Linear scan of k_effects: the first entry with the code wins, and null is returned when none
// matches.
const char* effect_text(int16_t code) {
  for (const EFFECT_TEXT& e : k_effects)
    if (e.code == code) return e.text;
  return nullptr;
}

// Appends to a bounded buffer; what does not fit is cut on a character boundary.
template <size_t N>
struct Text {
  // The buffer is always NUL-terminated, because len stays at most N-1 and add writes the
  // terminator after each copy.
  char buf[N] = {};
  size_t len = 0;
  bool full = false;  // after a cut nothing more joins
  void add(std::string_view s) {
    if (full) return;
    // room is what is left before the terminator; for example, N 8 and len 5 leave 2. A longer
    // piece is cut to the whole characters that fit, and full then stops every later piece, so no
    // text resumes after a cut.
    const size_t room = N - 1 - len;
    const size_t n = s.size() <= room ? s.size() : plat::cp936::wholeLength(s, room);
    std::memcpy(buf + len, s.data(), n);
    len += n;
    buf[len] = 0;
    full = n < s.size();
  }
  // Formats into an N-byte scratch first. vsnprintf returns the untruncated length, so the view is
  // clamped to N-1 bytes before add applies the room limit. A formatting error adds nothing.
  __attribute__((format(printf, 2, 3))) void addf(const char* format, ...) {
    char tmp[N];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(tmp, sizeof tmp, format, ap);
    va_end(ap);
    if (n < 0) return;
    add(std::string_view(tmp, static_cast<size_t>(n) < sizeof tmp ? static_cast<size_t>(n) : sizeof tmp - 1));
  }
};

bool is_record_position_item(uint32_t id) { return id == 10000 || id == 82020 || id == 49146 || id == 49152; }

// Returns empty, without even a line end, when the body has no limit. Otherwise it writes a Limit
// heading and up to two requirements, each value wrapped in #R…#N when the player falls short.
Text<TIP_PIECE_SIZE> requirement_piece(const ITEM_BODY& body) {
  Text<TIP_PIECE_SIZE> t;
  if (item_body_no_limit(body) != 0) return t;
  static const char* const k_met[] = {TIP_FW_SPACE "Level %d#E", TIP_FW_SPACE "Stamina %d#E",
                                      TIP_FW_SPACE "Intelligence %d#E", TIP_FW_SPACE "Strength %d#E",
                                      TIP_FW_SPACE "Agility %d#E"};
  static const char* const k_unmet[] = {TIP_FW_SPACE "Level #R%d#N#E", TIP_FW_SPACE "Stamina #R%d#N#E",
                                        TIP_FW_SPACE "Intelligence #R%d#N#E", TIP_FW_SPACE "Strength #R%d#N#E",
                                        TIP_FW_SPACE "Agility #R%d#N#E"};
  const uint32_t word = item_body_requirement(body);
  t.add("Limit" TIP_FW_COLON "#E");
  int found = 0;
  // Bits 24 to 28 flag level, stamina, intelligence, strength and agility, in that order. The
  // first flagged value sits in bits 12-23 and the second in bits 0-11; a third flag is ignored.
  // For example, (1<<24)|(1<<27)|(30<<12)|50 gives Level 30, then Strength 50.
  for (int k = 0; k < 5 && found < 2; ++k) {
    if (!(word & (1u << (24 + k)))) continue;
    const int32_t need = static_cast<int32_t>(found == 0 ? (word >> 12) & 0xFFF : word & 0xFFF);
    ++found;
    bool met;
    if (k == 0) {
      met = player_record_u32(PLAYER_AT_LEVEL) >= static_cast<uint32_t>(need);
    } else {
      met = player_record_i16(PLAYER_AT_DERIVED[k]) >= need;
    }
    t.addf(met ? k_met[k] : k_unmet[k], need);
  }
  t.add("#E");
  return t;
}

// Names the races of the low 8 mask bits, or writes "All races. " when the mask is exactly 255.
// For example, mask 5 gives "Male Human Male Centaur ".
Text<TIP_PIECE_SIZE> race_piece(const ITEM_BODY& body) {
  static const char* const k_races[] = {"Male Human ", "Female Human ", "Male Centaur ", "Female Centaur",
                                        "Male Mage ",  "Female Mage ",  "Male Borg",     "Female Borg "};
  const int16_t mask = item_body_races(body);
  Text<TIP_PIECE_SIZE> list;
  if (mask == 255) {
    list.add("All races. ");
  } else {
    for (int b = 0; b < 8; ++b)
      if (mask & (1 << b)) list.add(k_races[b]);
  }
  Text<TIP_PIECE_SIZE> t;
  // A race_sex of 8 or more is never usable. An unusable list goes under the Available Race
  // heading, wrapped in #R…#N.
  const bool usable = item_owner.race_sex < 8 && (mask & (1 << item_owner.race_sex));
  t.addf(usable ? "Use race" TIP_FW_COLON "%s#E" : "Available Race" TIP_FW_COLON "#R%s#N#E", list.buf);
  return t;
}

// The current value is the low 16 bits of the body's word, and the maximum is the low 16 bits of
// the definition body's word. Flag 0x10000, 0x20000 or 0x40000 picks the label, in that priority;
// for example, 0x10032 with a maximum of 100 gives Duration 50/100. Without a definition or a
// flag, only the line end is added.
Text<TIP_PIECE_SIZE> durability_piece(uint32_t id, const ITEM_BODY& body) {
  Text<TIP_PIECE_SIZE> t;
  const ITEM_DEF* def = item_find_def(id);
  const uint32_t word = item_body_durability(body);
  if (def) {
    const uint32_t max = item_body_durability(item_def_body(*def)) & 0xFFFF;
    const char* kind = (word & 0x10000)   ? "Duration" TIP_FW_COLON "%d/%d"
                       : (word & 0x20000) ? "Nimbus" TIP_FW_COLON "%d/%d"
                       : (word & 0x40000) ? "Magic" TIP_FW_COLON "%d/%d"
                                          : nullptr;
    if (kind) t.addf(kind, static_cast<int>(word & 0xFFFF), static_cast<int>(max));
  }
  t.add("#E");
  return t;
}

// Each tip_effect_line result is copied before the next call overwrites g_line. Codes without a
// text add nothing.
Text<TIP_EFFECT_PIECE_SIZE> effect_piece(const ITEM_BODY& body, ItemEffects group) {
  Text<TIP_EFFECT_PIECE_SIZE> t;
  const ITEM_EFFECT_GROUP g = item_body_effects(body, group);
  for (int i = 0; i < item_effect_places(group); ++i) t.add(tip_effect_line(g.code[i], g.value[i]));
  return t;
}

// Shared result buffers: each pointer returned by tip_effect_line or item_format_tip is
// overwritten by the next call of that function.
Text<TIP_PIECE_SIZE> g_line;
Text<TIP_ITEM_TEXT_SIZE> g_text;

}  // namespace

const char* tip_effect_line(int16_t code, int32_t value) {
  g_line = {};
  const char* format = effect_text(code);
  if (!format) return g_line.buf;
  // Only the magnitude is printed, and the sign comes from rewriting the text. Code 307 is the one
  // %f format, so it gets a double.
  const int64_t size = std::llabs(static_cast<int64_t>(value));
  char line[TIP_PIECE_SIZE];
  if (code == 307) {
    std::snprintf(line, sizeof line, format, static_cast<double>(size));
  } else {
    std::snprintf(line, sizeof line, format, static_cast<int>(size));
  }
  if (value >= 0) {
    g_line.add(line);
    g_line.add("#E");
    return g_line.buf;
  }
  // For a negative value, the first full-width plus becomes a full-width minus, both two bytes
  // long. The line goes under #R and then switches back to the effects colour; for example, code
  // 10 with -5 gives #R, the minus-sign line for 5 Attack, then #Cff9c00#E. Texts without a plus
  // show only the magnitude, in red.
  std::string s(line);
  const size_t plus = s.find(TIP_FW_PLUS);
  if (plus != std::string::npos) s.replace(plus, 2, TIP_FW_MINUS);
  g_line.add("#R");
  g_line.add(s);
  g_line.addf("#C%.6x#E", COLOUR_EFFECTS);
  return g_line.buf;
}

const char* item_format_tip(const ITEM_DEF& record, const ITEM_BODY& body) {
  g_text = {};
  const uint32_t id = item_def_id(record);
  // Copied into a std::string so that %s gets a terminated string.
  const std::string name(item_body_text(body, ItemText::Name));
  if (is_record_position_item(id)) {
    const ITEM_EFFECT_GROUP a = item_body_effects(body, ItemEffects::A);
    Text<TIP_PIECE_SIZE> second;
    // Effect A's first code picks the second line: 0 gives the description, 1 gives a stored
    // position, and any other code leaves it empty.
    if (a.code[0] == 0) {
      second.add(item_body_text(body, ItemText::Description));
    } else if (a.code[0] == 1) {
      // Each scene whose id equals value[0] rewrites the line, so the last match wins and no match
      // leaves it empty. The coordinates are value[1]/16 and value[2]/8; for example, 320 and 160
      // give (20, 20).
      for (int32_t i = 0; i < scene_name_count(); ++i) {
        const SCENE_NAME_RECORD& s = scene_names()[i];
        if (s.id != static_cast<uint32_t>(a.value[0])) continue;
        second = {};
        second.add("Record Position" TIP_FW_COLON);
        second.add(scene_name_text(s));
        second.addf("#Ecoordinate" TIP_FW_COLON "(%d, %d)", a.value[1] / 16, a.value[2] / 8);
      }
    }
    g_text.addf("#C%.6x%s#E#N%s", COLOUR_POSITION_NAME, name.c_str(), second.buf);
    return g_text.buf;
  }
  Text<TIP_PIECE_SIZE> note, highlight;
  note.addf("#C%.6x", COLOUR_NOTE);
  note.add(item_body_text(body, ItemText::Note));
  note.add("#E");
  // Flag 1 adds the highlight text after #B; any other nonzero flag adds only a line end, and 0
  // adds nothing.
  const uint8_t flag = item_def_highlight(record);
  if (flag == 1) {
    highlight.add("#B");
    highlight.add(item_body_text(body, ItemText::Highlight));
    highlight.add("#E");
  } else if (flag != 0) {
    highlight.add("#E");
  }
  const std::string description(item_body_text(body, ItemText::Description));
  // Effect group A comes before the switch to the effects colour, so groups B and C are drawn in
  // that colour, followed by the note and the highlight. The whole text is cut to
  // TIP_ITEM_TEXT_SIZE-1 bytes.
  g_text.addf("#C%.6x#E%s#E#N%s#E%s%d#E%s%s%s%s#E#C%.6x%s#E%s#E%s%s#E", COLOUR_NAME, name.c_str(), description.c_str(),
              "Item Level" TIP_FW_COLON, item_body_level(body), requirement_piece(body).buf, race_piece(body).buf,
              durability_piece(id, body).buf, effect_piece(body, ItemEffects::A).buf, COLOUR_EFFECTS,
              effect_piece(body, ItemEffects::B).buf, effect_piece(body, ItemEffects::C).buf, note.buf, highlight.buf);
  return g_text.buf;
}

namespace {

// An id of -1 marks an empty slot. Otherwise the record is rebuilt from the slot and its detail,
// and the detail also serves as the body.
const char* tip_of_slot(const ITEM_SLOT& slot, const ITEM_BODY& detail) {
  if (slot.id == -1) return nullptr;
  return item_format_tip(item_record_of(slot, detail), detail);
}

}  // namespace

const char* tip_text_equipped(int32_t place) {
  if (place < 0 || place >= ITEM_EQUIPPED_PLACES) return nullptr;
  const EQUIPPED_ITEMS& e = item_containers().equipped;
  return tip_of_slot(e.slots[place], e.details[place]);
}

const char* tip_text_bag(int32_t page, int32_t slot) {
  ITEM_DEF record;
  // Unlike the other places, the body comes from the record filled by item_slot_as_def. A failed
  // fill or an empty slot gives null.
  if (!item_slot_as_def(&record, page, slot) || item_containers().pages[page].slots[slot].id == -1) return nullptr;
  return item_format_tip(record, item_def_body(record));
}

const char* tip_text_bank(int32_t slot) {
  if (slot < 0 || slot >= ITEM_BANK_SLOTS) return nullptr;
  const BANK_PAGE& b = item_containers().bank_working;
  return tip_of_slot(b.slots[slot], b.details[slot]);
}

const char* tip_text_storage(int32_t slot) {
  if (slot < 0 || slot >= ITEM_STORAGE_SLOTS) return nullptr;
  const SECOND_STORAGE& s = item_containers().storage;
  return tip_of_slot(s.slots[slot], s.details[slot]);
}

const char* tip_text_def(uint32_t item_id) {
  const ITEM_DEF* def = item_find_def(item_id);
  if (!def) return nullptr;
  return item_format_tip(*def, item_def_body(*def));
}
