// The height the emote renderer lays a text out to in a width, nothing kept.
#pragma once
#include <cstdint>

int32_t chat_text_height(const char* text, int32_t x, int32_t y, int32_t width);
