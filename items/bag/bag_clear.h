// Emptying the player's bags (each game entry, before the server sends them again); the
// containers hold the pages.
#pragma once

void item_clear_bags();
