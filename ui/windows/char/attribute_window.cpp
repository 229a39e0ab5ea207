/*
 * Runs the player's attribute window. It draws values from the player record and from
 * player_state, and it lets free points be spent before they are sent. Slot 0 of the pending block
 * holds the change in free points, which goes negative as points are spent. Slots 1 to 4 hold what
 * each attribute gains. The plus and minus controls move one point between slot 0 and an
 * attribute. Confirm sends the allocation. The window's own close, or closing all windows, drops
 * what is still pending. While stat_refresh is zero, all spending controls are disabled and the
 * draw stops after the title, name and race.
 */
#include "ui/windows/char/attribute_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/game/frame_input.h"
#include "base/items/money_text.h"
#include "base/requests/requests.h"
#include "base/sound/hud_sound.h"
#include "base/state/login_state.h"
#include "base/state/player_state.h"
#include "base/windows/hint_box.h"
#include "base/windows/item_window_art.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_contract.h"
#include "engine/winfont/winfont.h"
#include "social/macro/macro_system.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"

namespace {

constexpr int32_t kPictureFrame = 1;
constexpr WINDOW_RECT kDefaultRect = {20, 60, 20 + 370, 60 + 450};
// Text colours of the system colour table.
constexpr int kWhite = 0, kRed = 2, kGreen = 3, kBlue = 4, kMagenta = 6, kLightBlue = 11;

// The entries are kept in id order, because the hit result indexes this table and k_hover_frame
// directly. Ids 1 to 8 pair up as plus and minus for attributes 1 to 4.
constexpr WINDOW_HIT_RECT k_controls[] = {
    {333, 41, 361, 69, ATTR_CLOSE},
    {299, 306, 320, 327, 1},
    {322, 306, 343, 327, 2},
    {299, 332, 320, 353, 3},
    {322, 332, 343, 353, 4},
    {299, 358, 320, 379, 5},
    {322, 358, 343, 379, 6},
    {299, 384, 320, 405, 7},
    {322, 384, 343, 405, 8},
    {238, 80, 360, 109, ATTR_TITLE},
    {204, 416, 300, 438, ATTR_CONFIRM},
    {60, 417, 156, 439, ATTR_DETAILS},
};
// Hover frames of "system\mapbutton.mda" by control.
constexpr int32_t k_hover_frame[] = {1, 3, 5, 3, 5, 3, 5, 3, 5, 65, 67, 69};

// The text bytes are in code page 936. Index k - 1 holds the hint for attribute k.
constexpr const char* k_hints[4] = {
    "Stamina, increases character\xA1\xAFs HP greatly",
    "Intellect, increases character\xA1\xAFs MP greatly and increases the power of offensive magical spells",
    "Strength, determines character\xA1\xAFs Physical Attack power and increases character\xA1\xAFs HP slightly",
    "Speed, determines the charging speed of SP bar",
};
constexpr const char* kRaces[4] = {"Human", "Centaur", "Mage", "Borg"};

// Each slot is a 16-bit value stored low byte first. Example: -3 is written as the bytes 0xFD and
// then 0xFF.
int16_t pending(int i) { return point_allocation_value(player_state.pending, i); }
void set_pending(int i, int16_t v) {
  player_state.pending[2 * i] = static_cast<uint8_t>(v & 0xff);
  player_state.pending[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xff);
}
bool loaded() { return player_state.stat_refresh != 0; }
int32_t free_points() { return player_record_i16(PLAYER_AT_DERIVED[0]); }
// Compares how much has been spent with the free points. Example: with 5 free points and slot 0 at
// -2, 2 < 5 is true. Once slot 0 reaches -5, plus is disabled.
bool points_left() { return std::abs(static_cast<int32_t>(pending(0))) < free_points(); }

// Dropped only while no allocation is on its way: its reply adds what is pending then.
void drop_pending() {
  if (loaded()) std::memset(player_state.pending, 0, sizeof player_state.pending);
}

bool grid_open() { return window_slots[WindowKind::CharStatGrid] >= 0; }

void map_button(int32_t frame, int32_t x, int32_t y) { char_window_button(frame, x, y); }
void text(int32_t x, int32_t y, const char* t) { char_window_text(x, y, t); }
void number(int32_t x, int32_t y, const char* format, int32_t a, int32_t b = 0) {
  char t[48];
  std::snprintf(t, sizeof t, format, a, b);
  text(x, y, t);
}
void money(int32_t x, int32_t y, uint32_t value) {
  char t[MONEY_TEXT_SIZE];
  item_draw_money(static_cast<int32_t>(value), t, x, y, -1);
}

// Example: 100 to 249 is magenta, 250 to 349 is white, 350 to 499 is light blue, and 500 or more
// is blue.
int grade_colour(int32_t v) {
  if (v <= 99) return kRed;
  if (v <= 249) return kMagenta;
  if (v <= 349) return kWhite;
  if (v <= 499) return kLightBlue;
  return kBlue;
}

const char* own_look_race() {
  for (const CHAR_RECORD& c : char_list)
    if (c.id == selected_char_id) {
      // The race is half the look value. Example: look 5 gives race 2, Mage. A missing character
      // or a race outside 0..3 gives null, which the text helper skips.
      const int32_t race = c.look / 2;
      return race >= 0 && race < 4 ? kRaces[race] : nullptr;
    }
  return nullptr;
}

bool enabled(int32_t control) {
  if (control >= 1 && control <= 8) {
    if (!loaded()) return false;  // an allocation on its way
    // Example: control 4 gives k = 2 with an even number, so it is the minus control for
    // intellect. It is enabled only while that attribute has a pending point.
    const int k = (control + 1) / 2;
    return control % 2 == 1 ? points_left() : pending(k) > 0;
  }
  if (control == ATTR_CONFIRM) return pending(0) != 0;
  return true;
}

void close_window() {
  window_close_self(WindowKind::Attributes);
  // The stat grid is closed after the attributes window, but only if it is open.
  if (grid_open()) char_stat_grid_toggle();
}

void act(int32_t control) {
  if (control == ATTR_CLOSE) {
    hud_play_sound("EFC\\button01.wav");
    attribute_window_escape();
  } else if (control >= 1 && control <= 8) {
    const int k = (control + 1) / 2;
    const int16_t step = control % 2 == 1 ? 1 : -1;
    hud_play_sound("EFC\\button01.wav");
    // A plus control moves slot 0 down by one and attribute k up by one, and a minus control does
    // the reverse. Slot 0 therefore always equals minus the sum of the four attribute slots.
    set_pending(0, static_cast<int16_t>(pending(0) - step));
    set_pending(k, static_cast<int16_t>(pending(k) + step));
    macro_raise_event(14, 1);
  } else if (control == ATTR_TITLE) {
    hud_play_sound("EFC\\button03.wav");
    title_window_toggle();
  } else if (control == ATTR_CONFIRM) {
    hud_play_sound("EFC\\button03.wav");
    // The request goes out only when points have been spent and no allocation is already on its
    // way.
    if (pending(0) < 0 && loaded()) req_allocate_points();
  } else if (control == ATTR_DETAILS) {
    hud_play_sound("EFC\\button03.wav");
    char_stat_grid_toggle();
  }
}

}  // namespace

