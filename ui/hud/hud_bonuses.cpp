/*
 * Draws the active timed bonuses as icons in a row that runs leftward from HUD_BONUS_RIGHT_X. Each
 * icon shows its time left, and the hovered one gets its name as a tooltip. Each timed state's
 * kind indexes HUD_BONUS_TABLE for the icon and the name. The drawing pass also removes entries
 * that have run out, so the timed-state list shrinks as a side effect of drawing.
 */
#include "ui/hud/hud_bonuses.h"

#include <cstdio>

#include "base/common/outlined_text.h"
#include "base/items/timed_state.h"
#include "base/windows/system_colours.h"
#include "ui/hud/hud_tooltip.h"
#include "world/hud/hud_media.h"

// Indexed by a timed state's kind: the icon command, then the tooltip name.
const HUD_BONUS_ROW HUD_BONUS_TABLE[HUD_BONUS_KINDS] = {
    {0, "Devil's Tear"},   {1, "Devil's Blood"},         {2, "Double Exp"}, {3, "Triple Exp"}, {14, "Full Mob BUFF"},
    {13, "Double Talent"}, {15, "Shapeshifting Potion"},
};

int32_t hud_bonus_seconds(uint32_t start, uint32_t duration, uint32_t now) {
  // Wrap-safe: the end less now as a signed difference.
  return static_cast<int32_t>(start + duration - now) / 1000;
}

void hud_bonus_time_text(int32_t seconds, uint32_t now, char* out, int32_t size) {
  if (size <= 0) return;
  out[0] = '\0';
  // 60 s or more shows whole minutes (125 gives "2m"). Under a minute the seconds blink, shown
  // only in the second half of each clock second, and out stays empty otherwise.
  if (seconds >= 60) {
    std::snprintf(out, static_cast<size_t>(size), "%dm", seconds / 60);
  } else if (now % 1000 >= 500) {
    std::snprintf(out, static_cast<size_t>(size), "%ds", seconds);
  }
}

void hud_draw_bonuses(BITMAP16* target, uint32_t now, int32_t mouse_x, int32_t mouse_y) {
  int32_t x = HUD_BONUS_RIGHT_X;
  const char* tip = nullptr;
  int32_t tip_x = 0;
  for (int32_t i = 0; i < timed_states.count;) {
    const TIMED_STATE_ENTRY e = timed_states[i];
    const int32_t s = hud_bonus_seconds(e.start, e.duration, now);
    // Entries with 1 s or less left are removed, and i is not advanced after a removal.
    if (s <= 1) {
      timed_states.remove(i);
      continue;
    }
    ++i;
    // A kind outside the table keeps its entry but takes no slot in the row.
    if (e.kind >= static_cast<uint32_t>(HUD_BONUS_KINDS)) continue;
    const HUD_BONUS_ROW& row = HUD_BONUS_TABLE[e.kind];
    hud_draw_command(HUD_BONUS_FILE, row.icon, x, HUD_BONUS_Y, target);
    char text[16];
    hud_bonus_time_text(s, now, text, sizeof text);
    if (text[0] && target) draw_outlined_text(x + 2, HUD_BONUS_Y + 18, system_colours[0], text);
    // The last hovered icon in the row wins, and its tooltip is drawn after all icons so it sits
    // on top.
    if (mouse_x >= x && mouse_x < x + HUD_BONUS_STEP && mouse_y >= HUD_BONUS_Y && mouse_y <= HUD_BONUS_BOTTOM) {
      tip = row.name;
      tip_x = x;
    }
    x -= HUD_BONUS_STEP;
  }
  if (tip) hud_tooltip_draw(tip_x, HUD_BONUS_BOTTOM + 1, tip, target);
}
