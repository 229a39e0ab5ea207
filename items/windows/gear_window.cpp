/*
 * Runs the gear window through its draw and input callbacks, the shared state gear and the
 * rolling-number counter gear_roll. Input takes a bag item being dragged and drops it into one of
 * five places; filling the main place sets GEAR_INPUT. Confirming with the first two places filled
 * sends them and moves the state to GEAR_SENT. While the state is GEAR_ROLLING, drawing shows
 * changing random numbers until GEAR_ROLL_MS have passed since result_time, then switches to
 * GEAR_SHOWN and prints each nonzero effect. In the sent and shown states any control click closes
 * the window, and a close clears the whole state.
 */
#include "items/windows/gear_window.h"

#include <cstdio>

#include "base/game/frame_input.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/items/item_icon_table.h"
#include "base/items/money_text.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
#include "base/windows/item_window_art.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"
#include "items/common/item_money.h"
#include "items/tip/tip_text.h"
#include "items/windows/amount_window.h"
#include "plat/crt.h"
#include "plat/platform.h"

// Zeroed by gear_clear on module reset and on every close.
GEAR_STATE gear;
int64_t gear_roll = 0;

namespace {

constexpr uint32_t MSG_GEAR = 0x7001b;
constexpr uint8_t EVENT_LEFT_HELD = 242, EVENT_LEFT_RELEASE = 245, EVENT_RIGHT_RELEASE = 248;
constexpr uint8_t KEY_CLOSE = 155;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";
// The constants of the rolling-number sequence in gear_roll_next.
constexpr int64_t ROLL_STEP = 2344532, ROLL_RESTART = 5476123, ROLL_SHOWN = 566565;

// Rectangles relative to the corner, where GEAR_HIT_PLACE + p is place p; gear_draw draws each
// place's icon at that rectangle's top-left corner.
constexpr WINDOW_HIT_RECT k_controls[] = {
    {258, 9, 286, 37, GEAR_HIT_CLOSE},        {123, 286, 186, 307, GEAR_HIT_CONFIRM},
    {41, 91, 73, 123, GEAR_HIT_PLACE},        {39, 177, 71, 209, GEAR_HIT_PLACE + 1},
    {103, 177, 135, 209, GEAR_HIT_PLACE + 2}, {168, 177, 200, 209, GEAR_HIT_PLACE + 3},
    {232, 177, 264, 209, GEAR_HIT_PLACE + 4},
};
// Text positions of the six result fields, three per row.
constexpr int32_t k_result_x[GEAR_RESULTS] = {28, 114, 200, 28, 114, 200};
constexpr int32_t k_result_y[GEAR_RESULTS] = {226, 226, 226, 257, 257, 257};
// Indexed by gear.kind; draw only uses entries 1 to 4.
constexpr const char* k_kind_names[5] = {"", "Weapon", "Helm", "Loricae", "Boots"};

void gear_clear() {
  gear = GEAR_STATE{};
  gear_roll = 0;
}
// Registers the clear so that a module reset starts from an empty state.
MODULE_RESET("gear window", gear_clear);

void draw_results(int32_t x, int32_t y) {
  // The switch to GEAR_SHOWN happens while drawing: with result_time 10000, numbers roll until
  // frame_time reaches 13000.
  if (gear.state == GEAR_ROLLING && frame_input.frame_time - gear.result_time >= GEAR_ROLL_MS)
    gear_set_state(GEAR_SHOWN);
  char text[64];
  for (int32_t i = 0; i < GEAR_RESULTS; ++i) {
    if (gear.state == GEAR_ROLLING) {
      // Every field draws a new number each frame while rolling.
      std::snprintf(text, sizeof text, "~c4%d~c0", gear_roll_next());
      item_window_text(x + k_result_x[i], y + k_result_y[i], text);
    } else if (gear.state == GEAR_SHOWN && gear.code[i] != 0) {
      if (const char* line = tip_effect_line(static_cast<int16_t>(gear.code[i]), gear.value[i]))
        item_window_text(x + k_result_x[i], y + k_result_y[i], line);
    }
  }
}

void gear_draw() {
  int32_t r[4];
  uint32_t state = 0;
  if (!screen_back || window_get_rect(window_slots[WindowKind::Gear], r, &state, 0) != 0) return;
  const int32_t x = r[0], y = r[1];
  item_window_draw_frame(ITEM_FRAME_GEAR, x, y);
  const ITEM_CONTAINERS& c = item_containers();
  for (int32_t p = 0; p < GEAR_PLACES; ++p) {
    // Unused places and places with an out-of-range page or slot are skipped; the icon comes from
    // the item's stored page, not the bag page shown now.
    if (!gear.used[p] || gear.page[p] >= ITEM_BAG_PAGES || gear.slot[p] >= ITEM_BAG_SLOTS) continue;
    const ITEM_SLOT& s = c.pages[gear.page[p]].slots[gear.slot[p]];
    const WINDOW_HIT_RECT& place = k_controls[GEAR_HIT_PLACE + p];
    if (s.icon > 0)
      if (const Img256Frame* icon = item_icon_frame(s.icon)) img256_draw(x + place.x0, y + place.y0, icon, screen_back);
  }
  char text[64];
  if (gear.kind >= 1 && gear.kind <= 4) {
    std::snprintf(text, sizeof text, "~c4%s~c0", k_kind_names[gear.kind]);
    item_window_text(x + 175, y + 62, text);
  }
  std::snprintf(text, sizeof text, "~c4%d~c0", gear.first);
  item_window_text(x + 175, y + 89, text);
  std::snprintf(text, sizeof text, "~c4%d~c0", static_cast<int32_t>(gear.second));
  item_window_text(x + 175, y + 116, text);
  char money[MONEY_TEXT_SIZE];
  item_draw_money(item_money.pocket, money, x + 175, y + 143, -1);
  // Only the close and confirm buttons get hover art.
  const int32_t hit = gear_hit(frame_input.raw_mouse_x - x, frame_input.raw_mouse_y - y);
  if (hit == GEAR_HIT_CLOSE) item_window_button(1, x + 258, y + 9);
  if (hit == GEAR_HIT_CONFIRM) item_window_button(27, x + 123, y + 286);
  draw_results(x, y);
}

// Stops the same slot of the same page from filling two places; the place being set is excluded,
// so dropping onto it again is allowed.
bool placed_elsewhere(int32_t place, int32_t slot, int32_t page) {
  for (int32_t p = 0; p < GEAR_PLACES; ++p)
    if (p != place && gear.used[p] && gear.slot[p] == slot && gear.page[p] == page) return true;
  return false;
}

void place_click(int32_t place) {
  // Only a drag from the bag with a pick in slot range counts, and its slot is taken on the bag
  // page shown now.
  const bool picked = item_drag.active && item_drag.source_kind == DRAG_SOURCE_BAG && item_drag.pick >= 0 &&
                      item_drag.pick < ITEM_BAG_SLOTS;
  if (picked) {
    const int32_t slot = item_drag.pick, page = bag_page;
    // An item reserved by the open amount entry window cannot be placed.
    const bool reserved = window_slots[WindowKind::AmountEntry] >= 0 && amount_window.reserved_page == page &&
                          amount_window.reserved_slot == slot;
    if (!reserved && !placed_elsewhere(place, slot, page)) {
      gear.used[place] = 1;
      gear.slot[place] = static_cast<uint8_t>(slot);
      gear.page[place] = static_cast<uint8_t>(page);
      if (place == 0) gear_set_state(GEAR_INPUT);
    }
  }
  // The drag ends on every click on a place, whether the item was accepted or not.
  item_drag_end();
}

void confirm() {
  // Needs the main place and place index 1 filled and the input state, so confirming again after
  // sending does nothing.
  if (!gear.used[0] || !gear.used[1] || gear.state != GEAR_INPUT) return;
  gear_send_request();
  gear_set_state(GEAR_SENT);
  // Places 1 to 4 are emptied after sending, while the main place stays filled and its icon stays
  // drawn.
  for (int32_t p = 1; p < GEAR_PLACES; ++p) gear.used[p] = 0;
}

void gear_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t hit = gear_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  const uint8_t event = frame_input.event_code;
  bool close = false;
  if (event == EVENT_LEFT_HELD && hit < 0) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE && hit >= 0) {
    hud_play_sound(SOUND_CLICK);
    // Once the state is sent or shown, any control click closes the window instead of acting.
    if (gear.state == GEAR_SENT || gear.state == GEAR_SHOWN || hit == GEAR_HIT_CLOSE) {
      close = true;
    } else if (hit == GEAR_HIT_CONFIRM) {
      confirm();
    } else {
      place_click(hit - GEAR_HIT_PLACE);
    }
  }
  // A right release anywhere, or the close key, closes the window.
  if (event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_CLOSE) close = true;
  if (close) window_close_self(WindowKind::Gear);
  window_input_end();
}

}  // namespace

