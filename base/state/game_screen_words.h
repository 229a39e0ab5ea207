// The game screen's words that the party and scene handlers write: the party windows and the
// HUD notices read the applicant words; a scene entry clears the state word on three maps.
#pragma once
#include <cstdint>

#include "base/windows/window_slots.h"

// The window kind a scene entry closes when it is open.
constexpr WindowKind WINDOW_CLOSED_BY_SCENE_ENTRY = WindowKind::ServerSwitch;

struct GAME_SCREEN_WORDS {
  int32_t applicants_arrived;     // raised when an applicant arrives with the window closed
  int32_t applicant_first_shown;  // the applicants window's first shown record
  int32_t applicant_selection;    // the applicants window's chosen record, -1 none
  int32_t state_word;             // cleared by a scene entry on maps 3, 98 and 103
};
extern GAME_SCREEN_WORDS game_screen_words;
