/*
 * Shows the character's skills nine rows at a time from SPELL_LIST_TOP, marks the skill whose id
 * is in SPELL_LIST_SELECTED and draws that skill's description from the shared tip text. When the
 * skill points cover the next level step, it sends an upgrade request for that skill. The
 * selection is kept as a skill id, not a row, so selected_index searches the player table each
 * time. The end of each input pass re-formats the tip from that index, so the description follows
 * the selection while the list scrolls. An upgrade costs the next level's table value minus the
 * current one and is refused at the rebirth tier's maximum level. The module reset clears both
 * globals, and each toggle also resets the top row.
 */
#include "ui/windows/char/spell_list.h"

#include <cstdio>
#include <string>

#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "base/requests/requests.h"
#include "base/sound/hud_sound.h"
#include "base/state/player_state.h"
#include "base/state/skill_tables.h"
#include "base/windows/item_window_art.h"
#include "base/windows/system_colours.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "engine/emote/emote_text.h"
#include "engine/skill_level/skill_level.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/primitives/gfx16.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/char/skill_windows.h"
#include "ui/windows/char/tip_format_pet.h"
#include "world/battle/skill_defs.h"
#include "world/hud/hud_state.h"

int32_t SPELL_LIST_TOP = 0;
int32_t SPELL_LIST_SELECTED = -1;

namespace {

// Art frame of the window picture; it also keys char_window_rect for the window's rectangle.
constexpr int32_t kPictureFrame = 21;
// 362 by 440 with its top-left at (400, 60).
constexpr WINDOW_RECT kDefaultRect = {400, 60, 400 + 362, 60 + 440};
constexpr uint32_t kMsgUpgrade = 0xb0006;
// Row i starts at y 113 + 17i; kMaxTier both caps the tier and is the last index of k_max_level.
constexpr int32_t kRowY = 113, kRowStep = 17, kMaxTier = 3;
constexpr int kSelectColour = 6, kHalf = 128;
constexpr float kEmoteSpeed = 0.07f;
// Indexed by tier: tier 2 caps skills at level 95.
constexpr int32_t k_max_level[kMaxTier + 1] = {75, 85, 95, 100};

// In SpellListControl order, so window_hit's result indexes k_hover and k_press too.
constexpr WINDOW_HIT_RECT k_controls[] = {
    {333, 41, 361, 69, SPELL_CLOSE},
    {329, 224, 350, 243, SPELL_UP},
    {329, 251, 350, 272, SPELL_DOWN},
    {243, 400, 339, 422, SPELL_UPGRADE},
};
// Art frames for hover and for held presses, in control order. The 0 in k_press gives the upgrade
// control no pressed art, so holding it starts a drag instead.
constexpr int32_t k_hover[] = {1, 7, 9, 135};
constexpr int32_t k_press[] = {2, 8, 10, 0};

bool loaded() { return skill_tables.player_changed != 0; }

// Indexes out of range give -1, which every caller treats as an empty entry.
int16_t entry_id(int32_t n) {
  return n >= 0 && n < PLAYER_SKILLS ? static_cast<int16_t>(skill_word_id(skill_tables.player[n])) : int16_t{-1};
}

// The list index of the chosen skill, -1 when it is not in the list.
int32_t selected_index() {
  if (SPELL_LIST_SELECTED < 0) return -1;
  // The first entry holding the id wins.
  for (int32_t n = 0; n < PLAYER_SKILLS; ++n)
    if (entry_id(n) == SPELL_LIST_SELECTED) return n;
  return -1;
}

// Only the level value is requested; the other outputs are passed as null.
int32_t level_value(int32_t skill, int32_t level) {
  int32_t v = 0;
  skill_level_data_get(skill, level, &v, nullptr, nullptr, nullptr, nullptr);
  return v;
}

bool front(int32_t id) { return id >= 0 && window_front_id == id; }

// The row (0..8) under the point relative to the window, or -1.
int32_t row_at(int32_t x, int32_t y) {
  // Row i covers y from 113 + 17i through 129 + 17i inclusive, so rows touch with no gap: y 130 is
  // row 1.
  if (x < 19 || x > 274) return -1;
  for (int32_t i = 0; i < SPELL_LIST_ROWS; ++i)
    if (y >= kRowY + kRowStep * i && y <= kRowY + 16 + kRowStep * i) return i;
  return -1;
}

// Clears shown before formatting, so a format that finds no skill leaves the tip hidden. The skill
// text lands at TIP_SKILL_TEXT_AT, where draw_description reads it.
void rebuild_tip() {
  tip_state.shown = 0;
  tip_state.kind = TIP_KIND_SKILL;
  tip_format_pet();
}

// Lays the text out in a 309 by 76 box whose top-left is (28, 290) inside the window.
void draw_description(const WINDOW_RECT& r) {
  const char* text = tip_state.text + TIP_SKILL_TEXT_AT;
  if (!text[0] || !emote_text || !screen_back) return;
  plat::Rect box{0, 0, 337 - 28, 366 - 290};
  emote_text->emote_text_layout(text, &box, 0, nullptr, 0);
  emote_text->emote_text_draw_line(r.x0 + 28, r.y0 + 290, 337 - 28, 366 - 290, text);
  emote_text->emote_text_flush(frame_input.raw_mouse_x, frame_input.raw_mouse_y, kEmoteSpeed, screen_back, 0);
}

// Sends the selected skill id only when the points cover the cost; nothing is changed locally.
void upgrade() {
  const SPELL_UPGRADE_COST u = spell_list_upgrade();
  if (u.allowed) net_send_world(kMsgUpgrade, SPELL_LIST_SELECTED, nullptr, 0);
}

void spell_list_reset() {
  SPELL_LIST_TOP = 0;
  SPELL_LIST_SELECTED = -1;
}

}  // namespace

