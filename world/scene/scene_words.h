// Words of the map scene that the game main task's start and the status bar share.
#pragma once
#include <cstdint>

// The status bar's state as the scene keeps it between entries.
struct SCENE_STATUS_BAR_STATE {
  uint8_t shown;
  uint16_t index;  // 0xFFFF: none
  uint32_t value;
};

struct SCENE_WORDS {
  int32_t action_flag;  // a scene action is under way
  SCENE_STATUS_BAR_STATE status_bar;
  uint8_t pet_in_battle;  // the battle pet is already in a battle: its skills are not asked for
};
extern SCENE_WORDS scene_words;

// Everything 0, the status bar's index 0xFFFF.
void scene_words_reset();
