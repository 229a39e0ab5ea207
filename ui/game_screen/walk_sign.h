// The sign on the ground where the player's mouse walk goes: one scene effect slot showing the
// map control's point look.
#pragma once
#include <cstdint>

// The scene effect slot the sign uses.
constexpr int32_t WALK_SIGN_SLOT = 0;

// Places the sign at the map point, shows it and plays its animation from the first step.
void walk_sign_show(int32_t x, int32_t y);
