/*
 * Routes each frame's mouse input on the HUD. hud_input reads the area recorded in PICK_AREA,
 * which hud_pick_update fills, and passes the event to that area's handler. The handler turns it
 * into a button, panel, party, scene-character or ground action. Every handler shares
 * HUD_LAST_CLICK_ID through take_click, so a control fires once until a release or a plain move
 * resets the latch. After the mouse, the logging, edit routing, hotkeys and chat-line activation
 * run in that order, and a used release is cleared last.
 */
#include "ui/hud/hud_input.h"
#include "ui/ui_probes.h"

#include <cmath>

#include "base/chat/chat_input_box.h"
#include "base/game/frame_input.h"
#include "base/sound/hud_sound.h"
#include "base/state/mouse_cursor.h"
#include "base/windows/game_edit.h"
#include "base/windows/hit_map.h"
#include "base/windows/window_manager.h"
#include "core/log/log.h"
#include "core/reset/module_resets.h"
#include "engine/input/input.h"
#include "ui/game_screen/game_screen_buttons.h"
#include "ui/hud/hud.h"
#include "ui/hud/hud_battle_panel.h"
#include "ui/hud/hud_channel_button.h"
#include "ui/hud/hud_draw_state.h"
#include "ui/hud/hud_events.h"
#include "ui/hud/hud_input_needs.h"
#include "ui/hud/hud_pick.h"
#include "ui/hud/hud_status_panel.h"
#include "world/battle/battle_hud_draw.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/hud/hud_state.h"
#include "world/scene/scene_chars.h"

