// The hover tooltip of the game screen (its state: tip_state.h).
#pragma once

// Hides the tooltip: rows 255, shown flag 0, time of change now; every new window calls it.
void tip_hide();
