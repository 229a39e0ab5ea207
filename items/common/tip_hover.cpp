/*
 * Decides each frame whether a hovered row may take the tooltip.
 */
#include "items/common/tip_hover.h"

#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"

bool tip_hover_row(int32_t row) {
  if (row < 0) {
    if (tip_state.hovered_row != TIP_NO_ROW || tip_state.shown) tip_hide();
    return false;
  }
  if (tip_state.hovered_row == row) {
    if (tip_state.shown) tip_refresh();
    return false;
  }
  // Until the delay passes the old row stays recorded, so this check repeats on later frames.
  if (!tip_delay_passed()) return false;
  tip_state.hovered_row = static_cast<uint8_t>(row);
  return true;
}
