// The item icon frames, indexed by icon number. Until the item media are loaded every entry is an
// empty frame, which the blitters draw as nothing.
#pragma once
#include <cstdint>

class Img256Frame;

constexpr int32_t ITEM_ICON_COUNT = 1024;

// The frame of an icon number; null outside 0..ITEM_ICON_COUNT - 1.
const Img256Frame* item_icon_frame(int32_t index);
