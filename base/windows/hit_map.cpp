/*
 * Keeps one screen-sized 16-bit bitmap that sprites stamp values into while the sprite draw
 * state's highlight flag is on, and that callers read back per pixel. The reset turns writing off
 * before freeing, so the sprite state holds no pointer to the freed bitmap.
 */
#include "base/windows/hit_map.h"

#include "core/reset/module_resets.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/img256/sprite_state.h"

BITMAP16* screen_hit_map = nullptr;

void hit_map_create() {
  if (!screen_hit_map) screen_hit_map = bitmap16_create(HIT_MAP_WIDTH, HIT_MAP_HEIGHT);
  hit_map_fill(HIT_GROUND);
}

void hit_map_fill(uint16_t value) {
  if (screen_hit_map) bitmap16_fill(screen_hit_map, value);
}

uint16_t hit_map_read(int32_t x, int32_t y) {
  const BITMAP16* m = screen_hit_map;
  if (!m || x < 0 || y < 0 || static_cast<uint32_t>(x) >= m->width || static_cast<uint32_t>(y) >= m->height) {
    return HIT_GROUND;
  }
  return m->rows[y][x];
}

void hit_map_write_on(uint16_t value) {
  sprite_draw_state.highlight_bitmap = screen_hit_map;
  sprite_draw_state.highlight_colour = value;
  // Without a map the flag stays off, so sprites write nothing.
  sprite_draw_state.highlight_on = screen_hit_map ? 1 : 0;
}

void hit_map_set_value(uint16_t value) { sprite_draw_state.highlight_colour = value; }

void hit_map_write_off() {
  sprite_draw_state.highlight_on = 0;
  sprite_draw_state.highlight_bitmap = nullptr;
}

MODULE_RESET("hit map", [] {
  hit_map_write_off();
  bitmap16_free(&screen_hit_map);
});
