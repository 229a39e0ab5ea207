// The hint box a macro script asks for (text and the hint rectangle x, y, width, height).
#pragma once
#include <cstdint>

void macro_hint_draw(const char* text, int32_t* rect);
