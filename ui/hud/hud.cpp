/*
 * Draws the game screen's heads-up display each frame: the panels, the timed bonuses, the chat
 * bar, the party icons, and then the hovered buttons and tooltips. While hud_draw paints each
 * panel it also writes that panel's area into the hit map. Afterwards hud_pick_update turns the
 * map into PICK_AREA, and only then are the hover parts drawn. hud_frame_hover is cleared at the
 * start of every frame and then holds the bottom-bar and top-right button indices under the mouse.
 * Drawing calls receive target as given, and the text steps are skipped when it is null.
 */
#include "ui/hud/hud.h"
#include "ui/item_words.h"
#include "ui/ui_probes.h"

#include <cstdio>
#include <string>

#include "base/chat/chat_input_box.h"
#include "base/chat/chat_log.h"
#include "base/game/frame_input.h"
#include "base/state/chat_input_state.h"
#include "base/state/party_tables.h"
#include "base/windows/front_buttons.h"
#include "base/windows/game_edit.h"
#include "base/windows/hit_map.h"
#include "base/windows/window_contract.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "core/reset/module_resets.h"
#include "engine/winfont/winfont.h"
#include "graphics/img256/img256.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "plat/platform.h"
#include "social/macro/macro_state.h"
#include "social/windows/chat/chat_window.h"
#include "social/windows/chat/chat_window_hidden.h"
#include "ui/game_screen/game_screen_buttons.h"
#include "ui/hud/hud_battle_panel.h"
#include "ui/hud/hud_bonuses.h"
#include "ui/hud/hud_channel_button.h"
#include "ui/hud/hud_draw_state.h"
#include "ui/hud/hud_events.h"
#include "ui/hud/hud_pick.h"
#include "ui/hud/hud_status_panel.h"
#include "ui/hud/hud_tooltip.h"
#include "ui/window_control/window_toggles.h"
#include "world/battle/fight_units.h"
#include "world/battle/status_bar_draw.h"
#include "world/hud/hud_media.h"
#include "world/hud/hud_state.h"
#include "world/map/map_data.h"
#include "world/scene/scene_chars.h"
#include "world/weather/weather.h"

// The button indices under the mouse this frame, written by the hover code after hud_draw clears
// it; -1 means no button of that group.
HUD_FRAME_HOVER hud_frame_hover;

