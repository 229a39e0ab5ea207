/*
 * Finds the scene character under the mouse through the hit map and carries out the active pick
 * mode on it. A fitting left-release pick ends the mode, and a right release ends it whatever is
 * under the mouse. Each frame's key and mouse event are cleared here. party_pick_request is the
 * party invitation send the invite pick uses.
 */
#include "ui/game_screen/game_screen_pick.h"
#include "social/chat_msg/friend_list.h"

#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "base/record/record.h"
#include "base/state/mouse_cursor.h"
#include "base/windows/hit_map.h"
#include "base/windows/window_kinds.h"
#include "engine/input/input.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/ui_hooks.h"
#include "ui/window_control/window_toggles.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr uint32_t kMsgPartyInvite = 0x30031;
constexpr uint32_t kMsgPartyInviteSelf = 0x30030;

// The scene index under the mouse, -1 none (outside the screen, over the HUD or a window, or an
// index the scene no longer has).
int32_t picked_index() {
  const int32_t rx = frame_input.raw_mouse_x, ry = frame_input.raw_mouse_y;
  // The raw mouse position checks the hit map's bounds, while the read itself uses the frame's
  // mouse position.
  if (rx < 0 || ry < 0 || rx >= HIT_MAP_WIDTH || ry >= HIT_MAP_HEIGHT) return -1;
  const uint16_t value = hit_map_read(frame_input.mouse_x, frame_input.mouse_y);
  // Values at or above HIT_WINDOW stand for the HUD or a window rather than a scene index.
  if (value >= HIT_WINDOW || value >= scene_chars.count) return -1;
  return value;
}

// Performs the mode's pick on the character: true when the target fits (the mode then ends).
bool pick(int32_t index) {
  const SCENE_CHAR& c = scene_chars[index];
  const uint32_t id = c.id;
  // The player's own slot is told apart here, because most modes refuse it while the party invite
  // accepts it.
  const bool is_player = index == scene_player_slot();
  const bool stall = (c.flags & SCENE_FLAG_STALL) != 0;
  switch (PICK_MODE) {
    case PICK_PARTY_INVITE:
      // An unfit target returns false, which keeps the mode on for another click. The invite takes
      // any player not running a stall, the player included, and party_pick_request then sends
      // 0x30030.
      if (c.kind != SCENE_KIND_PLAYER || stall) return false;
      party_pick_request(id);
      return true;
    case PICK_ATTACK:
      if (is_player || c.kind == SCENE_KIND_PET || stall) return false;
      // The attack target holds the id only for the span of scene_click_char and is 0 again
      // afterwards.
      pick_attack_target = id;
      scene_click_char(id);
      pick_attack_target = 0;
      return true;
    case PICK_GIVE:
      if (is_player || c.kind == SCENE_KIND_PET) return false;
      // The give target stays set after the pick so the give window it opens can read it.
      pick_give_target = id;
      window_kind_open(WindowKind::Give);
      record_pick_event(id);
      return true;
    case PICK_TRADE:
      if (is_player || c.kind != SCENE_KIND_PLAYER || stall) return false;
      pick_trade_partner = id;
      // The partner is stored and the mode ends even when no trade start hook is set.
      if (ui_hooks.trade_request_start) ui_hooks.trade_request_start();
      return true;
    case PICK_ADD_FRIEND:
      if (is_player || c.kind != SCENE_KIND_PLAYER) return false;
      friend_request_add(id, 0);
      return true;
    default: return false;
  }
}

}  // namespace

void game_screen_pick_update() {
  const int32_t index = picked_index();
  // The cursor is set every frame, so a change made elsewhere while the mode is on is overwritten.
  set_mouse_cursor(pick_mode_cursor(PICK_MODE));
  switch (frame_input.event_code) {
    case 245:
      // A release on empty ground or on an unfit character leaves the mode on.
      if (index >= 0 && pick(index)) pick_mode_end();
      break;
    case 248: pick_mode_end(); break;
    default: break;
  }
  // Clearing both the key and the event code keeps this frame's click from reaching any other
  // handler.
  input_clear_key();
  frame_input.event_code = 0;
}

int party_pick_request(uint32_t char_id) {
  if (char_id == scene_player_id) {
    return net_send_world(kMsgPartyInviteSelf, static_cast<int32_t>(scene_player_id), nullptr, 0);
  }
  return net_send_world(kMsgPartyInvite, static_cast<int32_t>(char_id), nullptr, 0);
}
