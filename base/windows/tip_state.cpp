/*
 * Holds the one shared tooltip state: hiding resets both rows and stamps the time, the delay test
 * and refresh work off changed_at, and showing copies the text and takes the hovered row as the
 * shown one.
 */
#include "base/windows/tip_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/game/frame_input.h"
#include "base/windows/tooltip.h"
#include "core/reset/module_resets.h"
#include "plat/cp936.h"
#include "plat/platform.h"

TIP_STATE tip_state;

namespace {
void tip_reset() {
  tip_state = TIP_STATE{};
  // A zeroed state would name row 0, so both rows start at TIP_NO_ROW.
  tip_state.hovered_row = tip_state.shown_row = TIP_NO_ROW;
}
MODULE_RESET("tooltip", tip_reset);
}  // namespace

void tip_hide() {
  tip_state.hovered_row = tip_state.shown_row = TIP_NO_ROW;
  tip_state.shown = 0;
  tip_state.changed_at = frame_input.frame_time;
}

bool tip_delay_passed() { return frame_input.frame_time - tip_state.changed_at > TIP_DELAY_MS; }

void tip_refresh() { tip_state.changed_at = frame_input.frame_time; }

void tip_show_text(const char* text, size_t max, uint8_t kind) {
  const std::string_view s(text, strnlen(text, max));
  // The copy is capped at both max and TIP_TEXT_SIZE - 1, which leaves room for the terminator.
  const size_t n = plat::cp936::wholeLength(s, std::min(max, TIP_TEXT_SIZE - 1));
  std::memcpy(tip_state.text, s.data(), n);
  tip_state.text[n] = 0;
  tip_state.kind = kind;
  tip_state.shown_row = tip_state.hovered_row;
  tip_state.shown = 1;
  tip_state.changed_at = frame_input.frame_time;
  char line[32];
  std::snprintf(line, sizeof line, "tip %u %u", kind, tip_state.shown_row);
  plat::get().debugOut(line);
}