void attribute_window_closed(WindowCloseBy by) {
  // Toggle closes and top-most closes keep the pending points, so they are still there when the
  // window reopens.
  if (by == WindowCloseBy::Own || by == WindowCloseBy::All) drop_pending();
}

const char* attribute_hint(int32_t k) { return k >= 1 && k <= 4 ? k_hints[k - 1] : nullptr; }

void attribute_window_toggle() {
  if (window_own_stall_open()) return;
  // This event is raised on every call, whether the window ends up opening or closing.
  macro_raise_event(0, 1);
  if (window_toggle(WindowKind::Attributes, char_window_rect(kPictureFrame, kDefaultRect), attribute_window_draw,
                    attribute_window_input, 0, 0))
    item_window_say(true, "attributes");
}

void attribute_window_escape() {
  // When the stat grid is open, this call closes only the grid and leaves the attributes window
  // open.
  if (grid_open()) {
    char_stat_grid_toggle();
    return;
  }
  window_close_self(WindowKind::Attributes);
}

void attribute_window_draw() {
  WINDOW_RECT rc{};
  if (!char_window_current_rect(&rc)) return;
  const int32_t x0 = rc.x0, y0 = rc.y0;
  char_window_picture(kPictureFrame, x0, y0);
  char_window_command("system\\mend.mda", 0, x0 + 10, y0 + 240, 4);
  text(x0 + 73, y0 + 87, player_state.title);
  text(x0 + 73, y0 + 113, player_state.name);
  text(x0 + 73, y0 + 165, own_look_race());
  // The draw stops here until the player's stat record has been refreshed.
  if (!loaded()) return;

  const int32_t level = static_cast<int32_t>(player_record_u32(PLAYER_AT_LEVEL));
  const int8_t rebirth = static_cast<int8_t>(player_record_u8(PLAYER_AT_REBIRTH));
  // Example: rebirth 2 at level 45 shows as "2-45".
  if (rebirth >= 1) number(x0 + 73, y0 + 139, "%d-%d", rebirth, level);
  else number(x0 + 73, y0 + 139, "%d", level);
  money(x0 + 73, y0 + 191, player_record_u32(132));
  // The graded value: its low half in the grade's colour, the high half red above 1.
  const uint32_t graded = player_record_u32(PLAYER_AT_GRADED);
  // Example: a graded value of 0x00030064 gives a low half of 100, shown in magenta, and a high
  // half of 3, shown in red.
  const int32_t low = static_cast<int32_t>(graded & 0xffff), high = static_cast<int32_t>(graded >> 16);
  char t[MONEY_TEXT_SIZE];
  item_draw_money(low, t, x0 + 73, y0 + 217, system_colours[grade_colour(low)]);
  item_draw_money(high, t, x0 + 73, y0 + 243, high > 1 ? system_colours[kRed] : -1);

  // The guild name is 16 bytes, and the 17th byte stays zero so the text always ends.
  char guild[17] = {};
  for (size_t i = 0; i < 16; ++i) guild[i] = static_cast<char>(player_record_u8(PLAYER_AT_GUILD_NAME + i));
  text(x0 + 238, y0 + 139, guild);
  money(x0 + 238, y0 + 165, player_record_u32(144));
  money(x0 + 238, y0 + 191, player_record_u32(136));
  money(x0 + 238, y0 + 217, player_record_u32(PLAYER_AT_EXP));
  // Shows the sum of the two experience fields.
  money(x0 + 238, y0 + 243, player_record_u32(PLAYER_AT_EXP) + player_record_u32(PLAYER_AT_EXP_NEEDED));
  // Shows the points still free. Example: 5 free with slot 0 at -2 shows 3.
  number(x0 + 238, y0 + 270, "%d", free_points() + pending(0));

  const auto s = [](size_t at) { return static_cast<int32_t>(player_record_u32(at)); };
  number(x0 + 81, y0 + 307, "%d/%d", s(PLAYER_AT_HP), s(PLAYER_AT_HP_MAX));
  number(x0 + 81, y0 + 333, "%d/%d", s(PLAYER_AT_MP), s(PLAYER_AT_MP_MAX));
  number(x0 + 81, y0 + 359, "%d", s(36));
  number(x0 + 81, y0 + 385, "%d", s(40));

  const uint16_t before = font_get_color();
  for (int k = 1; k <= 4; ++k) {
    // The sign of the 16-bit word at 120 + 2(k - 1) picks the colour of attribute k. Positive is
    // green, negative is red, and zero is white.
    const int16_t sign = player_record_i16(120 + 2 * static_cast<size_t>(k - 1));
    font_set_color(system_colours[sign > 0 ? kGreen : sign < 0 ? kRed : kWhite]);
    // The shown value includes the points still pending, so spending shows before it is confirmed.
    number(x0 + 251, y0 + 307 + 26 * (k - 1), "%d", player_record_i16(PLAYER_AT_DERIVED[k]) + pending(k));
    font_set_color(before);
  }
  // These overlay frames use the same conditions as enabled(). Frame 147 covers all four plus
  // controls once no points are left. Frame 148 covers each minus control whose attribute has
  // nothing pending.
  if (!points_left())
    for (int j = 0; j < 4; ++j) map_button(147, x0 + 299, y0 + 306 + 26 * j);
  for (int k = 1; k <= 4; ++k)
    if (pending(k) < 1) map_button(148, x0 + 322, y0 + 306 + 26 * (k - 1));
}

