// The notice beat: every other half second the buttons with news blink and the checks that share
// the beat run (the stall browse distance, the queued chat-link message).
#include <cstdlib>
#include "ui/item_words.h"
#include "ui/ui_probes.h"

#include "base/chat/chat_link_queue.h"
#include "base/chat/chat_log.h"
#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
#include "base/state/game_screen_words.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_kinds.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "core/reset/module_resets.h"
#include "core/settings/settings.h"
#include "graphics/bitmap/screen_buffers.h"
#include "social/chat_msg/chat_msg_state.h"
#include "social/guild/guild_state.h"
#include "ui/game_screen/game_screen_buttons.h"
#include "ui/hud/hud.h"
#include "ui/hud/hud_draw_state.h"
#include "ui/notices/notices.h"
#include "ui/window_control/window_toggles.h"
#include "world/battle/fight_units.h"
#include "world/hud/hud_media.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr uint32_t kChatLinkMessage = 0x60001;
// The news frames, each drawn over its bar button (by the button's id).
struct News {
  // command is the frame drawn from HUD_BUTTON_FILE; button is the bar button whose top-left
  // corner places it.
  int32_t command, button;
};
constexpr News kCallNews{45, 8}, kPartyNews{31, 1}, kGuildNews{41, 6}, kUnseenNews{27, 28};

void draw_news(const News& n, BITMAP16* target) {
  // A button id that the bar lacks draws nothing.
  if (const MDA_BUTTON* b = hud_bar_button(n.button))
    hud_draw_command(HUD_BUTTON_FILE, n.command, b->left, b->top, target);
}
// Checked per axis: the owner must be more than 800 px away horizontally or more than 600 px away
// vertically.
constexpr int32_t kStallReachX = 800, kStallReachY = 600;

struct NoticeMemory {
  bool call_played = false;
  uint32_t call_time = 0;
};
// Remembers whether the call sound's clock has started and when the sound last played; the module
// reset clears it.
NoticeMemory g;

void call_notice(BITMAP16* target, uint32_t now) {
  if (settings.player_option_2 == 0 || CALL_PENDING_COUNT <= 0) return;
  draw_news(kCallNews, target);
  if (!g.call_played) {
    // The first notice starts the sound's clock.
    g.call_played = true;
    g.call_time = now;
    return;
  }
  // The test is strictly greater: with call_time 1000, a beat at 6000 stays silent and a beat at
  // 6001 sounds.
  if (now - g.call_time > NOTICE_CALL_SOUND_GAP_MS) {
    hud_play_sound(HUD_SOUND_CALL);
    g.call_time = now;
  }
}

// The stall browse window closes when its owner left the scene or walked out of reach.
void check_stall_browse() {
  if (window_slots[WindowKind::StallBrowse] < 0 || stall_browse_owner == 0) return;
  const int32_t owner = scene_find_char(stall_browse_owner);
  const int32_t player = scene_find_char(scene_player_id);
  // Either character missing from the scene counts as out of reach.
  bool gone = owner < 0 || player < 0;
  if (!gone) {
    // The owner's coordinate is cast to signed first, so the difference can go negative before
    // abs.
    const int32_t dx = std::abs(static_cast<int32_t>(scene_chars[owner].x) - scene_chars[player].x);
    const int32_t dy = std::abs(static_cast<int32_t>(scene_chars[owner].y) - scene_chars[player].y);
    gone = dx > kStallReachX || dy > kStallReachY;
  }
  if (gone) window_kind_close(WindowKind::StallBrowse);
}

void send_chat_link() {
  // Waits while a modal box has a handler, leaving the queue for a later beat.
  if (chat_link_queue.value == 0 || MODAL_BOX_HANDLER) return;
  if (chat_link_queue.flags != 0) {
    uint8_t payload[4];
    // The flags go out lowest byte first.
    for (int i = 0; i < 4; ++i) payload[i] = static_cast<uint8_t>(chat_link_queue.flags >> (8 * i));
    net_send_chat(kChatLinkMessage, static_cast<int32_t>(chat_link_queue.value), payload, sizeof payload);
  }
  // The queue clears after a send, and also when its flags are 0, in which case nothing was sent.
  chat_link_queue = CHAT_LINK_QUEUE{};
}

}  // namespace

void hud_update_notices() {
  if (ui_probes.hud_update_notices) ui_probes.hud_update_notices();
  // Odd half-seconds skip everything, so the drawing, the stall check and the chat send run only
  // on even beats. For example, frame_time 1250 gives 2 and runs, while 1750 gives 3 and returns.
  if ((frame_input.frame_time / NOTICE_BLINK_MS) % 2 == 1) return;
  BITMAP16* target = screen_back;
  // The call notice runs in battle too; the other three news frames draw only on the map.
  call_notice(target, frame_input.frame_time);
  if (!in_battle_flag) {
    if (game_screen_words.applicants_arrived) draw_news(kPartyNews, target);
    if (guild_notice_flag && guild_get_applicant_count() > 0) draw_news(kGuildNews, target);
    if (chat_log_unseen_lines()) draw_news(kUnseenNews, target);
  }
  check_stall_browse();
  send_chat_link();
}

MODULE_RESET("hud notices", [] { g = NoticeMemory{}; });