namespace {

// Distance in pixels within which a picked NPC shows the talk cursor.
constexpr int32_t kNpcReach = 300;
constexpr int32_t kCursorNormal = 0, kCursorTalk = 8, kCursorItemUse = 12;

// Last pointer position logged over the battle bottom bar, so a still pointer is logged once; -1
// before any log.
struct InputMemory {
  int32_t last_log_x = -1, last_log_y = -1;
};
InputMemory g_memory;

bool in_battle() { return in_battle_flag != 0; }

// The player's scene flags, or 0 when the player is not in the scene, so every flag test then
// fails.
uint32_t player_flags() {
  const int32_t p = scene_find_char(scene_player_id);
  return p >= 0 ? scene_chars[p].flags : 0;
}

// A control acts once until the button goes up: only when its id differs from the last one.
bool take_click(int32_t id) {
  if (id == HUD_LAST_CLICK_ID) return false;
  HUD_LAST_CLICK_ID = id;
  return true;
}

// In battle, the battle panel and bottom bar keep the normal cursor and every other area takes the
// battle cursor. Out of battle, a picked character shows the talk cursor only when
// scene_char_within returns 0 and no trade window is open. Everywhere else, the item lock mode
// chooses the item-use cursor.
void update_cursor() {
  if (in_battle()) {
    if (PICK_AREA == HIT_BATTLE_PANEL || PICK_AREA == HIT_BOTTOM_BAR) {
      set_mouse_cursor(kCursorNormal);
    } else {
      battle_update_cursor();
    }
    return;
  }
  if (PICK_AREA == HIT_SCENE_CHAR) {
    const bool talk = scene_char_within(kNpcReach) == 0 && !hud_trade_windows_open();
    set_mouse_cursor(talk ? kCursorTalk : kCursorNormal);
    return;
  }
  set_mouse_cursor(hud_item_use_cursor() ? kCursorItemUse : kCursorNormal);
}

void battle_panel_event(uint8_t event) {
  // The battle panel acts on a press and on a held move, not on a release. The latch is not reset
  // by a held move, so dragging presses each new button the pointer enters, once.
  if (!in_battle() || (event != HUD_EV_LEFT_PRESS && event != HUD_EV_HELD_MOVE)) return;
  const int32_t id = hud_battle_panel_id_at(frame_input.raw_mouse_x, frame_input.raw_mouse_y);
  // Ids 109 and 119 are skipped entirely: no hover sound, no hover id, no press.
  if (id < 0 || id == 109 || id == 119) return;
  // The hover sound plays only when the hover id changes.
  if (HUD_HOVER_ID != id) hud_play_sound(HUD_SOUND_HOVER);
  HUD_HOVER_ID = id;
  if (take_click(id)) battle_panel_press(id);
}

void left_panel_event(uint8_t event) {
  // Acts only outside battle, on either release, and is blocked when a window covers the left
  // panel.
  if (in_battle() || (event != HUD_EV_LEFT_RELEASE && event != HUD_EV_RIGHT_RELEASE)) return;
  if (hud_window_covers_left_panel()) return;
  const int32_t id = hud_status_panel_hover(frame_input.raw_mouse_x, frame_input.raw_mouse_y);
  if (id >= 0 && take_click(id)) hud_panel_icon_click(id, event);
}

void party_event(uint8_t event) {
  if (in_battle() || event != HUD_EV_LEFT_RELEASE || hud_window_covers_left_panel()) return;
  // Party areas count downward: HIT_PARTY_FIRST gives member 0, HIT_PARTY_FIRST - 1 gives member
  // 1, and so on down to HIT_PARTY_LAST.
  const int32_t k = HIT_PARTY_FIRST - PICK_AREA;
  // Every party icon shares click id 91, so at most one member acts until the latch resets.
  if (take_click(91)) hud_member_icon(k);
}

void top_right_event(uint8_t event) {
  if (event != HUD_EV_LEFT_RELEASE) return;
  const int32_t i = hud_button_at(game_screen_buttons.top_right, HUD_TOP_RIGHT_BUTTONS, frame_input.raw_mouse_x,
                                  frame_input.raw_mouse_y);
  if (i < 0) return;
  const MDA_BUTTON& b = game_screen_buttons.top_right[i];
  // The button's user value is its click id. The pressed frame (add 1) is drawn before the action
  // runs.
  if (!take_click(b.user_value)) return;
  hud_draw_button(b, 1, hud_target());
  hud_top_buttons_click(b.user_value);
}

// The button under the pointer on the bottom bar or the channel button, or null.
const MDA_BUTTON* bar_button_at(int32_t x, int32_t y) {
  const int32_t i = hud_button_at(game_screen_buttons.bottom_bar, HUD_BOTTOM_BAR_BUTTONS, x, y);
  if (i >= 0) return &game_screen_buttons.bottom_bar[i];
  // Bar buttons are tested before channel buttons, so an overlap goes to the bar.
  const int32_t c = hud_button_at(game_screen_buttons.chat_channel, HUD_CHAT_CHANNEL_BUTTONS, x, y);
  return c >= 0 ? &game_screen_buttons.chat_channel[c] : nullptr;
}

bool bottom_bar_event(uint8_t event) {
  if (event != HUD_EV_LEFT_RELEASE) return false;
  const MDA_BUTTON* b = bar_button_at(frame_input.raw_mouse_x, frame_input.raw_mouse_y);
  if (b && b->user_value <= 60 && !(in_battle() && b->user_value >= 0 && b->user_value <= 7) &&
      take_click(b->user_value)) {
    hud_draw_button(*b, 1, hud_target());
    hud_bar_buttons_click(b->user_value);
  } else if (!b && hud_channel_button_at(frame_input.raw_mouse_x, frame_input.raw_mouse_y) &&
             take_click(HUD_CHANNEL_MENU_ID)) {
    hud_bar_buttons_click(HUD_CHANNEL_MENU_ID);
  }
  // Any left release on the bar counts as a bar click, even over no button, so the chat-line check
  // in hud_input still runs.
  return true;
}

void scene_char_event(uint8_t event) {
  // An invalid pick index (character gone or fight unit not in use) drops the event.
  if (!hud_pick_index_valid(PICK_CHAR_INDEX)) return;
  if (in_battle()) {
    hud_battle_unit_click();
    return;
  }
  const SCENE_CHAR& c = scene_chars[PICK_CHAR_INDEX];
  // While the own stall is open, the player's own character reopens the stall set-up on a left
  // release and swallows every other event.
  if (hud_own_stall_running() && c.id == scene_player_id) {
    if (event == HUD_EV_LEFT_RELEASE) hud_stall_show_setup();
    return;
  }
  hud_scene_char_click();
}

void ground_event(uint8_t event) {
  if (in_battle()) {
    // In battle, a right release on the ground flips the player-turn flag; other events do
    // nothing.
    if (event == HUD_EV_RIGHT_RELEASE) battle_turn.player_turn = battle_turn.player_turn ? 0 : 1;
    return;
  }
  // A player flagged as a party member ignores ground clicks.
  if (player_flags() & SCENE_FLAG_PARTY_MEMBER) return;
  // Passes the scaled pointer position, unlike the raw one the HUD areas use.
  hud_ground_click(frame_input.mouse_x, frame_input.mouse_y);
}

void log_battle_mouse() {
  if (!in_battle() || PICK_AREA != HIT_BOTTOM_BAR) return;
  const int32_t x = frame_input.raw_mouse_x, y = frame_input.raw_mouse_y;
  // Logs only when the position changed since the last log.
  if (x == g_memory.last_log_x && y == g_memory.last_log_y) return;
  g_memory.last_log_x = x;
  g_memory.last_log_y = y;
  sys_log_printf(1, "mouse\t%d\t%d", x, y);
}

}  // namespace