int32_t gear_hit(int32_t x, int32_t y) { return window_hit({k_controls}, x, y); }

void gear_set_state(uint8_t state) {
  gear.state = state;
  char line[32];
  std::snprintf(line, sizeof line, "gear state %d", state);
  plat::get().debugOut(line);
}

// The running value grows each time; past the i32 range it starts again.
int32_t gear_roll_next() {
  // The value only grows, by ROLL_STEP plus a rand; above INT32_MAX it restarts at ROLL_RESTART,
  // and the shown number is the remainder by ROLL_SHOWN, so it lies in 0..ROLL_SHOWN-1.
  gear_roll += ROLL_STEP + plat::crt_rand();
  if (gear_roll > INT32_MAX) gear_roll = ROLL_RESTART;
  return static_cast<int32_t>(gear_roll % ROLL_SHOWN);
}

int gear_send_request() {
  // The 15 bytes are three arrays of five: used flags, then slots, then pages.
  uint8_t payload[GEAR_REQUEST_SIZE];
  for (int32_t p = 0; p < GEAR_PLACES; ++p) {
    payload[p] = gear.used[p];
    payload[GEAR_PLACES + p] = gear.slot[p];
    payload[2 * GEAR_PLACES + p] = gear.page[p];
  }
  return net_send_world(MSG_GEAR, 0, payload, sizeof payload);
}

void gear_close_window() {
  // An open window is toggled closed; the callbacks only matter for an open.
  if (window_slots[WindowKind::Gear] >= 0) {
    window_toggle(WindowKind::Gear, item_window_rect(ITEM_FRAME_GEAR), nullptr, nullptr, 0, 0);
    return;
  }
  // The open is announced only when the toggle returns true.
  if (window_toggle(WindowKind::Gear, item_window_rect(ITEM_FRAME_GEAR), gear_draw, gear_input, 0, 0))
    item_window_say(true, "gear");
}

void gear_window_closed(WindowCloseBy) {
  // Because of this clear, a reopened window starts at GEAR_INPUT with no places used.
  gear_clear();
  item_window_say(false, "gear");
}