// The rebirth byte is read as signed, so 200 becomes -56 and counts as tier 0, while 5 counts as
// tier 3.
int32_t spell_list_tier() {
  const int8_t rebirth = static_cast<int8_t>(player_record_u8(PLAYER_AT_REBIRTH));
  return rebirth < 0 ? 0 : rebirth > kMaxTier ? kMaxTier : rebirth;
}

int32_t spell_list_max_level(int32_t tier) { return k_max_level[tier < 0 ? 0 : tier > kMaxTier ? kMaxTier : tier]; }

SPELL_UPGRADE_COST spell_list_upgrade() {
  const int32_t n = selected_index();
  if (n < 0) return {0, false};
  const int32_t level = skill_word_level(skill_tables.player[n]);
  // At or past the tier's cap the result is cost 0, not allowed.
  if (level >= spell_list_max_level(spell_list_tier())) return {0, false};
  // In 64 bits: the table's values and the server's points may lie far apart.
  const int64_t cost = static_cast<int64_t>(level_value(SPELL_LIST_SELECTED, level + 1)) -
                       static_cast<int64_t>(level_value(SPELL_LIST_SELECTED, level));
  const int64_t points = static_cast<int32_t>(player_state.stats_points);
  // Example: level values 300 and 340 give cost 40, allowed with 40 points or more.
  return {cost, cost <= points};
}

void spell_list_cost_text(char* out, int32_t size) {
  const SPELL_UPGRADE_COST u = spell_list_upgrade();
  std::snprintf(out, static_cast<size_t>(size), u.cost != 0 && u.allowed ? "~c2%lld~c0" : "~c1%lld~c0",
                static_cast<long long>(u.cost));
}

// Asks for the skill list if none has arrived yet; item_window_say runs only when window_toggle
// returns true.
void spell_list_window_toggle() {
  if (!loaded()) req_skill_list();
  SPELL_LIST_TOP = 0;
  if (window_toggle(WindowKind::SpellList, char_window_rect(kPictureFrame, kDefaultRect), spell_list_window_draw,
                    spell_list_window_input, 0, 0))
    item_window_say(true, "spells");
}

