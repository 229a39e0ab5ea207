// The players' display frames and the camera pan between two views.
#pragma once
#include <cstdint>

#include "world/battle/battle_task.h"

// Called as the app's frame resumes an action after a frame of wait_ms it waited for: true cuts the
// action short. Tests put a recorder here.
using BattlePlayFrame = bool (*)(uint32_t wait_ms);
extern BattlePlayFrame battle_play_frame;
// True with a debug switch set once the action has played for 4000 ms of frame time.
bool battle_play_frame_default(uint32_t wait_ms);

// Moves the camera to the view centred on (x, y) over frames display frames in equal floating
// steps of the view and the centre: frame k shows the current view + k x step (truncated and
// clamped to the table) round the current centre + k x step. Follow is off meanwhile and on
// afterwards toward (x, y, view). Fewer than 1 frame moves nothing; a cut action ends the pan.
BattleTask battle_camera_pan(int32_t view, int32_t x, int32_t y, int32_t frames);
