/*
 * Fills a zeroed SDL_Event for a key, text, mouse-motion or left-button event aimed at one window
 * ID and pushes it, returning true only when SDL_PushEvent reports 1, the event queued.
 */
#include "tests/support/sdl_events/sdl_events.h"

#include <SDL.h>  // platform-test-ok

#include <cstring>

namespace veldra_test {

bool sdlPushKey(uint32_t window, uint16_t usage, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = window;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(usage);
  // The key code is derived from the scan code through SDL's current keymap, so callers give only
  // the usage.
  e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
  e.key.keysym.mod = KMOD_NUM;
  return SDL_PushEvent(&e) == 1;
}

bool sdlPushText(uint32_t window, const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window;
  // At most size - 1 bytes are copied and the zeroed event keeps its last byte NUL, so longer text
  // is cut.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return SDL_PushEvent(&e) == 1;
}

bool sdlPushMove(uint32_t window, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = x;
  e.motion.y = y;
  return SDL_PushEvent(&e) == 1;
}

bool sdlPushButton(uint32_t window, int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = window;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return SDL_PushEvent(&e) == 1;
}

}  // namespace veldra_test
