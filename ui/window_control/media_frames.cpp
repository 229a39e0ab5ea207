#include "ui/window_control/media_frames.h"

#include <vector>

#include "base/game/system_media.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256.h"
#include "graphics/img256/img256_draw.h"

namespace {

// The images are opened over the start-up's frame buffers each call: a file read again by a later
// start-up leaves nothing stale behind.
bool with_frame(const char* file, int32_t frame, Img256Frame* out) {
  if (frame < 0 || frame > 4096 || !system_media_frames(file)) return false;
  std::vector<Img256Frame> frames(static_cast<size_t>(frame) + 1);
  system_media_frame_images(file, frames.data(), frame + 1);
  if (!frames[frame].valid()) return false;
  *out = frames[frame];
  return true;
}

}  // namespace

WINDOW_RECT media_frame_rect(const char* file, int32_t frame, const WINDOW_RECT& fallback) {
  Img256Frame f;
  if (!with_frame(file, frame, &f)) return fallback;
  return {f.box_x(), f.box_y(), f.box_x() + f.width(), f.box_y() + f.height()};
}

void media_frame_draw(const char* file, int32_t frame, int32_t x, int32_t y) {
  Img256Frame f;
  if (screen_back && with_frame(file, frame, &f)) img256_draw(x, y, &f, screen_back);
}
