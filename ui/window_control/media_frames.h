// Window pictures that are frames of a system media file read frame by frame: a frame's own place
// and size are the window's rectangle.
#pragma once
#include <cstdint>

#include "base/windows/window_contract.h"

// The frame's rectangle (x1 and y1 exclusive), or the fallback when the file lacks the frame.
WINDOW_RECT media_frame_rect(const char* file, int32_t frame, const WINDOW_RECT& fallback);
// The frame drawn with its top-left corner at (x, y); nothing when the file lacks it.
void media_frame_draw(const char* file, int32_t frame, int32_t x, int32_t y);
