// The friend list (three tabs over the friend table's display lists) and the message reader that
// shares its opener: while private messages wait, the opener shows the reader instead. The
// chosen row and record are the friend table's selected index and details record. Its toggle,
// friend_list_toggle, is in ui/window_control/window_toggles.h.
#pragma once
#include <cstdint>

constexpr uint32_t MSG_CHAT_NEXT_MAIL = 0x40248;
constexpr int32_t FRIEND_LIST_ROWS = 14;

// The list shown: 0 friends, 1 guests, 2 blocked.
extern int32_t& FRIEND_TAB;

// What the friend list's point (relative to its corner P) hits.
enum FriendListHit : int32_t {
  FRIEND_HIT_CLOSE = 0,
  FRIEND_HIT_SPARE = 1,  // the button at x 24: a sound only
  FRIEND_HIT_SEARCH = 2,
  FRIEND_HIT_ADD = 3,
  FRIEND_HIT_UP = 4,
  FRIEND_HIT_DOWN = 5,
  FRIEND_HIT_TAB = 10,  // + tab
  FRIEND_HIT_ROW = 20,  // + visible row
};
// The control or non-empty row under the screen point, or -1.
int32_t friend_list_hit(int32_t x, int32_t y);

enum ReaderHit : int32_t { READER_REPLY = 0, READER_CLOSE = 1, READER_NEXT = 2, READER_ADD = 3, READER_ADD_GUEST = 4 };
// The reader's control under the point relative to the reader, or -1.
int32_t message_reader_hit(int32_t x, int32_t y);

void friend_list_draw();
void friend_list_input();
// Opens the reader on the next waiting message: the chat input state reset, 0x40248 asked.
void message_reader_open();
// The reply, by its button or by Enter: the shown message's sender becomes the addressee, the
// message entry window opens and the reader closes.
void message_reader_reply();
void message_reader_draw();
void message_reader_input();
