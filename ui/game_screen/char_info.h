// A scene character's card in the chat log.
#pragma once
#include <cstdint>

// Stops the player's walk and writes the card of the scene character at the index (its id, gender,
// race, title and name) into the chat log as lines from it; nothing for an index outside the scene.
void player_show_char_info(int32_t index);
