/*
 * Loads and frees the battle's graphics: a 16-bit background of the field size, the menu media and
 * nine fixed media files. Overlay handles are released on load and on free. The background is
 * composed from the map when the map is large enough; otherwise it is decoded from a JPEG file. A
 * failed step shows a system message and returns -2, and anything loaded before the failure stays
 * loaded.
 */
#include "world/battle/battle_graphics.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/windows/message_box.h"
#include "core/file/file_checks.h"
#include "core/reset/module_resets.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/img256/img256.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/jpg/jpg_load.h"
#include "graphics/mda/mda.h"
#include "plat/platform.h"
#include "world/battle/fight_units.h"
#include "world/map/map_data.h"
#include "world/map/map_pages.h"

BATTLE_GRAPHICS battle_graphics;
uint8_t scene_full_redraw_word = 0;

namespace {

// Index i holds the file for media slot i of battle_graphics.media.
constexpr const char* kMediaFiles[BATTLE_MEDIA_COUNT] = {
    "system\\fightitem.mda", "system\\number0.mda",     "system\\number1.mda",
    "system\\number2.mda",   "system\\double.mda",      "system\\fullmiss.mda",
    "system\\hit.mda",       "system\\fightaction.mda", "system\\fighthead.mda",
};

// Shows the text and returns the failure code -2, so a caller can both report and return in one
// line.
int32_t box(const char* text) {
  show_system_message(text, 0);
  return -2;
}

int32_t box_name(const char* format, const char* name) {
  char text[128];
  std::snprintf(text, sizeof text, format, name);
  return box(text);
}

struct FreeBytes {
  void operator()(uint8_t* p) const { std::free(p); }
};

// The JPEG picture of the background file, whole, into the background's 1600 x 900.
int32_t load_picture_background() {
  const int64_t length = file_length(BATTLE_BACKGROUND_FILE);
  // Opens the file only for lengths from 1 to INT32_MAX; otherwise file stays null and the read
  // error is shown.
  auto file = length > 0 && length <= INT32_MAX ? plat::get().files().open(BATTLE_BACKGROUND_FILE, "rb") : nullptr;
  if (!file) return box("Read FightBack MDA error");
  const size_t size = static_cast<size_t>(length);
  std::unique_ptr<uint8_t, FreeBytes> data(static_cast<uint8_t*>(std::malloc(size)));
  if (!data || file->read(data.get(), size) != size) return box("Read FightBack MDA error");
  int32_t width = 0, height = 0, channels = 0;
  // The picture must be at least as large as the field; only its top-left field-sized part is
  // decoded.
  if (jpeg_read_info(data.get(), size, &width, &height, &channels) != 0 || width < BATTLE_FIELD_WIDTH ||
      height < BATTLE_FIELD_HEIGHT)
    return box_name("%s file size error", "fightback.mda -> ");
  uint8_t* rows = nullptr;
  size_t rows_size = 0;
  const int r = jpeg_decode(data.get(), size, 0, 0, BATTLE_FIELD_WIDTH, BATTLE_FIELD_HEIGHT, &rows, &rows_size);
  // Owns the decoded rows from here on, so they are freed on every return below.
  std::unique_ptr<uint8_t, FreeBytes> owned(rows);
  // Only 3-channel pictures are accepted, as the conversion below takes RGB24 rows.
  if (r != 0 || channels != 3) return box_name("%s file decode error", "fightback.mda ->");
  convert_rgb24_rows(rows, battle_graphics.background, BATTLE_FIELD_WIDTH, BATTLE_FIELD_HEIGHT);
  return 0;
}

// Sets the handle to -1 after releasing it, so a later release or lookup sees an empty handle.
void release(int32_t& handle) {
  mda_object_release(&handle);
  handle = -1;
}

}  // namespace

// Returns null for a frame index out of range, for a menu handle missing from the media table, or
// for an invalid frame.
const Img256Frame* battle_menu_frame(int32_t frame) {
  if (frame < 0 || frame >= BATTLE_MENU_FRAMES) return nullptr;
  const int32_t entry = mda_find_by_id(battle_graphics.menu_handle);
  if (entry < 0) return nullptr;
  const Img256Frame* f = mda_frame_image(entry, frame);
  return f && f->valid() ? f : nullptr;
}

int32_t battle_load_graphics() {
  BATTLE_GRAPHICS& g = battle_graphics;
  bitmap16_free(&g.background);
  // The background is recreated on every load.
  g.background = bitmap16_create(BATTLE_FIELD_WIDTH, BATTLE_FIELD_HEIGHT);
  if (!g.background) return box("Memory error (FIGHT_BACKGROUND)");
  // A map smaller than 1600 x 1200 takes the background from the JPEG file; a larger map is
  // composed from the scene view origin instead.
  if (map_record.display.map_width < 1600 || map_record.map_height < 1200) {
    if (load_picture_background() != 0) return -2;
  } else {
    map_compose_view(g.background, g.background, scene_view_origin.x, scene_view_origin.y);
  }
  release(g.menu_handle);
  if (mda_load_file(BATTLE_MENU_FILE, &g.menu_handle) != 0) return -2;
  // Every menu frame must be present, or the load fails.
  for (int32_t i = 0; i < BATTLE_MENU_FRAMES; ++i)
    if (!battle_menu_frame(i)) return -2;
  for (int32_t i = 0; i < BATTLE_MEDIA_COUNT; ++i) {
    // Each media handle is released before it is loaded again, so repeated loads do not keep the
    // old media.
    release(g.media[i]);
    if (mda_load_file(kMediaFiles[i], &g.media[i]) != 0) return -2;
  }
  for (int32_t& h : g.overlays) release(h);
  g.overlay_timer = 0;
  return 0;
}

void battle_free_graphics() {
  BATTLE_GRAPHICS& g = battle_graphics;
  release(g.menu_handle);
  bitmap16_free(&g.background);
  for (FIGHT_UNIT& u : fight_units) {
    // A unit's look handle is released only when the media table still knows it; it is set to -1
    // and the unit hidden either way.
    if (mda_find_by_id(u.look_handle) >= 0) mda_object_release(&u.look_handle);
    u.visible = 0;
    u.look_handle = -1;
  }
  for (int32_t& h : g.media) release(h);
  for (int32_t& h : g.overlays) release(h);
  // Set to 1 here and cleared to 0 by the module reset.
  scene_full_redraw_word = 1;
}

MODULE_RESET("battle graphics", [] {
  // Frees the background before the struct is reset, so the bitmap is released rather than lost.
  bitmap16_free(&battle_graphics.background);
  battle_graphics = BATTLE_GRAPHICS{};
  scene_full_redraw_word = 0;
});
