// The item words the HUD, the picks and the notice beat read or write, kept here so they reach them
// directly; the items layer above writes and reads them too.
#pragma once
#include <cstdint>

// 1 while there is mail (the HUD's mail button shows it and opens the mailbox).
extern uint8_t mail_new_waiting;
// The owner of the stall whose goods the browse window shows, 0 none.
extern uint32_t stall_browse_owner;
// The own stall's set-up window hidden while the stall runs (its close control hides it then) and
// shown again (a left click on the player or another player's card). The window manager keeps the
// state with the window, so a hidden one lets the pointer through; each change is told in the
// debugger output ("window hide stall-setup", "window open stall-setup"). Nothing while the
// window is closed.
void stall_set_window_hidden(bool hidden);
bool stall_window_is_hidden();
