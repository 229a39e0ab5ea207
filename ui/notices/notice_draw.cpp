// Draws the notice lines, newest at the bottom line's place, in a shaded box.
#include "base/windows/notice_lines.h"
#include "base/windows/system_colours.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/pixel_ops/blit_ops.h"
#include "ui/hud/hud.h"
#include "ui/notices/notices.h"
#include "ui/ui_probes.h"

// Each line adds 12 px above the fixed bottom at 547. For example, 3 lines give a top of 511 and a
// height of 36 + 10 = 46.
int32_t notice_box_top(int32_t count) { return NOTICE_BOX_BOTTOM - NOTICE_LINE_STEP * count; }
int32_t notice_box_height(int32_t count) { return NOTICE_LINE_STEP * count + 10; }

void hud_draw_notice_lines() {
  if (ui_probes.hud_draw_notice_lines) ui_probes.hud_draw_notice_lines();
  BITMAP16* target = screen_back;
  if (!target) return;
  const NOTICE_LINES& n = notice_lines();
  // Clamped to 0..NOTICE_LINE_COUNT, so a negative count draws an empty box and the loop reads at
  // most NOTICE_LINE_COUNT lines.
  const int32_t count = n.count < 0 ? 0 : (n.count > NOTICE_LINE_COUNT ? NOTICE_LINE_COUNT : n.count);
  blit_ops.fill_blend(NOTICE_BOX_X, notice_box_top(count), NOTICE_BOX_WIDTH, notice_box_height(count),
                      system_colours[18], target, NOTICE_BOX_LEVEL);
  font_draw_text(0, 0, "~Z1", 1, target);
  for (int32_t i = 0; i < count; ++i) {
    font_draw_text(NOTICE_TEXT_X, NOTICE_TEXT_BOTTOM - NOTICE_LINE_STEP * i, n.lines[i], 1, target);
  }
}
