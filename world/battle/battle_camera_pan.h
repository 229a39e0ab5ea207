// The players' display frames and the camera pan between two views.
#pragma once
#include <cstdint>

// One frame of an action's animation: waits wait_ms (0: one display frame, paced by the frame
// step). True when the frame step cuts the action short.
using BattlePlayFrame = bool (*)(uint32_t wait_ms);
// battle_frame_step without an overlay; tests put a recorder here.
extern BattlePlayFrame battle_play_frame;
bool battle_play_frame_default(uint32_t wait_ms);

// Moves the camera to the view centred on (x, y) over frames display frames in equal floating
// steps of the view and the centre: frame k shows the current view + k x step (truncated and
// clamped to the table) round the current centre + k x step. Follow is off meanwhile and on
// afterwards toward (x, y, view). Fewer than 1 frame moves nothing; a cut action ends the pan.
void battle_camera_pan(int32_t view, int32_t x, int32_t y, int32_t frames);
