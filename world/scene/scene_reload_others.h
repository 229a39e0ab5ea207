// The periodic reload of the other characters' looks.
#pragma once

// Moves the reload deadline 10 s on, reloads the look of every scene character but the player
// (each found again by id, as a look's message box may change the table) and keeps the media
// entries still in use.
void scene_reload_others();
