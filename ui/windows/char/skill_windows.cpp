/*
 * Draws and drives the battle skill windows of the character and of the pet through one shared
 * draw and one shared input routine. Each routine is handed a Side that picks the window kind, row
 * count and name position, and whether the pet's or the character's skill table, battle slot, cost
 * rule, default spell and command side are used. A skill list ends at the first negative id. Draw
 * colours each row by its MP cost against the unit's MP and by the skill definition's kind, and
 * shows the hovered skill's cost and tooltip only while the window is in front. Input puts a
 * clicked skill into the side's current battle command or, on a right click, makes it the default
 * spell. The public helpers compute MP costs, rows, bound keys and the tooltip's attack figure for
 * these windows and for the spell list.
 */
#include "ui/windows/char/skill_windows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/chat/chat_log.h"
#include "base/game/frame_input.h"
#include "base/items/float_to_int_trunc.h"
#include "base/sound/hud_sound.h"
#include "base/state/skill_tables.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_contract.h"
#include "engine/skill_level/skill_definitions.h"
#include "engine/skill_level/skill_level.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/window_frame.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "ui/window_control/battle_window_toggles.h"
#include "ui/windows/char/char_window_art.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/battle/skill_defs.h"
#include "world/hud/hud_state.h"

namespace {

// Default rectangles the toggles open the windows at: 160 by 408 for the character.
constexpr WINDOW_RECT kCharRect = {320, 96, 480, 504};
// 160 by 192 for the pet.
constexpr WINDOW_RECT kPetRect = {420, 204, 580, 396};
// Rows start 16 px below the window top, step 18 px and are 16 px tall, so each 2 px gap between
// rows belongs to no row; rows span x from 16 up to but not including 144.
constexpr int32_t kRowX0 = 16, kRowX1 = 144, kRowY = 16, kRowStep = 18, kRowH = 16;
constexpr int kFillColour = 18, kFrontInfoColour = 19, kHoverColour = 22, kShadowColour = 1, kCostlyColour = 8;
// Indexed by a skill definition's kind, 0 or 1; other kinds keep the font's current colour.
constexpr int kKindColour[2] = {21, 20};
// Indexed by the unit's type for its name; types 4 and above draw in the colour the font had
// before.
constexpr int kUnitKindColour[4] = {13, 14, 15, 16};
constexpr int32_t kChatMessageChannel = 7;

// What tells the two windows apart.
struct Side {
  WindowKind kind;
  int32_t rows;
  // Distance below the window top of the unit's name line.
  int32_t name_y;
  // Selects the pet's skill table, battle slot, cost rule, default spell and command side instead
  // of the character's.
  bool pet;
};
// The character window lists 20 rows with the name at y 377; the pet window lists 8 rows with the
// name at y 161.
constexpr Side kChar = {WindowKind::BattleSkills, SKILL_WINDOW_ROWS, 377, false};
constexpr Side kPet = {WindowKind::PetBattleSkills, PET_SKILL_WINDOW_ROWS, 161, true};

// A slot outside 0..FIGHT_UNITS - 1 becomes -1, which makes draw show nothing at all.
int32_t unit_slot(const Side& s) {
  const int32_t slot = s.pet ? battle_turn.pet_slot : battle_turn.player_slot;
  return slot >= 0 && slot < FIGHT_UNITS ? slot : -1;
}

// A non-zero change marker counts as a loaded list; before that, draw shows no rows and input
// finds no skill.
bool list_loaded(const Side& s) { return s.pet ? skill_tables.pet_changed != 0 : skill_tables.player_changed != 0; }

// The row's skill id and level, false past the end of the list.
bool row_skill(const Side& s, int32_t row, int32_t* skill, int32_t* level) {
  if (row < 0 || row >= s.rows) return false;
  // Walks rows 0..row, so a negative id before the wanted row ends the list there: with ids 5, -1,
  // 7, row 2 reports false.
  for (int32_t i = 0; i <= row; ++i) {
    // Pet entries are plain ids; character entries are packed words split by skill_word_id and
    // skill_word_level. Either kind is read as a signed 16-bit id.
    const int16_t id = static_cast<int16_t>(s.pet ? skill_tables.pet[i] : skill_word_id(skill_tables.player[i]));
    if (id < 0) return false;
    // Pet skills carry no level and count as level 1.
    if (i == row) {
      *skill = id;
      *level = s.pet ? 1 : skill_word_level(skill_tables.player[i]);
    }
  }
  return true;
}

// Pet skills cost their base MP at any level; character skills go through the level table.
int32_t cost(const Side& s, int32_t skill, int32_t level) {
  return s.pet ? pet_skill_mp_cost(skill) : skill_mp_cost(skill, level);
}

void text_at(int32_t x, int32_t y, const char* t) { font_draw_text(x, y, t, 1, screen_back); }

template <class... A>
void textf(int32_t x, int32_t y, const char* format, A... a) {
  // Text longer than 159 characters is cut by snprintf.
  char t[160];
  std::snprintf(t, sizeof t, format, a...);
  text_at(x, y, t);
}

// A closed window's slot of -1 never counts as front.
bool front(int32_t id) { return id >= 0 && window_front_id == id; }

// Lines stack 12 px apart from 32 px below the mouse: the hint, then the level for the character
// only, the targets, the rounds when positive, and the attack line for attack skills.
void draw_tooltip(const Side& s, int32_t skill, int32_t level) {
  int32_t level_value = 0, rounds = 0, targets = 0, basic = 0;
  float factor = 0.0f;
  // The pet side always asks for level 1 data.
  skill_level_data_get(skill, s.pet ? 1 : level, &level_value, &rounds, &targets, &basic, &factor);
  const int32_t mx = frame_input.raw_mouse_x, my = frame_input.raw_mouse_y;
  int32_t d = 32;
  text_at(mx, my + d,
          s.pet ? "~O8 Right clicking to set default skill, pressing Ctrl+S to use~O0"
                : "~O8 Right clicking to set default skill, pressing Alt+S to release~O0");
  if (!s.pet) textf(mx, my + (d += 12), "~O8 Skill level: ~C5%d~C0~O0", level);
  textf(mx, my + (d += 12), "~O8 Number of targets: ~C5%d~C0~O0", targets);
  if (rounds > 0) textf(mx, my + (d += 12), "~O8 Rounds: ~C5%d~C0~O0", rounds);
  if (skill_is_attack_skill(skill))
    textf(mx, my + d + 12, "~O8 Basic attack: ~C5%d~C0~O0", skill_basic_attack_shown(basic, factor));
}

void draw(const Side& s) {
  WINDOW_RECT r{};
  const int32_t unit = unit_slot(s);
  // Nothing is drawn without a valid unit slot, a back buffer and a current rect.
  if (unit < 0 || !screen_back || !char_window_current_rect(&r)) return;
  const FIGHT_UNIT& u = fight_units[unit];
  const int32_t w = r.x1 - r.x0, h = r.y1 - r.y0;
  draw_window_frame(r.x0, r.y0, w, h, screen_back);
  gfx16_fill_rect(r.x0 + 2, r.y0 + 2, w - 4, h - 4, system_colours[kFillColour], screen_back);
  const uint16_t before = font_get_color();
  if (u.in_use) {
    // Centres the name at 8 px per byte: a 10-byte name in a 160 px window starts at 80 - 40 = 40.
    const int32_t left = w / 2 - 8 * static_cast<int32_t>(std::strlen(u.name)) / 2;
    // The shadow copy goes 1 px left of the coloured name and the coloured copy 1 px lower, so the
    // shadow shows up and to the left.
    font_set_color(system_colours[kShadowColour]);
    text_at(r.x0 + left - 1, r.y0 + s.name_y, u.name);
    const uint8_t kind = static_cast<uint8_t>(u.type);
    font_set_color(kind < 4 ? system_colours[kUnitKindColour[kind]] : before);
    text_at(r.x0 + left, r.y0 + s.name_y + 1, u.name);
    font_set_color(before);
  }
  const int32_t id = window_slots[s.kind];
  const bool is_front = front(id);
  // A covered window neither highlights a row nor shows a tooltip.
  const int32_t hover = is_front ? skill_window_row_at(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0,
                                                       s.rows)
                                 : -1;
  int32_t hover_skill = -1, hover_level = 0;
  if (list_loaded(s)) {
    for (int32_t i = 0; i < s.rows; ++i) {
      int32_t skill = 0, level = 0;
      // Stops at the first empty entry, so no rows after it are drawn.
      if (!row_skill(s, i, &skill, &level)) break;
      const int32_t y = r.y0 + kRowY + kRowStep * i;
      if (i == hover) {
        gfx16_fill_rect(r.x0 + kRowX0, y, kRowX1 - kRowX0, kRowH, system_colours[kHoverColour], screen_back);
        hover_skill = skill;
        hover_level = level;
      }
      const int16_t skill_kind = battle_skill_def(skill).kind;
      // An unaffordable skill takes the costly colour before its kind is looked at.
      if (cost(s, skill, level) > u.mp) font_set_color(system_colours[kCostlyColour]);
      else if (skill_kind == 0 || skill_kind == 1) font_set_color(system_colours[kKindColour[skill_kind]]);
      const std::string name = battle_skill_name(skill);
      // The pet side shows no function key; a character skill in a quick slot shows F and its key
      // number.
      const int32_t key = s.pet ? 0 : skill_bound_key(skill, QUICK_SKILL_OWNER_PLAYER);
      if (key > 0) textf(r.x0 + kRowX0, y, "%s    ~C5F%d~C0", name.c_str(), key);
      else textf(r.x0 + kRowX0, y, "%s", name.c_str());
      font_set_color(before);
    }
  }
  // A 48 px info strip sits directly above the window and is highlighted while the window is in
  // front.
  draw_window_frame(r.x0, r.y0 - 48, w, 48, screen_back);
  gfx16_fill_rect(r.x0 + 2, r.y0 - 46, w - 4, 44, system_colours[is_front ? kFrontInfoColour : kFillColour],
                  screen_back);
  if (is_front && hover_skill >= 0) {
    textf(r.x0 + 10, r.y0 - 38, "Need MP:%d", cost(s, hover_skill, hover_level));
    draw_tooltip(s, hover_skill, hover_level);
  }
  textf(r.x0 + 10, r.y0 - 22, "~C4 Current MP:%d~C0", u.mp);
}

// Announces the new default spell in chat channel 7 before storing it, so every right click on a
// skill adds a chat line.
void set_default(const Side& s, int32_t skill) {
  char line[160];
  std::snprintf(line, sizeof line,
                s.pet ? "#R the default magical spell of pet is set to be: #Y%s#N"
                      : "#R the default magical spell of character is set to be: #Y%s#N",
                battle_skill_name(skill).c_str());
  chat_log_add(kChatMessageChannel, 0, "", line, 0);
  (s.pet ? PET_DEFAULT_SPELL : CHAR_DEFAULT_SPELL) = skill;
}

void input(const Side& s) {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t row = skill_window_row_at(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0, s.rows);
  int32_t skill = -1, level = 0;
  // A row of -1 fails row_skill, so off-row clicks never carry a skill.
  const bool has_skill = list_loaded(s) && row_skill(s, row, &skill, &level);
  // The pet's window counts only rows that hold a skill.
  const bool on_row = s.pet ? has_skill : row >= 0;
  const uint8_t event = frame_input.event_code;
  BATTLE_COMMAND& command = battle_commands.side[s.pet ? BATTLE_WHO_PET : BATTLE_WHO_PLAYER].current;
  // Dragging starts only when the held press is off a row.
  if (event == EVENT_LEFT_HELD && !on_row) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE) {
    // The character window closes on any left release; the argument is set only on a row that
    // holds a skill. The pet window closes only on a skill row.
    if (on_row) {
      if (has_skill) command.argument = static_cast<uint16_t>(skill);
      hud_play_sound("EFC\\button01.wav");
      window_close_self(s.kind);
    } else if (!s.pet) {
      window_close_self(s.kind);
    }
  }
  // On a skill the default is set first. The character window then closes anyway, while the pet
  // window stays open unless the click missed a skill.
  if (event == EVENT_RIGHT_RELEASE) {
    if (has_skill) set_default(s, skill);
    if (!s.pet || !has_skill) {
      hud_play_sound("EFC\\button01.wav");
      window_close_self(s.kind);
    }
  }
  // Escape closes the window only while its slot is open.
  if (frame_input.scan_code == KEY_ESCAPE && window_slots[s.kind] >= 0) window_close_self(s.kind);
  window_input_end();
}

}  // namespace

