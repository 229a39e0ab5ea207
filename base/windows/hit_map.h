// The hit map: a 16-bit copy of the screen that tells for every pixel which HUD area or which
// scene character (or fight unit) lies there. The scene and battle draws fill it with
// HIT_GROUND and draw characters with their table index; the HUD draws its areas over it.
// Sprites write into it while the flag is on (the sprite blitter's highlight bitmap and colour).
#pragma once
#include <cstdint>

struct BITMAP16;

constexpr int32_t HIT_MAP_WIDTH = 800;
constexpr int32_t HIT_MAP_HEIGHT = 600;

// Hit values; those below HIT_WINDOW are scene or battle indexes.
constexpr uint16_t HIT_WINDOW = 0xFFF3;  // over an in-game window (never drawn)
constexpr uint16_t HIT_BATTLE_PANEL = 0xFFF4;
constexpr uint16_t HIT_PARTY_LAST = 0xFFF5;      // the fifth member's icon
constexpr uint16_t HIT_PARTY_FIRST = 0xFFF9;     // the first member's icon; each next one lower
constexpr uint16_t HIT_LEFT_PANEL_ALT = 0xFFFA;  // handled as the left panel
constexpr uint16_t HIT_LEFT_PANEL = 0xFFFB;
constexpr uint16_t HIT_TOP_RIGHT = 0xFFFC;
constexpr uint16_t HIT_SCENE_CHAR = 0xFFFD;
constexpr uint16_t HIT_BOTTOM_BAR = 0xFFFE;
constexpr uint16_t HIT_GROUND = 0xFFFF;

// HIT_MAP_WIDTH x HIT_MAP_HEIGHT, created by hit_map_create; null before.
extern BITMAP16* screen_hit_map;

// Creates the map (once) filled with HIT_GROUND; the reset frees it.
void hit_map_create();
// Fills the whole map with the value (a no-op without a map).
void hit_map_fill(uint16_t value);
// The value at a screen position; HIT_GROUND outside the map or without one.
uint16_t hit_map_read(int32_t x, int32_t y);
// Sprites drawn from now on write value under their pixels of alpha 191 or more.
void hit_map_write_on(uint16_t value);
// Changes the value written while the flag stays on.
void hit_map_set_value(uint16_t value);
// Sprites stop writing into the map.
void hit_map_write_off();
