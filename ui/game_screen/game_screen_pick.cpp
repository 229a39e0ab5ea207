#include "ui/game_screen/game_screen_pick.h"

#include "client/common/seam_calls.h"

void game_screen_pick_update() { seam_call("game_screen_pick_update"); }

int party_pick_request(uint32_t char_id) {
  seam_call("party_pick_request", char_id);
  return 0;
}
