// The chat channel button left of the chat line: the picture of the channel new lines go to, at
// every channel (none chosen too), and the place whose click opens the channel menu.
#pragma once
#include <cstdint>

struct BITMAP16;

// The button's place on the 800 x 600 screen (right and bottom outside).
constexpr int32_t HUD_CHANNEL_BUTTON_LEFT = 6, HUD_CHANNEL_BUTTON_TOP = 569, HUD_CHANNEL_BUTTON_RIGHT = 56,
                  HUD_CHANNEL_BUTTON_BOTTOM = 589;
// The bar id whose click opens the channel menu.
constexpr int32_t HUD_CHANNEL_MENU_ID = 60;

// Channel 9 shows "MainCommand3" of the channel file, any other channel that file's frame of its
// number; a channel without a picture shows nothing but keeps its place.
void hud_channel_button_draw(int32_t channel, BITMAP16* target);
bool hud_channel_button_at(int32_t x, int32_t y);
