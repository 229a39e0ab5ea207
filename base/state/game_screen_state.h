// The game screen's words that the client core's handlers write: the character-state pair and the
// news bytes the buttons blink with.
#pragma once
#include <cstdint>

struct GAME_SCREEN_STATE {
  int32_t char_state_high;  // message 0x110004: argument >> 16
  int32_t char_state_low;   // and argument & 0xFFFF
  uint8_t spectator_news;   // someone came to watch the battle
  uint8_t quest_news;       // a quest arrived
};

extern GAME_SCREEN_STATE game_screen_state;

// The start values (all 0).
void game_screen_state_reset();
