// The player's and the pet's status bars on the left panel of the game screen, drawn from the
// HUD's bar records, and the percent rules they share.
#pragma once
#include <cstdint>

struct BITMAP16;
struct HUD_BAR;

// value x 100 / maximum: a maximum below 1 counts as 1, the value is held inside 0..maximum.
// Taken in 64 bits, so maxima above 21,474,836 give the right figure.
int32_t status_bar_percent(int64_t value, int64_t maximum);
// Experience so far of so far + still needed (at least 1); above 1,000,000 the total is divided
// by 100 first. The sum is taken in 64 bits.
int32_t status_bar_exp_percent(int64_t so_far, int64_t needed);
// The left (right x - left x) x percent / 100 pixels of the bar's image; nothing at 0.
void status_bar_draw(const HUD_BAR& bar, int32_t percent, BITMAP16* target);

// Only once the player's record has arrived: HP, the first extra bar, MP, the second extra bar,
// experience. An extra bar is on while its value (0x5000a, 0x5000b) is not 0; its width is the
// value's low byte, signed.
void hud_draw_player_status_bars(BITMAP16* target);
// Only when the active pet is in the pet table: its HP, MP and experience.
void hud_draw_pet_status_bars(BITMAP16* target);
