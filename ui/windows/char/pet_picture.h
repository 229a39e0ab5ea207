// The shown pet's animated picture, "NPC\NPC<look>a.MDA", shared by the pet window and the
// creature window; each window keeps its own animation timer.
#pragma once
#include <cstdint>

// The media handle the picture runs from, -1 none.
extern int32_t PET_PICTURE_HANDLE;
// The pet window's pace: the frame advances once the clock passes it.
extern uint32_t PET_PICTURE_TIMER;

// Runs "MainCommand3" of the look's file at (x, y): mode 16, or 18 (one step) once the clock has
// passed *timer, which then moves 40 ms on. The file is loaded once per look: a file that fails
// or lacks the command draws nothing until another look is shown. A handle this module did not
// load is never released by it.
void pet_picture_draw(int32_t look, int32_t x, int32_t y, uint32_t* timer);
