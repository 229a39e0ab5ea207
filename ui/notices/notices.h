// The game screen's notices: the system notice lines above the bottom bar, and the half-second
// blink of the buttons that have news (calls, party applicants, guild applicants, unseen chat),
// with the checks that run on the same beat.
#pragma once
#include <cstdint>

constexpr int32_t NOTICE_BOX_X = 595;
constexpr int32_t NOTICE_BOX_BOTTOM = 547;
constexpr int32_t NOTICE_BOX_WIDTH = 205;
constexpr int32_t NOTICE_LINE_STEP = 12;
constexpr int32_t NOTICE_TEXT_X = 600;
constexpr int32_t NOTICE_TEXT_BOTTOM = 540;
constexpr int32_t NOTICE_BOX_LEVEL = 64;
constexpr uint32_t NOTICE_CALL_SOUND_GAP_MS = 5000;
constexpr uint32_t NOTICE_BLINK_MS = 500;

// The box's top and height for a line count.
int32_t notice_box_top(int32_t count);
int32_t notice_box_height(int32_t count);
