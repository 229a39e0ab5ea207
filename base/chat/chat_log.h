// The chat ring: every line the player sees in chat, 1,024 entries holding at most 1,023 lines,
// with the in-game panel's view cursor and hold flag; and the channel view, a copy of one
// channel's lines for the chat-log window.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t CHAT_LOG_LINES = 1024;
constexpr size_t CHAT_LINE_NAME_SIZE = 21;   // 20 bytes and a NUL
constexpr size_t CHAT_LINE_TEXT_SIZE = 163;  // 162 bytes and a NUL
constexpr uint32_t CHAT_LINE_EMPTY_SENDER = 0x80000000u;

// Channels: 0 Local, 1 Party, 2 Whisper, 3 Guild, 4 Trade, 5 World, 6 System, 7 Message (client
// notices), 8 unlabelled, 9 GM.
constexpr int32_t CHAT_CHANNEL_MESSAGE = 7;

struct CHAT_LINE {
  uint32_t sender;  // 0 for notices and system lines
  int32_t channel;
  char name[CHAT_LINE_NAME_SIZE];
  char text[CHAT_LINE_TEXT_SIZE];
  uint32_t attachment;  // an item or pet link, 0 none
  uint64_t seq;         // stamped by chat_log_add, so that a reused entry is told from the old line
};

struct CHAT_LOG {
  CHAT_LINE lines[CHAT_LOG_LINES];
  int32_t head;  // the entry the next line goes to; never a line
  int32_t tail;  // the oldest line
  int32_t view;  // one past the newest line the in-game panel shows
  uint64_t next_seq;
};

// One channel's lines, oldest first.
struct CHAT_CHANNEL_VIEW {
  CHAT_LINE lines[CHAT_LOG_LINES];
  int32_t count;
  int32_t start;    // 0 after a rebuild
  int32_t cursor;   // one past the newest line shown
  int32_t spare;    // 7 after a reset
  int32_t channel;  // the selected channel
};

extern CHAT_LOG chat_log;
extern CHAT_CHANNEL_VIEW chat_channel_view;
// 1 while the in-game panel holds its lines: new lines leave the view cursor alone.
extern uint8_t chat_panel_hold;

// Both tables emptied (every entry sender 0x80000000, channel 7, no text), the indexes 0, the
// visible line count 4, the selected channel 0. Returns 0.
int32_t chat_log_reset();
// Appends a line at head (Local, Party, Whisper and World lines only while their filter is on);
// the oldest line goes when the ring is full, and the view cursor follows head unless held. name
// may be null (stored empty); texts are cut to their fields on a character boundary. Each stored
// line is also written to the debugger output as "chat <channel> <name>: <text>".
void chat_log_add(int32_t channel, uint32_t sender, const char* name, const char* text, uint32_t attachment);
// The lines held.
int32_t chat_log_count();
// The ring index before or after i.
inline int32_t chat_log_prev(int32_t i) { return (i + CHAT_LOG_LINES - 1) % CHAT_LOG_LINES; }
inline int32_t chat_log_next(int32_t i) { return (i + 1) % CHAT_LOG_LINES; }
// True while the view cursor is behind head: lines came that the panel does not show.
bool chat_log_unseen_lines();
// Moves the view cursor one line: 'H' (72) back, 'P' (80) forward; it never rests on tail.
void chat_log_scroll_line(int32_t key);
// Copies the ring's lines of the selected channel into the view, oldest first.
void chat_log_view_rebuild();
