// The mouse event codes the HUD acts on.
#pragma once
#include <cstdint>

constexpr uint8_t HUD_EV_MOVE = 241;       // moved with no button
constexpr uint8_t HUD_EV_HELD_MOVE = 242;  // moved with the left button held
constexpr uint8_t HUD_EV_LEFT_PRESS = 244;
constexpr uint8_t HUD_EV_LEFT_RELEASE = 245;
constexpr uint8_t HUD_EV_RIGHT_RELEASE = 248;
