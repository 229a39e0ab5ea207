#include "social/macro/macro_hint.h"

// Until the game-screen hint box is there, a hint is not drawn.
void macro_hint_draw(const char*, int32_t*) {}
