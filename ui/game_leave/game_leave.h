// The game's answer to a close request of the main window while the game main task runs: unless
// a play record is replayed or a modal box is open, every window closes and leave mode 1 asks for
// the system menu, from which the player goes back to the account screen or quits.
#pragma once

void game_on_close_request();
