// What the command phase draws into the HUD's battle panel (command icons, the action flash,
// the player's and the pet's bars and values), the hint lines it composes each frame, and the
// cursor it shows over the field.
#pragma once
#include <cstdint>

struct BITMAP16;

// The menu frame and the offset from the panel origin of a side's command icon; false for a code
// the side has no icon for.
struct BATTLE_ICON_PLACE {
  int32_t frame, x, y;
};
bool battle_command_icon(int32_t who, uint8_t code, BATTLE_ICON_PLACE* out);

// Bar width in pixels for a value of a maximum over a bar of width pixels (64-bit, the maximum
// taken as at least 1, the value clamped to 0..maximum).
int32_t battle_bar_width(int64_t value, int64_t maximum, int32_t width);

// Runs the countdown, then the player's HP, MP and countdown bars and values.
void battle_draw_player_status_panel(BITMAP16* target);
void battle_draw_pet_status_bars(BITMAP16* target);
// Chooses the mouse cursor over the battle field.
void battle_update_cursor();
// The cursor shape battle_update_cursor sets.
int32_t battle_cursor_shape();
