// The battle's skill and creature windows until their windows land: the toggles record their
// calls.
#pragma once

void skill_window_toggle();
void pet_skill_window_toggle();
void creature_window_toggle();
