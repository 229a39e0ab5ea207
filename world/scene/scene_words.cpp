/*
 * Holds the shared scene words; a reset zeroes them and sets the status bar's index to 0xFFFF.
 */
#include "world/scene/scene_words.h"

#include "core/reset/module_resets.h"

SCENE_WORDS scene_words{};

void scene_words_reset() {
  scene_words = SCENE_WORDS{};
  scene_words.status_bar.index = 0xFFFF;
}

MODULE_RESET("scene words", scene_words_reset);