namespace {

// HUD_HOVER_ID given to any hovered party icon.
constexpr int32_t kPartyHoverId = 91;
// Button-file command drawn at (655, 45) while mail_new_waiting is set.
constexpr int32_t kMailCommand = 63;
// user_value of the bottom-bar button that is held at its last step while chat_panel_hold is set.
constexpr int32_t kScrollButtonId = 25;

// The player's cell the top-right panel last showed. Each change goes to the debugger output as
// "hud cell X Y", where the end-to-end runs see a walk arrive.
struct SHOWN_CELL {
  int32_t x = -1, y = -1;
} g_shown_cell;
// A module reset returns to (-1, -1), so the next cell shown after a reset is reported again.
MODULE_RESET("hud shown cell", [] { g_shown_cell = SHOWN_CELL{}; });

void tell_cell(int32_t x, int32_t y) {
  // An unchanged cell writes nothing, so the debugger gets one line each time the player enters a
  // new cell.
  if (x == g_shown_cell.x && y == g_shown_cell.y) return;
  g_shown_cell = SHOWN_CELL{x, y};
  char line[48];
  std::snprintf(line, sizeof line, "hud cell %d %d", x, y);
  plat::get().debugOut(line);
}

// Runs every frame: in battle, or while the chat window is hidden, the chat panel is opened;
// otherwise the panel window is closed and the chat window is updated instead.
void keep_chat_panel(bool battle) {
  if (chat_window_hidden || battle) {
    chat_panel_open();
    return;
  }
  window_close_kind(WindowKind::ChatPanel, WindowCloseBy::Own);
  chat_window_update();
}

int32_t player_index() { return scene_find_char(scene_player_id); }

uint32_t player_flags() {
  const int32_t p = player_index();
  // Gives 0 when the player is not in the scene, so no party bit tests as set.
  return p >= 0 ? scene_chars[p].flags : 0;
}

void draw_left_and_top(BITMAP16* target) {
  // Each frame drawn after hit_map_set_value marks its pixels with that area, and the pick reads
  // those marks later.
  hit_map_set_value(HIT_LEFT_PANEL);
  hud_draw_panel_frame(HUD_FRAME_LEFT_PANEL, target);
  const int32_t p = player_index();
  hud_draw_command(HUD_HEAD_FILE, p >= 0 ? scene_chars[p].look : 0, 15, 10, target);
  hud_draw_player_status_bars(target);
  hud_draw_pet_status_bars(target);

  hit_map_set_value(HIT_TOP_RIGHT);
  hud_draw_panel_frame(HUD_FRAME_TOP_RIGHT, target);
  hud_draw_command(HUD_WEATHER_FILE, weather_get_icon_index(), 741, 4, target);
  if (mail_new_waiting) hud_draw_command(HUD_BUTTON_FILE, kMailCommand, 655, 45, target);
  // Everything below draws text, so a null target stops here, after both panels have written the
  // hit map.
  if (!target) return;
  font_set_color(pixel_ops.pack_rgb(0xE6E6E6));
  font_draw_text(0, 0, "~Z1", 1, target);
  font_draw_text(648, 5, map_record.title, 1, target);
  char cell[32] = "";
  if (p >= 0) {
    // A cell size of zero or less counts as 1, so the division is always defined. For example,
    // position (640, 320) with 32x16 cells shows " 20, 20".
    const int32_t cw = map_record.display.cell_width > 0 ? map_record.display.cell_width : 1;
    const int32_t ch = map_record.display.cell_height > 0 ? map_record.display.cell_height : 1;
    const int32_t cx = scene_chars[p].x / cw, cy = scene_chars[p].y / ch;
    std::snprintf(cell, sizeof cell, "%3d,%3d", cx, cy);
    tell_cell(cx, cy);
  }
  font_draw_text(648, 24, cell, 1, target);
  font_set_color(pixel_ops.pack_rgb(0xFFFFFF));
}

void draw_party_icons(BITMAP16* target) {
  if ((player_flags() & (SCENE_FLAG_PARTY_LEADER | SCENE_FLAG_PARTY_MEMBER)) == 0) return;
  const Img256Frame* frame = hud_panel_frame(HUD_FRAME_PARTY);
  IMG256_RECT left{0, 0, 0, 0};
  if (const Img256Frame* panel = hud_panel_frame(HUD_FRAME_LEFT_PANEL)) img256_get_rect(panel, &left);
  // At most five icons, 63 px apart starting at y 100. Slot k marks area HIT_PARTY_FIRST - k, so
  // the areas count down. A free slot (PARTY_FREE_ID bit in the id) draws nothing but keeps its
  // place.
  for (int32_t k = 0; k < PARTY_MEMBERS && k < 5; ++k) {
    const PARTY_RECORD& m = party_tables.members[k];
    if (m.id & PARTY_FREE_ID) continue;
    const int32_t y = 100 + 63 * k;
    hit_map_set_value(static_cast<uint16_t>(HIT_PARTY_FIRST - k));
    if (frame && target) {
      img256_draw(left.left, y, frame, target);
    }
    // Head picture from the member's value: the low byte doubled plus the high byte. For example,
    // 0x0103 gives 2*3+1 = 7.
    const int32_t look = 2 * (m.value & 0xFF) + (m.value >> 8);
    hud_draw_command(HUD_HEAD_FILE, look, left.left, y, target);
  }
}

// The step flags of a button group's commands: over the group with the left button up, each
// starts again from its first step every frame, so that a hover animation begins at its start;
// otherwise they play on.
uint32_t group_steps(bool over_group) {
  const uint8_t event = frame_input.event_code;
  return over_group && event != HUD_EV_LEFT_PRESS && event != HUD_EV_HELD_MOVE ? MDA_FIRST_STEP
                                                                               : MDA_ADVANCE | MDA_LOOP;
}

void draw_bottom_buttons(BITMAP16* target, bool battle) {
  const int32_t x = frame_input.raw_mouse_x, y = frame_input.raw_mouse_y;
  // The hovered button is looked up only when the pick reports the bottom bar under the mouse.
  const bool over_bar = PICK_AREA == HIT_BOTTOM_BAR;
  hud_frame_hover.bottom_bar = over_bar ? hud_button_at(game_screen_buttons.bottom_bar, HUD_BOTTOM_BAR_BUTTONS, x, y)
                                        : -1;
  const uint32_t steps = group_steps(over_bar);
  for (int32_t i = 0; i < HUD_BOTTOM_BAR_BUTTONS; ++i) {
    const MDA_BUTTON& b = game_screen_buttons.bottom_bar[i];
    // In battle, buttons with user values 0 to 7 lose their highlight and tooltip but are still
    // drawn.
    const bool dead = battle && b.user_value >= 0 && b.user_value <= 7;
    if (dead && hud_frame_hover.bottom_bar == i) hud_frame_hover.bottom_bar = -1;
    const bool held_scroll = b.user_value == kScrollButtonId && chat_panel_hold;
    // A hovered button draws command + 1; the others draw their plain command.
    hud_draw_button(b, hud_frame_hover.bottom_bar == i ? 1 : 0, target, held_scroll ? MDA_LAST_STEP : steps);
  }
  if (hud_frame_hover.bottom_bar >= 0) {
    const MDA_BUTTON& b = game_screen_buttons.bottom_bar[hud_frame_hover.bottom_bar];
    HUD_HOVER_ID = b.user_value;
    // Once the mouse has rested, the name is centred above the button, using the tooltip box's
    // width.
    if (hud_tooltip_rested(HUD_TIP_BOTTOM_BAR, x, y, frame_input.frame_time)) {
      const HUD_TIP_BOX box = hud_tooltip_box(0, 0, b.name);
      hud_tooltip_draw((b.left + b.right) / 2 - box.w / 2, b.top - HUD_TIP_HEIGHT, b.name, target);
    }
  }
}

void draw_top_right_hover(BITMAP16* target) {
  const int32_t x = frame_input.raw_mouse_x, y = frame_input.raw_mouse_y;
  const int32_t i = hud_button_at(game_screen_buttons.top_right, HUD_TOP_RIGHT_BUTTONS, x, y);
  hud_frame_hover.top_right = i;
  const bool rested = hud_tooltip_rested(HUD_TIP_TOP_RIGHT, x, y, frame_input.frame_time);
  // Over no button, a rested mouse shows the weather text 20 px below the pointer, when that text
  // is not empty.
  if (i < 0) {
    if (rested) {
      char line[128] = "";
      weather_format_hud_text(line, sizeof line);
      if (line[0]) hud_tooltip_draw(x, y + 20, line, target);
    }
    return;
  }
  const MDA_BUTTON& b = game_screen_buttons.top_right[i];
  HUD_HOVER_ID = b.user_value;
  // Only the hovered button of this group is drawn; its look restarts as the bottom bar's do.
  hud_draw_button(b, 1, target, group_steps(true));
  if (rested) hud_tooltip_draw(x, y + 20, b.name, target);
}

void draw_party_hover(BITMAP16* target) {
  // Party areas count down from HIT_PARTY_FIRST, so k is the member slot; only slots 0 to 4 have
  // icons.
  const int32_t k = HIT_PARTY_FIRST - PICK_AREA;
  if (k < 0 || k >= 5) return;
  HUD_HOVER_ID = kPartyHoverId;
  const int32_t x = frame_input.raw_mouse_x, y = frame_input.raw_mouse_y;
  if (hud_tooltip_rested(HUD_TIP_PARTY, x, y, frame_input.frame_time)) {
    hud_tooltip_draw(x, y + 20, party_record_name(party_tables.members[k]).c_str(), target);
  }
}

void draw_hover(BITMAP16* target, bool battle) {
  const int32_t x = frame_input.raw_mouse_x, y = frame_input.raw_mouse_y;
  switch (PICK_AREA) {
    case HIT_BATTLE_PANEL:
      if (battle) {
        const int32_t id = hud_battle_panel_id_at(x, y);
        // Ids 109 and 119, and -1 for no button, never become HUD_HOVER_ID.
        if (id != 109 && id != 119 && id >= 0) HUD_HOVER_ID = id;
        hud_draw_battle_panel_hover(id, target);
      }
      break;
    case HIT_LEFT_PANEL:
    case HIT_LEFT_PANEL_ALT:
      if (!battle && hud_status_panel_hover(x, y) >= 0) {
        // The tip is looked up by HUD_HOVER_ID after a hit; an empty tip draws nothing.
        const std::string tip = hud_status_panel_tooltip(HUD_HOVER_ID);
        if (!tip.empty()) hud_tooltip_draw(x, y + 20, tip.c_str(), target);
      }
      break;
    case HIT_TOP_RIGHT: draw_top_right_hover(target); break;
    default:
      // Party areas lie from HIT_PARTY_LAST up to HIT_PARTY_FIRST; party icons get no hover in
      // battle, where they are not drawn.
      if (PICK_AREA >= HIT_PARTY_LAST && PICK_AREA <= HIT_PARTY_FIRST && !battle) draw_party_hover(target);
      break;
  }
}

}  // namespace

