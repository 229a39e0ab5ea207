// Closing the in-game windows from outside them: all at once (battle start and end, the system
// menu, a close request, the end of the game main task) or the front one (a right click on the map).
#pragma once

// Clears the map pick's give and attack targets; closes every open kind but the amount entry and
// the gear window (the message entry window and the reader only while leaving; a trade through
// its cancel), running each kind's closed function; closes the battle menus; clears the modal box and
// its answers; focuses the chat line box; cancels a pending trade request.
void window_close_all();
// Closes the last window of the normal list with an id of 10 or more unless it is the own stall,
// and clears the slot that held it (running that kind's closed function).
void window_close_topmost();
