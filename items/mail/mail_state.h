// The mail state the handlers and the three mail windows share: the server's count, the new-mail
// flag the HUD shows, the mail being read with its text and attachment details, the mailbox's
// page, and what the compose window has put together.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/item_words.h"  // mail_new_waiting, which the mail handlers write

constexpr int32_t MAIL_BOX_FULL = 20;
constexpr int32_t MAIL_LIST_ASK = 20;  // the argument of the list request
constexpr int32_t MAIL_ROWS = 6;       // mailbox rows a page
constexpr size_t MAIL_TEXT_SIZE = 1024;
constexpr size_t MAIL_DETAILS_SIZE = 96;
constexpr size_t MAIL_HEAD_SIZE = 52;
constexpr size_t MAIL_HEAD_TITLE = 32;
constexpr size_t MAIL_NAME_SIZE = 16;
constexpr size_t MAIL_NAME_MAX = 15;
constexpr size_t MAIL_SEND_BUFFER_SIZE = 2048;
constexpr int32_t MAIL_STYLE_NONE = 0, MAIL_STYLE_GOLD = 1, MAIL_STYLE_TOLL = 2;
constexpr int32_t MAIL_REPLY_WAITING = -1, MAIL_REPLY_NOT_FOUND = 0, MAIL_REPLY_FOUND = 1;
// The tooltip kind of a mail's attached item.
constexpr uint8_t TIP_KIND_MAIL = 10;

struct MAIL_ADDRESSEE {
  uint32_t id;
  char name[MAIL_NAME_SIZE];  // always NUL-terminated here
};

struct MAIL_STATE {
  int32_t count;        // the server's count of mails in the box
  uint32_t current_id;  // the mail the mail window shows
  char text[MAIL_TEXT_SIZE];
  uint8_t details[MAIL_DETAILS_SIZE];
  uint8_t details_present;
  int32_t page;      // the mailbox's page
  int32_t text_top;  // the first text line the mail window shows
  // The compose window.
  uint8_t head[MAIL_HEAD_SIZE];
  int32_t style;                         // MAIL_STYLE_*
  int32_t attached_slot, attached_page;  // -1 none
  int32_t attached_amount;
  MAIL_ADDRESSEE reply;
  int32_t reply_state;             // MAIL_REPLY_*
  char last_name[MAIL_NAME_SIZE];  // the name the last check sent; empty before the first
  uint8_t send_buffer[MAIL_SEND_BUFFER_SIZE];
  uint32_t send_length;  // what the confirmed send carries
};
extern MAIL_STATE mail_state;

// The compose window's attachment and head forgotten (opening and closing it).
void mail_compose_state_clear();
// The attachment details forgotten (a row click, an empty details reply).
void mail_details_clear();
