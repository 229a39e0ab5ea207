// The item words the HUD, the picks and the notice beat read or write, kept here so they reach them
// directly; the items layer above writes and reads them too.
#pragma once
#include <cstdint>

// 1 while there is mail (the HUD's mail button shows it and opens the mailbox).
extern uint8_t mail_new_waiting;
// The owner of the stall whose goods the browse window shows, 0 none.
extern uint32_t stall_browse_owner;
// 1 while the own stall runs with its set-up window hidden (the window's close hides it then): its
// callbacks return at once. A pick on a char and the HUD show it again.
extern uint8_t stall_window_hidden;
