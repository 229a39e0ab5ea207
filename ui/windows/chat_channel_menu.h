// The chat channel menu over the HUD's bottom bar: the chat line's channel (six buttons and a
// seventh for channel 9) and the six channel filters, sent at once but not saved. Its toggle,
// chat_channel_menu_toggle, is in ui/window_control/window_toggles.h. Screen coordinates throughout.
#pragma once
#include <cstdint>

// The filter a click at screen y flips, as an index into settings.chat_channels (World first on
// the menu, Local last); -1 for none.
int32_t chat_channel_menu_filter_at(int32_t x, int32_t y);
void chat_channel_menu_draw();
void chat_channel_menu_input();
