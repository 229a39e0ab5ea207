// A fight unit under the mouse in battle: the target of the player's or the pet's command.
#pragma once

// The HUD's handler for the fight unit the frame's hit value names, by the frame's mouse event.
void battle_click_unit();
