// Observers of the world's frame steps and battle commands, for the tests that check the order of
// a frame's steps and what each step was given. Each member is called on entry to the function of
// its name, with its arguments. All are null in the game; a null member is skipped.
#pragma once
#include <cstdint>

struct WORLD_PROBES {
  // scene
  void (*scene_walk_send_next_waypoint)();
  void (*scene_draw_frame)();
  void (*chat_bubble_show)(uint32_t char_id, const char* text);  // text may be null
  void (*scene_draw_chat_bubbles)();
  void (*scene_update_zoom)();
  // weather (weather_draw only while the weather is shown)
  void (*weather_set)(int32_t flags);
  void (*weather_update)();
  void (*weather_draw)();
  // battle
  void (*battle_draw_command_text)();
  void (*battle_draw_player_status_panel)();
  void (*battle_draw_pet_status_bars)();
  void (*battle_update_cursor)();
  void (*battle_select_command)(int32_t who, int32_t code, int32_t open);
  void (*battle_set_command_timer)(int32_t who, int32_t op);
  void (*battle_update_command_countdown)();
  void (*battle_player_has_skill)(int32_t id);
  void (*battle_pet_has_skill)(int32_t id);
  void (*battle_close_player_menus)();
  void (*battle_close_pet_menus)();
};
extern WORLD_PROBES world_probes;
