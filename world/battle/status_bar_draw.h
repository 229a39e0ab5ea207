// The player's and the pet's status bars on the left panel of the game screen, drawn from the
// HUD's bar records. Until the bar drawers are built these draw nothing.
#pragma once

struct BITMAP16;

void hud_draw_player_status_bars(BITMAP16* target);
void hud_draw_pet_status_bars(BITMAP16* target);
