// The timed cross-fade nothing in the game calls: paced by TIMER counter 0, not by the frame.
#include "base/screen_fx/screen_transitions.h"
#include "core/timer/timer_ticks.h"
#include "engine/draw/draw.h"
#include "engine/system/system.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/pixel_ops/blit_ops.h"

namespace {

constexpr int kFadeLevelStep = 15;
constexpr int kFadeLevelEnd = 256;

void present(BITMAP16* bitmap) {
  if (draw_present_slot) draw_present_slot(bitmap);
}

}  // namespace

// Copies screen_back into the target. Each pass then redraws screen_saved with the target blended
// over it at the current level. The level moves only when counter 0 exceeds speed, so with speed 0
// each of the levels 0, 15, ..., 255 holds until the counter reaches 1.
void gfx16_fade_screen(uint32_t speed) {
  if (!screen_back || !screen_saved) return;
  BITMAP16* target = bitmap16_create(static_cast<int32_t>(screen_back->width),
                                     static_cast<int32_t>(screen_back->height));
  if (!target) return;
  blit_copy_whole(screen_back, target);
  std::atomic<uint32_t>& ticks = timer_ticks[0];
  int level = 0;
  while (level < kFadeLevelEnd) {
    sys_pump_window_messages();
    bitmap16_clear(screen_back);
    blit_copy_whole(screen_saved, screen_back);
    blit_blend_whole(target, screen_back, level);
    present(screen_back);
    // The counter is reset after each step, so every step waits again for it to pass speed.
    if (ticks.load(std::memory_order_relaxed) > speed) {
      level += kFadeLevelStep;
      ticks.store(0, std::memory_order_relaxed);
    }
  }
  // After level 255 the level becomes 270 and the loop ends; the unblended target is shown last,
  // then freed.
  blit_copy_whole(target, screen_back);
  present(screen_back);
  bitmap16_free(&target);
}
