// The item icon tables: small icon i is frame i of "system\item.mda", large icon i frame i of
// "system\bigitem.mda" (both loaded by the start-up). An icon number outside 0..1023, or one
// the file has no image frame for, is no icon.
#pragma once
#include <cstdint>

class Img256Frame;

constexpr int32_t ITEM_ICON_COUNT = 1024;

// The frame of an icon number, or null.
const Img256Frame* item_icon_frame(int32_t index);
const Img256Frame* item_big_icon_frame(int32_t index);
