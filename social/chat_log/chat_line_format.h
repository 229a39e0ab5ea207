// How a chat line reads on the panels and in the chat window: its label and its emote-coded text.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/chat/chat_log.h"

// The longest formatted line: the whisper prefix with a name, and the text.
constexpr size_t CHAT_LINE_FORMAT_SIZE = 256;

enum class ChatFormatStyle {
  Panel,   // the in-game panel and the chat window: GM lines have their label and name too
  View,    // the chat-log window's channel view
  Window,  // the separate chat window: unlabelled lines (8) carry their name too
};

// The line's label ("Local", ... "GM"; null for channel 8 and unknown channels) with the text in
// out: "#C00FFFF<name>: #N<text>" for the named channels, the whisper prefix for channel 2 ("You
// whisper to #Y<name>#N: " when the player sent it), else the text alone.
const char* chat_line_format(const CHAT_LINE& line, ChatFormatStyle style, char* out, size_t size);
