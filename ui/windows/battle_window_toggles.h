// The toggles of the battle's skill windows (ui/char_windows/skill_windows.cpp) and of its
// creature window (ui/char_windows/creature_window.cpp), which the battle commands open.
#pragma once

void skill_window_toggle();
void pet_skill_window_toggle();
void creature_window_toggle();
