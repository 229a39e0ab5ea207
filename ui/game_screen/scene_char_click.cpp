#include "ui/game_screen/scene_char_click.h"

#include <cstdio>

#include "base/chat/chat_log.h"
#include "base/common/text_field.h"
#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "base/requests/requests.h"
#include "base/state/chat_input_state.h"
#include "engine/input/input.h"
#include "social/macro/macro_system.h"
#include "ui/game_screen/char_info.h"
#include "ui/item_words.h"
#include "ui/window_control/window_toggles.h"
#include "world/hud/hud_state.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr uint32_t kMsgStallGoods = 0x120004;
// An NPC talks to the player only from nearer than this (straight line, pixels).
constexpr int64_t kTalkReach = 300;
constexpr int8_t kPostureSeated = 3;

bool within(const SCENE_CHAR& a, const SCENE_CHAR& b, int64_t reach) {
  const int64_t dx = int64_t{a.x} - b.x, dy = int64_t{a.y} - b.y;
  return dx * dx + dy * dy < reach * reach;
}

void left_release(int32_t index, int32_t player) {
  const SCENE_CHAR& c = scene_chars[index];
  const SCENE_CHAR* p = player >= 0 ? &scene_chars[player] : nullptr;
  if (c.kind == SCENE_KIND_PLAYER) {
    const bool stall_open = (c.flags & SCENE_FLAG_STALL) != 0 && p && p->posture != kPostureSeated &&
                            (p->flags & (SCENE_FLAG_PARTY_MEMBER | SCENE_FLAG_STALL)) == 0;
    if (stall_open) {
      net_send_world(kMsgStallGoods, static_cast<int32_t>(c.id), nullptr, 0);
      return;
    }
    player_show_char_info(index);
    stall_set_window_hidden(false);
    return;
  }
  if (c.kind == SCENE_KIND_NPC && p && within(*p, c, kTalkReach) && (p->flags & SCENE_FLAG_PARTY_MEMBER) == 0)
    req_object_interact(p->id, c.id, 0);
}

void right_release(int32_t index, int32_t player) {
  const SCENE_CHAR& c = scene_chars[index];
  if (c.kind != SCENE_KIND_PLAYER || index == player) return;
  chat_input_state.target_id = static_cast<int32_t>(c.id);
  text_field_set(chat_input_state.target_name, text_field_view(c.name));
  char line[CHAT_LINE_TEXT_SIZE];
  std::snprintf(line, sizeof line, "#R The target to whisper is set to be: #N(#Y%s#N)#G%d",
                chat_input_state.target_name, static_cast<int32_t>(c.id));
  chat_log_add(7, 0, "", line, 0);
  macro_raise_event(13, 1);
}

}  // namespace

void hud_click_scene_char() {
  // The index may be stale after a nested frame removed characters.
  const int32_t index = PICK_CHAR_INDEX;
  if (index < 0 || index >= scene_chars.count) return;
  const int32_t player = scene_player_slot();
  switch (frame_input.event_code) {
    case 245: left_release(index, player); break;
    case 248: right_release(index, player); break;
    default: return;
  }
  // The input module keeps a mouse event until it is cleared: one click is one request (a stall's
  // goods list asked for every frame would open and close its window for ever).
  input_clear_key();
  frame_input.event_code = 0;
}
