// What lies under the pointer this frame: a HUD area (PICK_AREA) or a scene character or fight
// unit (PICK_CHAR_INDEX with PICK_AREA HIT_SCENE_CHAR), read from the hit map once the HUD has
// drawn.
#pragma once
#include <cstdint>

// True while the pointer is over a shown in-game window other than the chat panel (either list).
bool hud_pointer_over_window(int32_t x, int32_t y);

// A hit value below HIT_WINDOW still names something: in battle a fight unit in use (below 20),
// on the map a character of the scene table. Values go stale when a nested frame step removes
// characters or units.
bool hud_pick_index_valid(int32_t index);

// Sets PICK_AREA and PICK_CHAR_INDEX from the pointer (raw) and its scene position (scaled).
// False when the pointer is over a window: PICK_AREA is then HIT_WINDOW and the rest of the
// HUD's drawing is skipped.
bool hud_pick_update();
