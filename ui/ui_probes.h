// Observers of the HUD's frame steps, for the tests that check the order of a frame's steps. Each
// member is called on entry to the function of its name. All are null in the game; a null member
// is skipped.
#pragma once

struct UI_PROBES {
  void (*hud_draw_notice_lines)();
  void (*hud_draw)();
  void (*hud_update_notices)();
  void (*hud_input)();
};
extern UI_PROBES ui_probes;
