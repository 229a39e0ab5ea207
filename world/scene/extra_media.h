// Media played on the map outside the scene characters (50 slots); the start-up also empties the
// battle's 20 effect slots, the second table.
#pragma once
#include <cstdint>

constexpr int EXTRA_MEDIA_SLOTS = 50;

struct EXTRA_MEDIA_SLOT {
  int32_t handles[2];  // media handles, -1 none
  int32_t step;
  int32_t x, y;
  int32_t time;
  uint8_t playing;
  uint8_t loop;
  uint8_t free;  // 1 while the slot can be taken
};

extern EXTRA_MEDIA_SLOT extra_media_slots[EXTRA_MEDIA_SLOTS];

// Both tables empty: handles -1, words and flags 0, each slot free (the battle's shown).
void extra_media_reset();
