// The map scene's per-frame work and the requests of the game main task.
#pragma once

struct BITMAP16;

// Draws every speech bubble and keeps them: speakers followed, overlaps pushed apart, expired
// ones dropped. The call is recorded too (the game main task's order is checked by it).
void scene_draw_chat_bubbles(BITMAP16* target);
// Sends the next waypoint of the player's walk when one is due (scene_walk_path.h). The call is
// recorded too.
void scene_walk_send_next_waypoint();
// Steps the zoom level (0 to 14, the frame step maps the mouse through it) by the wheel: 253
// lowers it, 254 raises it, either uses the key. At level z the back surface's rectangle (8z, 6z,
// 800 - 16z, 600 - 12z) is blown up to the whole screen. The call is recorded too.
void scene_update_zoom();
// Sent when the game main task starts (not while replaying).
void scene_send_leave_requests();
