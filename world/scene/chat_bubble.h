// Speech bubbles over map characters and battle units.
#pragma once
#include <cstdint>

constexpr int32_t CHAT_BUBBLE_SHOW_MS = 8000;
constexpr int32_t CHAT_BUBBLE_MEASURE_W = 96, CHAT_BUBBLE_MEASURE_H = 600;

// Shows the text (cut at 160 bytes on a character boundary) for 8000 ms, when the speech-bubble
// option and the Local channel filter are on. On the map it stands over the speaking character
// and follows it. In battle it stands over the speaking fight unit (never above y 420), or, for
// a scene character that is no unit, at a fixed place with the speaker's name before the text.
// A speaker without a drawn look shows nothing and takes no record. Every call is recorded too.
void chat_bubble_show(uint32_t char_id, const char* text);