// Straight-line distance in doubles. For example, an NPC at (130,40) and the player at (100,0)
// give dx 30 and dy 40, so the distance is 50. A limit of 300 then returns 0, and a limit of 50
// returns -2, because the test is strictly less-than.
int32_t scene_char_within(int32_t limit) {
  if (in_battle() || !hud_pick_index_valid(PICK_CHAR_INDEX)) return -2;
  const SCENE_CHAR& c = scene_chars[PICK_CHAR_INDEX];
  const int32_t p = scene_find_char(scene_player_id);
  if (c.kind != SCENE_KIND_NPC || p < 0 || (scene_chars[p].flags & SCENE_FLAG_PARTY_MEMBER)) return -2;
  const double dx = static_cast<double>(c.x) - scene_chars[p].x;
  const double dy = static_cast<double>(c.y) - scene_chars[p].y;
  return std::sqrt(dx * dx + dy * dy) < limit ? 0 : -2;
}

void hud_input() {
  if (ui_probes.hud_input) ui_probes.hud_input();
  const int32_t x = frame_input.raw_mouse_x, y = frame_input.raw_mouse_y;
  // With the pointer outside the hit map, nothing runs this frame: no cursor update, no hotkeys.
  if (x < 0 || x >= HIT_MAP_WIDTH || y < 0 || y >= HIT_MAP_HEIGHT) return;
  const uint8_t event = frame_input.event_code;
  // Releases and plain moves end the click latch so the next action can fire; a held move or press
  // keeps it.
  if (event == HUD_EV_LEFT_RELEASE || event == HUD_EV_RIGHT_RELEASE || event == HUD_EV_MOVE) HUD_LAST_CLICK_ID = -1;
  update_cursor();
  bool bar_click = false;
  bool used = false;
  if (event != 0) {
    // A drop onto the ground or a character takes the event first; when a drop happens, no area
    // handler runs.
    if ((PICK_AREA == HIT_GROUND || PICK_AREA == HIT_SCENE_CHAR) && hud_item_drop(event)) {
      // the dragged item went to the scene
    } else {
      // A left release stops a mouse walk before any area handler sees it.
      if (event == HUD_EV_LEFT_RELEASE && hud_walking_by_mouse()) hud_walk_stop();
      switch (PICK_AREA) {
        case HIT_BATTLE_PANEL: battle_panel_event(event); break;
        case HIT_LEFT_PANEL:
        case HIT_LEFT_PANEL_ALT: left_panel_event(event); break;
        case HIT_TOP_RIGHT: top_right_event(event); break;
        case HIT_SCENE_CHAR: scene_char_event(event); break;
        case HIT_BOTTOM_BAR: bar_click = bottom_bar_event(event); break;
        case HIT_GROUND: ground_event(event); break;
        default:
          // Party member areas lie between HIT_PARTY_LAST and HIT_PARTY_FIRST inclusive.
          if (PICK_AREA >= HIT_PARTY_LAST && PICK_AREA <= HIT_PARTY_FIRST) party_event(event);
          break;
      }
    }
    used = event == HUD_EV_LEFT_RELEASE || event == HUD_EV_RIGHT_RELEASE;
  }
  log_battle_mouse();
  // Edit fields get input only while no window is open.
  if (!window_any_open()) edit_list_route_input();
  // Hotkeys run before the chat-line check, so a key in the same frame as a chat-line click is
  // still handled as a hotkey first.
  if (frame_input.key_code != 0 || frame_input.scan_code != 0) hud_hotkeys();
  const CTL_RECT& line = CHAT_LINE_RECT;
  // The chat line's rectangle test includes its edges. A bar click inside it clears the key bytes
  // and focuses the chat input box.
  if (bar_click && x >= line.left && x <= line.right && y >= line.top && y <= line.bottom) {
    frame_input.key_code = 0;
    frame_input.scan_code = 0;
    edit_activate(&chat_input_box);
  }
  // A release stands in the input module until the next mouse message: used here, it is
  // forgotten, or a pointer left still would walk, toggle or close again every frame.
  if (used) input_clear_key();
}

// Forgets the last logged position, so the next battle bottom-bar position is logged.
MODULE_RESET("hud input", [] { g_memory = InputMemory{}; });
