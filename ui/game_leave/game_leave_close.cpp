// A close request of the main window in the game asks for the system menu, unless a play record
// is replayed or a modal box is open.
#include "base/game/game_leave_mode.h"
#include "base/game/replay_state.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_manager.h"
#include "ui/game_leave/game_leave.h"
#include "ui/window_control/window_close_all.h"

void game_on_close_request() {
  if (replaying || MODAL_BOX_HANDLER) return;
  window_close_all();
  game_leave_mode.flag = 1;
  game_leave_mode.mode = GAME_LEAVE_SYSTEM_MENU;
  if (window_current_id >= 0) window_request_close(window_current_id);
}
