// The HUD's button clicks: the bottom bar and channel button, the top-right group, the left
// panel's portraits and bars, and the party icons.
#include "base/chat/chat_log.h"
#include "base/chat/chat_panel_lines.h"
#include "base/common/chat_panel_fit.h"
#include "base/net/net_link.h"
#include "base/requests/requests.h"
#include "base/sound/hud_sound.h"
#include "base/state/chat_input_state.h"
#include "base/state/mouse_cursor.h"
#include "base/state/party_tables.h"
#include "base/windows/window_kinds.h"
#include "core/settings/settings.h"
#include "engine/draw/draw.h"
#include "engine/engine_main/engine_main.h"
#include "social/chat_msg/friend_list.h"
#include "social/macro/macro_system.h"
#include "social/windows/chat/chat_window.h"
#include "social/windows/chat/chat_window_hidden.h"
#include "social/windows/guild_windows.h"
#include "ui/hud/hud_events.h"
#include "ui/hud/hud_input.h"
#include "ui/hud/hud_input_needs.h"
#include "ui/hud/hud_pick_modes.h"
#include "ui/hud/hud_status_panel.h"
#include "ui/item_words.h"
#include "ui/window_control/window_toggles.h"
#include "world/map/small_map.h"
#include "world/scene/scene_chars.h"

namespace {

// Message code that top-right button 45 sends to the world link, with no payload.
constexpr uint32_t kRouteSwitchMessage = 0x190004;
// Bounds of button 26's cycle through the chat panel's line count. Any count of 22 or more wraps
// to 3, so 21 becomes 22 and 22 becomes 3. A count of 23, which the Alt + hotkey allows, also
// wraps to 3.
constexpr int32_t kLinesMin = 3, kLinesWrap = 22;

// Each bar button that raises a macro event does so after its own action, so the window toggle or
// pick mode has already happened.
void raise(int32_t event) { macro_raise_event(event, 1); }

// Sends a friend request of the given kind for the chat input's current target. It does nothing
// when no target is set (id 0 or below) or when the target is the player.
void whisper_friend(int32_t kind) {
  const int32_t target = chat_input_state.target_id;
  if (target <= 0 || static_cast<uint32_t>(target) == scene_player_id) return;
  friend_request_add(static_cast<uint32_t>(target), kind);
}

}  // namespace

// Dispatches a bottom-bar or channel button id. Ids 0..9 are the bar's windows and pick modes,
// 20..28 are the chat panel controls and 60 is the channel menu. Any other id does nothing.
// bottom_bar_event keeps ids 0..7 out in battle and draws the pressed frame before calling.
void hud_bar_buttons_click(int32_t id) {
  switch (id) {
    case 0:
      window_kind_toggle(WindowKind::Bag);
      raise(4);
      break;
    case 1:
      party_window_toggle();
      raise(5);
      break;
    case 2:
      hud_start_pick_mode(HUD_PICK_ATTACK);
      raise(6);
      break;
    case 3:
      hud_start_pick_mode(HUD_PICK_GIVE);
      raise(2);
      break;
    case 4:
      hud_start_pick_mode(HUD_PICK_TRADE);
      raise(3);
      break;
    case 5: mission_window_toggle(); break;
    case 6:
      guild_window_toggle();
      raise(9);
      break;
    case 7:
      settings_window_toggle();
      raise(8);
      break;
    case 8:
      friend_list_toggle();
      raise(7);
      break;
    case 9: spell_list_window_toggle(); break;
    case 20:
      // Flips the hidden flag first, then reapplies the chat window's mode so the window follows
      // the new value.
      chat_window_hidden = chat_window_hidden ? 0 : 1;
      chat_window_apply_mode();
      break;
    case 21: chat_log_window_toggle(); break;
    case 22: whisper_friend(2); break;
    case 23: whisper_friend(0); break;
    case 24: emote_picker_toggle(); break;
    case 25: chat_panel_hold = chat_panel_hold ? 0 : 1; break;
    case 26:
      chat_panel_visible_lines = chat_panel_visible_lines >= kLinesWrap ? kLinesMin : chat_panel_visible_lines + 1;
      chat_panel_fit_lines();
      break;
    // 72 and 80 are the same codes the hotkeys name kKeyUp and kKeyDown.
    case 27: chat_log_scroll_line(72); break;
    case 28: chat_log_scroll_line(80); break;
    case 60: chat_channel_menu_toggle(); break;
    default: break;
  }
}

// Top-right group ids 40..46; any other id does nothing.
void hud_top_buttons_click(int32_t id) {
  switch (id) {
    case 40:
      draw_apply_display_mode();
      // The settings keep the new mode, or the settings window would switch it back.
      settings.full_screen = sys_get_display_mode() == 0 ? 1 : 0;
      break;
    case 41: world_map_window_toggle(); break;
    case 42:
      // The area map opens only when the small map has a bitmap, which is the same test the Tab
      // hotkey makes. Otherwise the click is dropped.
      if (small_map.bitmap) area_map_window_toggle();
      break;
    case 43: help_window_toggle(); break;
    case 44: window_kind_toggle(WindowKind::Mall); break;
    case 45: net_send_world(kRouteSwitchMessage, 0, nullptr, 0); break;
    case 46:
      // With new mail waiting the mailbox is toggled; otherwise the compose window is opened
      // rather than toggled.
      if (mail_new_waiting) {
        window_kind_toggle(WindowKind::MailBox);
      } else {
        window_kind_open(WindowKind::MailCompose);
      }
      break;
    default: break;
  }
}

// On a left release the player or pet portrait opens its window with the open sound. On a right
// release the portraits open the bag or the pet item window, and the four bars send restore
// requests. Every other event is ignored.
void hud_panel_icon_click(int32_t id, uint8_t event) {
  if (event == HUD_EV_LEFT_RELEASE) {
    if (id == HUD_PANEL_PLAYER) {
      attribute_window_toggle();
      hud_play_sound(HUD_SOUND_OPEN);
    } else if (id == HUD_PANEL_PET) {
      pet_window_toggle();
      hud_play_sound(HUD_SOUND_OPEN);
    }
    return;
  }
  if (event != HUD_EV_RIGHT_RELEASE) return;
  switch (id) {
    case HUD_PANEL_PLAYER: window_kind_toggle(WindowKind::Bag); break;
    case HUD_PANEL_PET:
      // The pet item window needs an active pet. With none (index below 0), the right click does
      // nothing and plays no sound.
      if (hud_active_pet_index() >= 0) {
        window_kind_toggle(WindowKind::PetItemUse);
        hud_play_sound(HUD_SOUND_CLOSE);
      }
      break;
    case HUD_PANEL_PLAYER_HP: req_restore_player_hp(); break;
    case HUD_PANEL_PLAYER_MP: req_restore_player_mp(); break;
    case HUD_PANEL_PET_HP: req_restore_pet_hp(0); break;
    case HUD_PANEL_PET_MP: req_restore_pet_mp(0); break;
    default: break;
  }
}

// Shows a party member's character card. An index outside 0..PARTY_MEMBERS-1 and a free slot (its
// id carries the PARTY_FREE_ID bit) return early. A member not found in the scene (index below 0)
// shows nothing.
void hud_member_icon(int32_t member) {
  if (member < 0 || member >= PARTY_MEMBERS) return;
  const PARTY_RECORD& m = party_tables.members[member];
  if (m.id & PARTY_FREE_ID) return;
  const int32_t index = scene_find_char(m.id);
  if (index >= 0) hud_show_char_info(index);
}
