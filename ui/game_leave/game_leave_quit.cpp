/*
 * Sets the quit leave mode, then returns the result of disconnecting every link with 1.
 */
#include "base/game/game_leave_mode.h"
#include "base/net/net_link.h"
#include "ui/handlers/ui_handlers.h"

int32_t game_leave_quit() {
  game_leave_mode.flag = 1;
  game_leave_mode.mode = GAME_LEAVE_QUIT;
  return net_disconnect_all(1);
}
