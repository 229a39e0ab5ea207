/*
 * Points each world and UI probe hook at a captureless lambda that appends one call-log entry
 * named after that hook. Hooks without arguments log the name alone. Hooks with arguments pass
 * them on in order as a, b and c, and chat_bubble_show also passes its text.
 */
#include "tests/support/probe_log.h"

#include "tests/support/call_log.h"
#include "ui/ui_probes.h"
#include "world/world_probes.h"

namespace veldra_test {

void probe_log_install() {
  // References to the global probe tables, so these assignments replace the hooks that every
  // caller of the probes reaches.
  WORLD_PROBES& w = world_probes;
  w.scene_walk_send_next_waypoint = [] { call_log_add("scene_walk_send_next_waypoint"); };
  w.scene_draw_frame = [] { call_log_add("scene_draw_frame"); };
  w.chat_bubble_show = [](uint32_t id, const char* text) {
    // The id goes in a with b and c left at zero. A null text is logged as an empty string, so
    // call_log_add is never handed a null.
    call_log_add("chat_bubble_show", id, 0, 0, text ? text : "");
  };
  w.scene_draw_chat_bubbles = [] { call_log_add("scene_draw_chat_bubbles"); };
  w.scene_update_zoom = [] { call_log_add("scene_update_zoom"); };
  w.weather_set = [](int32_t flags) { call_log_add("weather_set", flags); };
  w.weather_update = [] { call_log_add("weather_update"); };
  w.weather_draw = [] { call_log_add("weather_draw"); };
  w.battle_draw_command_text = [] { call_log_add("battle_draw_command_text"); };
  w.battle_draw_player_status_panel = [] { call_log_add("battle_draw_player_status_panel"); };
  w.battle_draw_pet_status_bars = [] { call_log_add("battle_draw_pet_status_bars"); };
  w.battle_update_cursor = [] { call_log_add("battle_update_cursor"); };
  w.battle_select_command = [](int32_t who, int32_t code, int32_t open) {
    call_log_add("battle_select_command", who, code, open);
  };
  // who and op fill a and b; c is left to call_log_add's default.
  w.battle_set_command_timer = [](int32_t who, int32_t op) { call_log_add("battle_set_command_timer", who, op); };
  w.battle_update_command_countdown = [] { call_log_add("battle_update_command_countdown"); };
  w.battle_player_has_skill = [](int32_t id) { call_log_add("battle_player_has_skill", id); };
  w.battle_pet_has_skill = [](int32_t id) { call_log_add("battle_pet_has_skill", id); };
  w.battle_close_player_menus = [] { call_log_add("battle_close_player_menus"); };
  w.battle_close_pet_menus = [] { call_log_add("battle_close_pet_menus"); };

  // Only these four UI hooks are set here; any other member of ui_probes keeps what it held
  // before.
  UI_PROBES& u = ui_probes;
  u.hud_draw_notice_lines = [] { call_log_add("hud_draw_notice_lines"); };
  u.hud_draw = [] { call_log_add("hud_draw"); };
  u.hud_update_notices = [] { call_log_add("hud_update_notices"); };
  u.hud_input = [] { call_log_add("hud_input"); };
}

}  // namespace veldra_test
