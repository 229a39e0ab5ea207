// The mission window: the player's quests in two tabs (the client core's quest tables, whose
// scroll word, selection and tab it shows and moves), each row coloured by the quest's level
// against the player's, the chosen quest's texts and rewards, and the quest request 0x40013.
// Its toggle, mission_window_toggle, is in ui/window_control/window_toggles.h.
#pragma once
#include <cstdint>

constexpr uint32_t MSG_QUEST_REQUEST = 0x40013;

// The controls of the input table, in hit order.
enum MissionControl : int32_t {
  MISSION_CLOSE = 0,
  MISSION_SPARE = 1,
  MISSION_SEND = 2,
  MISSION_TAB_1 = 3,
  MISSION_TAB_0 = 4,
  MISSION_PAGE_UP = 5,
  MISSION_PAGE_DOWN = 6,
};

// The interface colour of a row: quest level v (0: unknown) against the player's level c.
int32_t mission_row_colour(int32_t v, int32_t c);
// What the window shows of a quest's table row: name, level and text; a row number outside the
// quest table gives an empty name and text at level 0.
struct MISSION_ROW {
  char name[65];
  int32_t level;
  char text[301];
};
MISSION_ROW mission_row(int32_t range);
// The control under the point relative to the window, or -1.
int32_t mission_control_at(int32_t x, int32_t y);

void mission_window_draw();
void mission_window_input();
