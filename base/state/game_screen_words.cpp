/*
 * Defines the game screen words; the applicant selection starts at -1 (none) and resets to it.
 */
#include "base/state/game_screen_words.h"

#include "core/reset/module_resets.h"

GAME_SCREEN_WORDS game_screen_words = {0, 0, -1, 0};

MODULE_RESET("game screen words", [] { game_screen_words = {0, 0, -1, 0}; });
