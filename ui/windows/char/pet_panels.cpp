/*
 * Draws and drives the two pet companion windows. The skill panel lists the shown pet's skills
 * from skill_tables.pet. Its input function writes PET_SKILL_HOVER and PET_SKILL_SELECTED, and its
 * draw function reads them to fill the hovered and picked rows. The picked skill's description is
 * laid out below the list. The stars window shows the shown pet's growth as a whole number and one
 * star row for each of its star counts. Both windows close on a left release on their close box, a
 * right release or Escape, and a module reset clears both row states.
 */
#include "ui/windows/char/pet_panels.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/common/outlined_text.h"
#include "base/game/frame_input.h"
#include "base/items/float_to_int_trunc.h"
#include "base/items/item_drag.h"
#include "base/sound/hud_sound.h"
#include "base/state/pet_table.h"
#include "base/state/skill_tables.h"
#include "base/windows/system_colours.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "engine/emote/emote_text.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/primitives/gfx16.h"
#include "plat/cp936.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/char/pet_view.h"
#include "ui/windows/char/skill_windows.h"
#include "world/battle/skill_defs.h"
#include "world/scene/scene_helpers.h"

// Both are -1 when no row is hovered or picked; the input function rewrites hover on every call,
// while the selection changes only on a left release over a row.
int32_t PET_SKILL_HOVER = -1;
int32_t PET_SKILL_SELECTED = -1;

namespace {

constexpr int32_t kPanelFrame = 46, kStarsFrame = 47;
constexpr WINDOW_RECT kPanelRect = {410, 120, 410 + 280, 120 + 290};
constexpr WINDOW_RECT kStarsRect = {410, 200, 410 + 290, 200 + 170};
constexpr int32_t kNameX = 25, kNameY = 79, kBoxX = 17, kBoxY = 77, kRowStep = 22, kBoxW = 223, kBoxH = 19;
constexpr int kHoverColour = 4, kSelectColour = 6, kStarColour = 5, kHalf = 128;
constexpr float kEmoteSpeed = 0.07f;
constexpr WINDOW_HIT_RECT k_panel_close[] = {{227, 7, 255, 35, 0}};
constexpr WINDOW_HIT_RECT k_stars_close[] = {{254, 2, 281, 29, 0}};
constexpr const char* kStar = "\xA1\xEF";

// Skills are packed from index 0, so any SKILL_NONE at or before the row ends the list: with pet =
// {a, NONE, b}, row 2 gives -1 even though b is set.
int16_t skill_at(int32_t row) {
  if (row < 0 || row >= PET_SKILLS) return -1;
  for (int32_t i = 0; i <= row; ++i)
    if (skill_tables.pet[i] == SKILL_NONE) return -1;
  return static_cast<int16_t>(skill_tables.pet[row]);
}

// The row (0..4) under the point relative to the panel, edges inside, or -1.
int32_t panel_row_at(int32_t x, int32_t y) {
  // Box i spans x 17..239 and y 77+22i..95+22i, so the 3-pixel gaps between boxes hit nothing: y =
  // 100 is box 1 (99..117), while y = 97 is no box.
  if (x < kBoxX || x > kBoxX + kBoxW - 1) return -1;
  for (int32_t i = 0; i < PET_PANEL_PICK_ROWS; ++i)
    if (y >= kBoxY + kRowStep * i && y <= kBoxY + kBoxH - 1 + kRowStep * i) return i;
  return -1;
}

void panels_reset() {
  PET_SKILL_HOVER = -1;
  PET_SKILL_SELECTED = -1;
}

}  // namespace

void pet_skill_panel_toggle() {
  window_toggle(WindowKind::PetSkills, char_window_rect(kPanelFrame, kPanelRect), pet_skill_panel_draw,
                pet_skill_panel_input, 0, 0);
}

void pet_stars_window_toggle() {
  window_toggle(WindowKind::PetStars, char_window_rect(kStarsFrame, kStarsRect), pet_stars_window_draw,
                pet_stars_window_input, 0, 0);
}

// Bounds-checks the stored row before the lookup; a pick whose row has since lost its skill also
// gives -1 through skill_at.
int32_t pet_skill_selected_id() {
  if (PET_SKILL_SELECTED < 0 || PET_SKILL_SELECTED >= PET_PANEL_PICK_ROWS) return -1;
  return skill_at(PET_SKILL_SELECTED);
}

// For example, 0.0357 becomes 35.7, which is shown as 35.
int32_t pet_growth_shown(float growth) { return float_to_int_trunc(growth * 1000.0f); }

// Each star takes two bytes, and the loop stops when two more would leave no room for the
// terminator. With size 29 and count 20, n is capped at 14, so 28 bytes are written plus the zero;
// with size 5, only two stars fit.
void pet_star_row(uint8_t count, char* out, size_t size) {
  if (size == 0) return;
  out[0] = 0;
  const int32_t n = count < PET_STAR_MAX ? count : PET_STAR_MAX;
  size_t at = 0;
  for (int32_t i = 0; i < n && at + 2 < size; ++i, at += 2) std::memcpy(out + at, kStar, 2);
  out[at] = 0;
}

// out must hold PET_SKILL_TEXT_MAX + 1 bytes and stays empty for a negative id or a skill without
// text. strnlen stops after 256 bytes, so a longer text is never measured in full before
// wholeLength picks the cut.
void pet_skill_text(int32_t skill, char* out) {
  out[0] = 0;
  if (skill < 0) return;
  const char* text = skill_res_find_text(static_cast<uint32_t>(skill), 1);
  if (!text) return;
  const std::string_view view(text, strnlen(text, PET_SKILL_TEXT_MAX + 1));
  const size_t n = plat::cp936::wholeLength(view, PET_SKILL_TEXT_MAX);
  std::memcpy(out, text, n);
  out[n] = 0;
}

