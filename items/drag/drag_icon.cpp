/*
 * Draws the dragged item's icon at the mouse on the back buffer each frame.
 */
#include "items/drag/drag_icon.h"

#include "base/game/frame_input.h"
#include "base/items/item_drag.h"
#include "base/items/item_icon_table.h"
#include "core/log/log.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"

void item_draw_drag_icon() {
  if (!item_drag.active || item_drag.icon == -1) return;
  // Icon numbers below 2 are logged at level 1 before drawing.
  if (item_drag.icon < 2) sys_log_printf(1, "===========%d\n", item_drag.icon);
  const Img256Frame* icon = item_icon_frame(item_drag.icon);
  if (icon && screen_back) img256_draw(frame_input.mouse_x - 10, frame_input.mouse_y - 10, icon, screen_back);
}
