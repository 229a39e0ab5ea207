// The private-message history: a ring of 512 records, each one private message sent or received.
#pragma once
#include <cstddef>
#include <cstdint>

#include "plat/bytes.h"

constexpr int MSG_HISTORY_RECORDS = 512;
constexpr size_t MSG_HISTORY_RECORD_SIZE = 188;
constexpr size_t MSG_HISTORY_NAME_SIZE = 15;   // 14 characters and a NUL
constexpr size_t MSG_HISTORY_TEXT_SIZE = 161;  // 160 characters and a NUL

struct MSG_HISTORY_RECORD {
  uint32_t sender_id;
  uint32_t recipient_id;
  uint32_t time;                     // seconds since 1970
  char name[MSG_HISTORY_NAME_SIZE];  // the sender's
  char text[MSG_HISTORY_TEXT_SIZE];
};

constexpr plat::FieldSpec MSG_HISTORY_RECORD_FIELDS[] = {
    {"sender", 0, 4}, {"recipient", 4, 4}, {"time", 8, 4}, {"name", 12, 15}, {"text", 27, 161},
};
static_assert(plat::checkLayout(MSG_HISTORY_RECORD_FIELDS, MSG_HISTORY_RECORD_SIZE));
static_assert(sizeof(MSG_HISTORY_RECORD) == MSG_HISTORY_RECORD_SIZE);

// The ring holds at most 511 records: head is where the next one goes, tail the oldest.
struct MSG_HISTORY {
  MSG_HISTORY_RECORD records[MSG_HISTORY_RECORDS];
  int32_t head;
  int32_t tail;
};

extern MSG_HISTORY msg_history;

// The records of one correspondent, oldest first, for the message panel.
struct MSG_HISTORY_VIEW {
  MSG_HISTORY_RECORD records[MSG_HISTORY_RECORDS];
  int32_t count;
  int32_t start;   // 0 after a filter
  int32_t cursor;  // one past the newest record shown
};
extern MSG_HISTORY_VIEW msg_history_view;

// The message panel's text area, from the panel's corner.
constexpr int32_t MSG_HISTORY_X = 22, MSG_HISTORY_Y = 76, MSG_HISTORY_W = 400, MSG_HISTORY_H = 200;

// Rebuilds the view with every record the id sent or received, oldest first.
void msg_history_filter(uint32_t id);
// Draws the records that fit 200 pixels back from the view's cursor, newest at the bottom: each
// text with its header (time stamp and sender) above it on a stripe.
void msg_history_panel_draw();
// Scrolls the view one record: 'H' back while the records above fill the area, 'P' forward.
void msg_history_page_scroll(int32_t key);
// Every record cleared, head and tail 0.
void msg_history_reset();
// Appends a record at head; when the ring is full the oldest goes. Name and text are cut to their
// fields on a character boundary.
void msg_history_add(uint32_t sender, uint32_t recipient, uint32_t time, const char* name, const char* text);

// The time as "YYYY-MM-DD hh:mm" in local time, in one shared 128-byte buffer that the next call
// overwrites; "----" when the time cannot be converted.
const char* chat_format_timestamp(uint32_t time);
