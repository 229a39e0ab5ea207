/*
 * Runs the client from start to quit. It picks the first task from the platform environment, sets
 * the debug flags, cursor and config tables, and drives the task table until a quit. It then saves
 * the settings and releases sound, music and the map.
 */
#include "client/game/game_run.h"

#include "base/sound/sound_front.h"
#include "base/state/debug_flags.h"
#include "base/state/mouse_cursor.h"
#include "client/game/task_table.h"
#include "core/settings/settings.h"
#include "engine/input/input.h"
#include "engine/input/input_cursor.h"
#include "items/common/item_bin.h"
#include "plat/platform.h"
#include "world/map/map_load.h"
#include "world/scene/scene_frame.h"

int game_run() {
  task_table_first_task(plat::environment().firstTask);
  debug_flags[DEBUG_FLAG_MODE] = 0;
  for (int i = DEBUG_FLAG_MODE + 1; i < DEBUG_FLAGS; ++i) debug_flags[i] = 1;
  mouse_cursors_load();
  input_set_mouse_pos(400, 300);
  input_show_cursor(1);
  plat::get().cursors().show(true);
  set_mouse_cursor(0);
  item_load_item_bin("config/item_bin.cfg");
  scene_load_scene_bin("config/scene.bin");

  task_current_row = 0;
  // Each call runs the current row's task; the loop ends only when one reports TASK_SYSTEM_QUIT.
  while (task_run_current() != TASK_SYSTEM_QUIT) {
  }
  input_show_cursor(1);
  settings_save();
  sound_stop_all();
  game_music_stop();
  scene_free_map();
  return 1;
}
