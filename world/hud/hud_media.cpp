/*
 * Loads and caches the HUD's media. The panel file's handle is kept in g, and its bar frames are
 * copied into HUD_BARS on each load. Other files are looked up first among the shared system
 * media; otherwise each is loaded once and its handle is remembered, even when loading failed.
 * Command drawing logs each missing command once per file, and the module reset releases every
 * handle and empties the cache.
 */
#include "world/hud/hud_media.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "base/game/system_media.h"
#include "core/log/log.h"
#include "core/reset/module_resets.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/img256.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/mda/mda.h"
#include "graphics/mda/mda_names.h"
#include "world/hud/hud_state.h"

namespace {

struct OwnFile {
  std::string name;
  int32_t handle;
};

struct HudMedia {
  int32_t panel_handle = -1;
  std::vector<OwnFile> own;  // files the start-up does not load
  std::set<std::string> missed;
};
// All of the module's state lives here, so the reset can restore it by assigning a fresh HudMedia.
HudMedia g;

const Img256Frame* frame_of(int32_t frame) {
  const int32_t entry = mda_find_by_id(g.panel_handle);
  if (entry < 0) return nullptr;
  const Img256Frame* f = mda_frame_image(entry, frame);
  return f && f->valid() ? f : nullptr;
}

// A bar whose frame is missing or invalid becomes an empty HUD_BAR, so no entry keeps a frame from
// an earlier load.
void fill_bars() {
  for (int32_t k = 0; k < HUD_BAR_COUNT; ++k) {
    const Img256Frame* f = frame_of(HUD_FRAME_BARS_FIRST + k);
    if (!f) {
      HUD_BARS[k] = HUD_BAR{};
      continue;
    }
    IMG256_RECT r;
    img256_get_rect(f, &r);
    HUD_BARS[k] = HUD_BAR{f, r.left, r.top, r.right};
  }
}

}  // namespace

void hud_media_load() {
  // hud_panel_frame calls this on every lookup; while the handle still resolves it returns at
  // once, and a failed load is retried on the next call.
  if (mda_find_by_id(g.panel_handle) >= 0) return;
  g.panel_handle = -1;
  if (mda_load_file(HUD_PANEL_FILE, &g.panel_handle) != 0) g.panel_handle = -1;
  fill_bars();
}

const Img256Frame* hud_panel_frame(int32_t frame) {
  hud_media_load();
  return frame_of(frame);
}

void hud_draw_panel_frame(int32_t frame, BITMAP16* target) {
  const Img256Frame* f = hud_panel_frame(frame);
  if (!f || !target) return;
  IMG256_RECT r;
  img256_get_rect(f, &r);
  img256_draw(r.left, r.top, f, target);
}

int32_t hud_media_handle(const char* file) {
  const int32_t shared = system_media_handle(file);
  if (shared >= 0) return shared;
  for (const OwnFile& o : g.own) {
    // Once a file is cached, a failed load (-1) is never retried, and a handle that has stopped
    // resolving also reads as -1.
    if (mda_name_equal(o.name.c_str(), o.name.size(), file)) return mda_find_by_id(o.handle) >= 0 ? o.handle : -1;
  }
  // A file the folder lacks is noted once; loading it would open the modal "Unable to launch"
  // box from inside the frame, every frame.
  int32_t handle = -1;
  if (mda_load_present_file(file, &handle, "hud") != 0) handle = -1;
  g.own.push_back(OwnFile{file, handle});
  return handle;
}

int32_t hud_draw_command(const char* file, int32_t number, int32_t x, int32_t y, BITMAP16* target, uint32_t flags) {
  char name[32];
  std::snprintf(name, sizeof name, "MainCommand%d", number);
  const int32_t handle = hud_media_handle(file);
  // The file and command name together form the key, so each missing command is logged only the
  // first time, and the call returns 0 instead of running it.
  if (mda_has_command(handle, name) == 0) {
    const std::string key = std::string(file) + "|" + name;
    if (g.missed.insert(key).second) sys_log_printf(1, "hud: %s has no %s", file, name);
    return 0;
  }
  return mda_run_command(handle, name, x, y, target, flags, 0, 0, 0);
}

// The panel handle and every cached handle that was loaded are released before the state is
// replaced.
void hud_media_reset() {
  mda_object_release(&g.panel_handle);
  g.panel_handle = -1;
  for (OwnFile& o : g.own) {
    if (o.handle >= 0) mda_object_release(&o.handle);
  }
  g = HudMedia{};
}

MODULE_RESET("hud media", hud_media_reset);