void spell_list_window_draw() {
  WINDOW_RECT r{};
  if (!char_window_current_rect(&r)) return;
  char_window_picture(kPictureFrame, r.x0, r.y0);
  if (!loaded()) return;
  const int32_t mx = frame_input.raw_mouse_x - r.x0, my = frame_input.raw_mouse_y - r.y0;
  const bool is_front = front(window_slots[WindowKind::SpellList]);
  char t[64];
  for (int32_t i = 0; i < SPELL_LIST_ROWS; ++i) {
    const int32_t n = SPELL_LIST_TOP + i;
    const int16_t id = entry_id(n);
    // Empty or out-of-range entries are skipped while the loop goes on to the next row.
    if (n >= PLAYER_SKILLS || id < 0) continue;
    const int32_t y = kRowY + kRowStep * i;
    if (is_front && mx >= 19 && mx <= 314 && my >= y && my <= y + 16) char_window_button(0, r.x0 + 19, r.y0 + y);
    if (id == SPELL_LIST_SELECTED) {
      if (screen_back)
        gfx16_fill_rect_blend(r.x0 + 19, r.y0 + y, 139, 18, system_colours[kSelectColour], screen_back, kHalf);
      // Drawn only while the selected skill's row is visible, so a selection scrolled out of view
      // shows no description.
      draw_description(r);
    }
    char_window_text(r.x0 + 27, r.y0 + y + 1, battle_skill_name(id).c_str());
    std::snprintf(t, sizeof t, "%d", skill_word_level(skill_tables.player[n]));
    char_window_text(r.x0 + 195, r.y0 + y, t);
    if (const int32_t key = skill_bound_key(id, QUICK_SKILL_OWNER_PLAYER)) {
      std::snprintf(t, sizeof t, "~C5F%d~C0", key);
      char_window_text(r.x0 + 270, r.y0 + y, t);
    }
  }
  // Skill points at (117, 387) and the upgrade cost below them at (117, 421).
  std::snprintf(t, sizeof t, "%d", static_cast<int32_t>(player_state.stats_points));
  char_window_text(r.x0 + 117, r.y0 + 387, t);
  spell_list_cost_text(t, sizeof t);
  char_window_text(r.x0 + 117, r.y0 + 421, t);
}

void spell_list_window_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t x = frame_input.raw_mouse_x - r.x0, y = frame_input.raw_mouse_y - r.y0;
  const int32_t hit = window_hit({k_controls}, x, y);
  const bool is_front = front(window_slots[WindowKind::SpellList]);
  // Rows are tested only off the controls and only while the window is in front.
  const int32_t row = hit < 0 && is_front ? row_at(x, y) : -1;
  const uint8_t event = frame_input.event_code;
  if (hit < 0 && row < 0) tip_hide();
  if (hit >= 0 && (event == EVENT_HOVER || event == EVENT_LEFT_PRESS))
    char_window_button(k_hover[hit], r.x0 + k_controls[hit].x0, r.y0 + k_controls[hit].y0);
  if (event == EVENT_LEFT_HELD) {
    if (hit >= 0 && k_press[hit] != 0)
      char_window_button(k_press[hit], r.x0 + k_controls[hit].x0, r.y0 + k_controls[hit].y0);
    else window_start_drag(r);
  }
  if (row >= 0) {
    const int32_t hovered = SPELL_LIST_TOP + row;
    // hovered_row holds the list index, not the visible row, cut to 8 bits.
    tip_state.hovered_row = static_cast<uint8_t>(hovered);
    if (event == EVENT_LEFT_RELEASE && entry_id(hovered) >= 0) {
      SPELL_LIST_SELECTED = entry_id(hovered);
      // The tip is re-formatted here only when the hovered row changed and the tip delay has
      // passed.
      if (tip_state.shown_row != tip_state.hovered_row && tip_delay_passed()) {
        tip_state.shown_row = tip_state.hovered_row;
        rebuild_tip();
        tip_state.changed_at = frame_input.frame_time;
      }
    }
  }
  if (event == EVENT_LEFT_RELEASE) {
    if (hit == SPELL_CLOSE) {
      hud_play_sound("EFC\\button01.wav");
      window_close_self(WindowKind::SpellList);
    } else if (hit == SPELL_UP) {
      if (SPELL_LIST_TOP > 0) {
        --SPELL_LIST_TOP;
        hud_play_sound("EFC\\button01.wav");
      }
    } else if (hit == SPELL_DOWN) {
      // Moves down only while the top is at most 10 and the entry just below the last visible row
      // has a positive id, so the top never passes 11. The sound plays even when the list does not
      // move.
      if (SPELL_LIST_TOP <= 10 && entry_id(SPELL_LIST_TOP + SPELL_LIST_ROWS) > 0) ++SPELL_LIST_TOP;
      hud_play_sound("EFC\\button01.wav");
    } else if (hit == SPELL_UPGRADE) {
      upgrade();
    }
  }
  // A right release anywhere or Escape closes the window.
  if (event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE) window_close_self(WindowKind::SpellList);
  // The description always follows the chosen skill.
  if (const int32_t n = selected_index(); n >= 0) {
    // Replaces the hovered row set above with the selection's list index, so rebuild_tip formats
    // the chosen skill.
    tip_state.hovered_row = static_cast<uint8_t>(n);
    rebuild_tip();
  }
  window_input_end();
}

// Registers the reset, so both globals return to top 0 and no selection.
MODULE_RESET("spell list", spell_list_reset);
