// What the chat link's handlers keep: the chat-file option, the waiting-message flag and the
// last private message received (read by the message panel).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t CHAT_LAST_NAME_SIZE = 21;   // 20 characters and a NUL
constexpr size_t CHAT_LAST_TEXT_SIZE = 161;  // 160 characters and a NUL
constexpr size_t CHAT_TIMESTAMP_SIZE = 128;
constexpr uint32_t CHAT_LAST_MESSAGE_KIND = 8;

struct CHAT_LAST_MESSAGE {
  uint32_t sender;
  uint32_t kind;  // 8: a private message
  char name[CHAT_LAST_NAME_SIZE];
  char text[CHAT_LAST_TEXT_SIZE];
  char time[CHAT_TIMESTAMP_SIZE];
};

struct CHAT_MSG_STATE {
  uint8_t chat_file;        // 1: every line also goes to log/chat.txt
  uint8_t message_pending;  // 1 while private messages wait (the server's count is above 0)
  CHAT_LAST_MESSAGE last_message;
};

extern CHAT_MSG_STATE chat_msg_state;

// How many calls wait for an answer: the server's count, read by the message panel and the HUD.
extern int32_t CALL_PENDING_COUNT;

// Everything cleared; the chat-file option on when VELDRA_CHAT_LOG is "1".
void chat_msg_state_reset();