// Example: level value 10, multiplier 1.5 and base 20 give trunc(15 + 20) = 35.
int32_t skill_mp_cost(int32_t skill, int32_t level) {
  int32_t level_value = 0;
  skill_level_data_get(skill, level, &level_value, nullptr, nullptr, nullptr, nullptr);
  const BATTLE_SKILL_DEF d = battle_skill_def(skill);
  return float_to_int_trunc(static_cast<float>(level_value) * d.mp_multiplier + static_cast<float>(d.base_mp));
}

int32_t pet_skill_mp_cost(int32_t skill) { return battle_skill_def(skill).base_mp; }

// Row i covers y from 16 + 18i up to but not including 32 + 18i, so y 34 is row 1 and y 33 is in
// the gap.
int32_t skill_window_row_at(int32_t x, int32_t y, int32_t rows) {
  if (x < kRowX0 || x >= kRowX1) return -1;
  for (int32_t i = 0; i < rows; ++i)
    if (y >= kRowY + kRowStep * i && y < kRowY + kRowH + kRowStep * i) return i;
  return -1;
}

// Slot i maps to key i + 1; when the skill sits in several slots, the lowest slot wins.
int32_t skill_bound_key(int32_t skill, int32_t owner) {
  for (int32_t i = 0; i < QUICK_SKILL_SLOT_COUNT; ++i)
    if (QUICK_SKILL_SLOTS[i].skill == skill && QUICK_SKILL_SLOTS[i].owner == owner) return i + 1;
  return 0;
}

// Because of the truncation, factors from 100.0 up to just below 101 all return basic unchanged; a
// factor of 1.5 turns 40 into 60.
int32_t skill_basic_attack_shown(int32_t basic_attack, float factor) {
  if (float_to_int_trunc(factor) == 100) return basic_attack;
  return float_to_int_trunc(static_cast<float>(basic_attack) * factor);
}

// Registers the wrappers that pass the character Side; the pet toggle below passes kPet.
void skill_window_toggle() {
  window_toggle(WindowKind::BattleSkills, kCharRect, skill_window_draw, skill_window_input, 0, 0);
}

void pet_skill_window_toggle() {
  window_toggle(WindowKind::PetBattleSkills, kPetRect, pet_skill_window_draw, pet_skill_window_input, 0, 0);
}

void skill_window_draw() { draw(kChar); }
void skill_window_input() { input(kChar); }
void pet_skill_window_draw() { draw(kPet); }
void pet_skill_window_input() { input(kPet); }
