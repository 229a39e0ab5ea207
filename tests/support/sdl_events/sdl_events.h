// Input as the desktop delivers it to an SDL window, pushed onto SDL's own event queue: what the
// SDL backend's pump reads. False when SDL refused the event.
#pragma once
#include <cstdint>

namespace veldra_test {

// usage: the key's USB usage (SDL's scan code).
bool sdlPushKey(uint32_t window, uint16_t usage, bool down);
bool sdlPushText(uint32_t window, const char* utf8);
bool sdlPushMove(uint32_t window, int x, int y);
// The left button.
bool sdlPushButton(uint32_t window, int x, int y, bool down);

}  // namespace veldra_test