// Gives the first bottom-bar button with that user value, or null.
const MDA_BUTTON* hud_bar_button(int32_t id) {
  for (const MDA_BUTTON& b : game_screen_buttons.bottom_bar) {
    if (b.user_value == id) return &b;
  }
  return nullptr;
}

// Gives the first button containing the point, with right and bottom edges excluded, or -1.
int32_t hud_button_at(const MDA_BUTTON* buttons, int32_t count, int32_t x, int32_t y) {
  for (int32_t i = 0; i < count; ++i) {
    const MDA_BUTTON& b = buttons[i];
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return i;
  }
  return -1;
}

// add shifts the command: 0 for the plain look, 1 for the hovered one.
void hud_draw_button(const MDA_BUTTON& button, int32_t add, BITMAP16* target, uint32_t flags) {
  hud_draw_command(HUD_BUTTON_FILE, button.command + add, button.left, button.top, target, flags);
}

void hud_draw(BITMAP16* target) {
  if (ui_probes.hud_draw) ui_probes.hud_draw();
  // A minimised front window draws nothing and leaves hud_frame_hover as the previous frame set
  // it.
  if (front_minimised()) return;
  const bool battle = in_battle_flag != 0;
  hud_frame_hover = HUD_FRAME_HOVER{};
  hud_media_load();
  // Every panel drawn from here until hit_map_write_off marks the hit map with the value last set.
  hit_map_write_on(HIT_TOP_RIGHT);
  if (!battle) draw_left_and_top(target);
  hud_draw_bonuses(target, frame_input.frame_time, frame_input.raw_mouse_x, frame_input.raw_mouse_y);
  hit_map_set_value(HIT_BOTTOM_BAR);
  hud_draw_panel_frame(HUD_FRAME_BOTTOM_BAR, target);
  if (battle) {
    hit_map_set_value(HIT_BATTLE_PANEL);
    hud_draw_battle_panel(target);
  }
  // Set again because the battle panel changed it; the chat panel and channel button count as
  // bottom bar.
  hit_map_set_value(HIT_BOTTOM_BAR);
  keep_chat_panel(battle);
  hud_channel_button_draw(chat_input_state.channel, target);
  macro_run_pending_file();
  if (!battle) draw_party_icons(target);
  if (target) {
    // The typed line in white over the bar, whatever colour the drawing above left.
    font_set_color(pixel_ops.pack_rgb(0xFFFFFF));
    edit_draw_offset(&chat_input_box, 0, 0, target);
  }
  hit_map_write_off();

  // Hovered buttons and tooltips come last, above all panels, and only when hud_pick_update
  // returns true.
  if (!hud_pick_update()) return;
  draw_bottom_buttons(target, battle);
  draw_hover(target, battle);
}
