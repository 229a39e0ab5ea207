// The gear window: the server opens it for one kind of gear; the player puts a main item and up
// to four further bag items into its five places and confirms; the effects the server answers
// roll for three seconds before they show.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

constexpr int32_t GEAR_PLACES = 5;
constexpr int32_t GEAR_RESULTS = 6;
constexpr int32_t GEAR_REQUEST_SIZE = 15;
constexpr int32_t GEAR_RESULT_SIZE = 24;
constexpr uint32_t GEAR_ROLL_MS = 3000;

// 0 open for input, 1 request sent, 2 result arrived (rolling numbers), 3 result shown.
constexpr uint8_t GEAR_INPUT = 0, GEAR_SENT = 1, GEAR_ROLLING = 2, GEAR_SHOWN = 3;

struct GEAR_STATE {
  uint8_t used[GEAR_PLACES];  // place 2 (index 0) is the main item
  uint8_t slot[GEAR_PLACES];
  uint8_t page[GEAR_PLACES];
  uint8_t state;
  uint32_t result_time;
  uint16_t code[GEAR_RESULTS];
  uint16_t value[GEAR_RESULTS];
  uint8_t first;
  uint32_t second;
  uint8_t kind;  // 1 weapon, 2 helm, 3 loricae, 4 boots; 0 no name
};
extern GEAR_STATE gear;
// The rolling numbers' running value.
extern int64_t gear_roll;

// Toggle: an open window closes with the state cleared, a closed one opens.
void gear_close_window();
// Every close: the state cleared.
void gear_window_closed(WindowCloseBy by);
// The state changed: tells the debugger "gear state N".
void gear_set_state(uint8_t state);
// The next rolling number shown in a field.
int32_t gear_roll_next();
// 0x7001b with used[5], slot[5] and page[5].
int gear_send_request();

// Controls relative to the corner.
constexpr int32_t GEAR_HIT_CLOSE = 0, GEAR_HIT_CONFIRM = 1, GEAR_HIT_PLACE = 2;  // places 2..6
int32_t gear_hit(int32_t x, int32_t y);