// Up to eight names are listed, stopping at the first gap. Only rows 0..4 get the hover and pick
// fills, and only the picked row fills text, so a pick past the current list draws no description.
// The description is laid out and flushed after all rows.
void pet_skill_panel_draw() {
  WINDOW_RECT r{};
  if (!char_window_current_rect(&r)) return;
  char_window_picture(kPanelFrame, r.x0, r.y0);
  char text[PET_SKILL_TEXT_MAX + 1] = {};
  const int32_t slot = pet_shown_slot();
  const int32_t owner = slot >= 0 ? static_cast<int32_t>(pet_table[slot].id) : -1;
  for (int32_t i = 0; i < PET_PANEL_SKILL_ROWS; ++i) {
    const int16_t skill = skill_at(i);
    if (skill < 0) break;
    if (i < PET_PANEL_PICK_ROWS && screen_back) {
      const int32_t y = r.y0 + kBoxY + kRowStep * i;
      if (i == PET_SKILL_HOVER)
        gfx16_fill_rect_blend(r.x0 + kBoxX, y, kBoxW, kBoxH, system_colours[kHoverColour], screen_back, kHalf);
      if (i == PET_SKILL_SELECTED) {
        gfx16_fill_rect_blend(r.x0 + kBoxX, y, kBoxW, kBoxH, system_colours[kSelectColour], screen_back, kHalf);
        pet_skill_text(skill, text);
      }
    }
    char_window_text(r.x0 + kNameX, r.y0 + kNameY + kRowStep * i, battle_skill_name(skill).c_str());
    // There is no key lookup without a shown pet (owner -1) or for an id of 0, and a key of 0
    // draws no suffix.
    if (const int32_t key = owner > 0 ? skill_bound_key(skill, owner) : 0) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "~C5F%d~C0", key);
      char_window_text(r.x0 + 196, r.y0 + 83 + kRowStep * i, suffix);
    }
  }
  if (!text[0] || !emote_text || !screen_back) return;
  plat::Rect box{0, 0, 260, 600};
  emote_text->emote_text_layout(text, &box, 0, nullptr, 0);
  emote_text->emote_text_draw_line(r.x0 + 16, r.y0 + 202, 260, 77, text);
  emote_text->emote_text_flush(frame_input.raw_mouse_x, frame_input.raw_mouse_y, kEmoteSpeed, screen_back, 0);
}

// The close box is tested first and masks any row beneath it. Tips are hidden while an item drags
// or when the pointer is over neither the close box nor a row. A held press elsewhere drags the
// panel, a left release on a row picks it, and a right release anywhere closes the panel.
void pet_skill_panel_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t x = frame_input.raw_mouse_x - r.x0, y = frame_input.raw_mouse_y - r.y0;
  const bool on_close = window_hit({k_panel_close}, x, y) >= 0;
  const int32_t row = on_close ? -1 : panel_row_at(x, y);
  const uint8_t event = frame_input.event_code;
  if (item_is_dragging() || (!on_close && row < 0)) tip_hide();
  PET_SKILL_HOVER = row;
  if (on_close && (event == EVENT_HOVER || event == EVENT_LEFT_PRESS)) char_window_button(1, r.x0 + 227, r.y0 + 7);
  if (event == EVENT_LEFT_HELD && !on_close && row < 0) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE && row >= 0) {
    PET_SKILL_SELECTED = row;
    hud_play_sound("EFC\\button01.wav");
  }
  if ((event == EVENT_LEFT_RELEASE && on_close) || event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE)
    window_close_self(WindowKind::PetSkills);
  window_input_end();
}

// Only the frame is drawn without a shown pet. text is sized for a full star row (14 two-byte
// stars plus the terminator, 29 bytes) and holds the growth number first. The font colour is saved
// and restored around the star rows.
void pet_stars_window_draw() {
  WINDOW_RECT r{};
  if (!char_window_current_rect(&r)) return;
  char_window_picture(kStarsFrame, r.x0, r.y0);
  const int32_t slot = pet_shown_slot();
  if (slot < 0) return;
  const PET_RECORD& p = pet_table[slot];
  char text[PET_STAR_MAX * 2 + 1];
  std::snprintf(text, sizeof text, "%d", pet_growth_shown(p.growth));
  draw_outlined_text(r.x0 + 91, r.y0 + 49, system_colours[0], text);
  const uint16_t before = font_get_color();
  font_set_color(system_colours[kStarColour]);
  for (int32_t k = 0; k < PET_STAR_ROWS; ++k) {
    pet_star_row(p.stars[k], text, sizeof text);
    char_window_text(r.x0 + 91, r.y0 + 74 + 25 * k, text);
  }
  font_set_color(before);
}

// Unlike the skill panel, a held press anywhere off the close box drags this window, and the
// button sound plays only on a release over the close box.
void pet_stars_window_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const bool on_close = window_hit({k_stars_close, true}, frame_input.raw_mouse_x - r.x0,
                                   frame_input.raw_mouse_y - r.y0) >= 0;
  const uint8_t event = frame_input.event_code;
  if (on_close && (event == EVENT_HOVER || event == EVENT_LEFT_PRESS)) char_window_button(1, r.x0 + 254, r.y0 + 2);
  if (event == EVENT_LEFT_HELD && !on_close) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE && on_close) hud_play_sound("EFC\\button01.wav");
  if ((event == EVENT_LEFT_RELEASE && on_close) || event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE)
    window_close_self(WindowKind::PetStars);
  window_input_end();
}

MODULE_RESET("pet panels", panels_reset);