void attribute_window_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t mx = frame_input.raw_mouse_x, my = frame_input.raw_mouse_y;
  const int32_t hit = window_hit({k_controls}, mx - r.x0, my - r.y0);
  const uint8_t event = frame_input.event_code;
  // Hover art and hints appear only for enabled controls. Hit ids 1 to 8 map to attribute (hit +
  // 1) / 2.
  if (hit >= 0 && enabled(hit) && (event == EVENT_HOVER || event == EVENT_LEFT_PRESS)) {
    const WINDOW_HIT_RECT& c = k_controls[hit];
    map_button(k_hover_frame[hit], r.x0 + c.x0, r.y0 + c.y0);
    if (hit >= 1 && hit <= 8) {
      HINT_RECT box{0, 0, 200, 80};
      hint_box_draw(k_hints[(hit + 1) / 2 - 1], &box, 1, -1, 0);
    }
  }
  // The window can be dragged from any empty area or from the close control.
  if (event == EVENT_LEFT_HELD && (hit < 0 || hit == ATTR_CLOSE)) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE) {
    if (hit < 0) {
      // With the grid open, it is closed and opened again before the attributes window is brought
      // to the front and made the front window.
      if (grid_open()) {
        char_stat_grid_toggle();
        char_stat_grid_toggle();
      }
      const int32_t id = window_slots[WindowKind::Attributes];
      window_bring_to_front(id, 0);
      window_front_id = id;
    } else if (enabled(hit)) {
      act(hit);
    }
  }
  if (event == EVENT_RIGHT_RELEASE) close_window();
  if (frame_input.scan_code == KEY_ESCAPE && window_slots[WindowKind::Attributes] >= 0) {
    // Escape closes the grid first, and only when the grid is shut does it close the window.
    if (grid_open()) char_stat_grid_toggle();
    else close_window();
  }
  window_input_end();
}
