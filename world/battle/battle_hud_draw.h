// What the battle draws into the HUD's battle panel and the cursor it shows over the field.
// Until the battle's own drawing is built these record their calls.
#pragma once

struct BITMAP16;

// The player's status panel (values and command icons) inside the battle panel.
void battle_draw_player_status_panel(BITMAP16* target);
// The pet's status bars inside the battle panel.
void battle_draw_pet_status_bars(BITMAP16* target);
// Chooses the mouse cursor over the battle field.
void battle_update_cursor();
