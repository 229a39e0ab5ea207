/*
 * Defines the game main task's shared flags and refresh deadline, and module reset restores their
 * start values.
 */
#include "base/game/game_main_state.h"

#include "core/reset/module_resets.h"

uint8_t scene_redraw_flag = 0;
uint8_t weather_display_flag = 0;
uint8_t first_entry_flag = 1;
uint32_t scene_refresh_deadline = 0;

MODULE_RESET("game main state", [] {
  scene_redraw_flag = 0;
  weather_display_flag = 0;
  first_entry_flag = 1;
  scene_refresh_deadline = 0;
});
