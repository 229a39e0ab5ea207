// The toggles of the battle's skill windows (ui/windows/char/skill_windows.cpp) and of its
// creature window (ui/windows/char/creature_window.cpp), which the battle commands open.
#pragma once

void skill_window_toggle();
void pet_skill_window_toggle();
void creature_window_toggle();
