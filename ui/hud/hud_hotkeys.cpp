// The game screen's keyboard: Alt letters, Ctrl letters in battle, and the plain keys.
#include <cctype>

#include "base/chat/chat_input_box.h"
#include "base/chat/chat_log.h"
#include "base/chat/chat_panel_lines.h"
#include "base/common/chat_history.h"
#include "base/common/chat_panel_fit.h"
#include "base/game/frame_input.h"
#include "base/requests/requests.h"
#include "base/state/chat_input_state.h"
#include "base/windows/window_kinds.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "core/reset/module_resets.h"
#include "engine/input/ime.h"
#include "engine/input/input.h"
#include "social/windows/guild_windows.h"
#include "ui/hud/hud_battle_skill.h"
#include "ui/hud/hud_input.h"
#include "ui/hud/hud_pick_modes.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/friend_list_window.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/map/small_map.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_display.h"

namespace {

// Key codes the plain-key handler compares with key_code. F1..F10 run in one block, so key -
// kKeyF1 gives slot 0..9; for example 63 - 59 gives slot 4, the F5 slot. F11's code lies outside
// that block.
constexpr uint8_t kKeyTab = 9, kKeyEnter = 13, kKeyUp = 72, kKeyDown = 80, kKeyF1 = 59, kKeyF10 = 68, kKeyF11 = 133;
// Escape is matched on the scan code, not the key code.
constexpr uint8_t kScanEscape = 155;
constexpr int32_t kF5Slot = 4;
constexpr uint32_t kPingGapMs = 30000;
// Range for Alt +/- on the chat panel's line count: 3..23.
constexpr int32_t kHotkeyLinesMin = 3, kHotkeyLinesMax = 23;
// Number of channels that Alt , and Alt . step through.
constexpr int32_t kChannels = 6;

// State kept between frames for the F5 ping throttle; the module reset at the end of the file
// restores its defaults.
struct HotkeyMemory {
  bool pinged = false;
  uint32_t last_ping = 0;
};
HotkeyMemory g;

bool battle() { return in_battle_flag != 0; }
void press_player(int32_t code) { battle_select_command(BATTLE_WHO_PLAYER, code, 1); }
void press_pet(int32_t code) { battle_select_command(BATTLE_WHO_PET, code, 1); }
// The player has a pet in the fight when its own pet slot is 0 or above.
bool has_pet() { return battle_own_pet_slot() >= 0; }

// Casts only when a skill index is set. With a negative index the key does nothing, yet callers
// still count it as used.
void quick_spell(int32_t who, int32_t skill) {
  if (skill >= 0) battle_command_skill(who, skill);
}

// Maps an uppercased Alt character to its action, which mostly differs in and out of battle. The
// return value says whether the key is used. Listed keys count as used even when they do nothing
// in the current mode, except W and Z outside battle, so they are still cleared.
bool alt_key(char c) {
  const bool b = battle();
  switch (c) {
    case 'A':
      if (b) press_player(0);
      else hud_start_pick_mode(HUD_PICK_ATTACK);
      return true;
    case 'B':
      if (!b) guild_window_toggle();
      return true;
    case 'C':
      if (!b) attribute_window_toggle();
      return true;
    case 'D':
      if (b) press_player(4);
      else world_map_window_toggle();
      return true;
    case 'E':
      if (b) press_player(2);
      else window_kind_toggle(WindowKind::Bag);
      return true;
    case 'F': friend_list_toggle(); return true;
    case 'G':
      if (!b) hud_start_pick_mode(HUD_PICK_GIVE);
      return true;
    case 'H': help_window_toggle(); return true;
    case 'I': emote_picker_toggle(); return true;
    case 'L':
      if (!b) req_party_leave(scene_player_id);
      return true;
    case 'Q':
      if (b) {
        press_player(9);
        // Auto-fight: after command 9 the turn's auto end time is set BATTLE_AUTO_FIGHT_MS after
        // this frame's time.
        battle_turn.auto_end_time = frame_input.frame_time + BATTLE_AUTO_FIGHT_MS;
      } else {
        mission_window_toggle();
      }
      return true;
    case 'R':
      if (!b) {
        pet_window_toggle();
      } else if (has_pet()) {
        if (battle_own_pet_free()) {
          press_pet(6);
        } else {
          press_player(10);
        }
      }
      return true;
    case 'S':
      if (b) quick_spell(BATTLE_WHO_PLAYER, CHAR_DEFAULT_SPELL);
      else settings_window_toggle();
      return true;
    case 'T':
      if (b) press_player(3);
      else party_window_toggle();
      return true;
    case 'V':
      if (b) press_player(1);
      else spell_list_window_toggle();
      return true;
    case 'W':
      if (b) press_player(11);
      // W is used only in battle; outside it the key stays for later handlers.
      return b;
    case 'X':
      if (!b) hud_start_pick_mode(HUD_PICK_TRADE);
      return true;
    case 'Z':
      // Outside battle Z is not used. In battle it presses pet command 4 before player command 5.
      if (!b) return false;
      press_pet(4);
      press_player(5);
      return true;
    case '+':
    case '=':
      // Stops at 23 but refits the panel on every press.
      if (chat_panel_visible_lines < kHotkeyLinesMax) ++chat_panel_visible_lines;
      chat_panel_fit_lines();
      return true;
    case '-':
    case '_':
      if (chat_panel_visible_lines > kHotkeyLinesMin) --chat_panel_visible_lines;
      chat_panel_fit_lines();
      return true;
    case ',':
    case '.': {
      const int32_t ch = chat_input_state.channel;
      // A channel outside 0..5 is treated as 0 before stepping.
      const int32_t at = ch >= 0 && ch < kChannels ? ch : 0;
      // Adding kChannels - 1 steps back without going negative. From channel 0, ',' gives (0 + 5)
      // % 6 = 5 and '.' gives 1; from 5, '.' gives 0.
      chat_input_state.channel = (at + (c == '.' ? 1 : kChannels - 1)) % kChannels;
      return true;
    }
    case '0': chat_log_reset(); return true;
    default: return false;
  }
}

// Ctrl letters act only in battle with a pet present. Otherwise no Ctrl key is used, and it stays
// for later handlers.
bool ctrl_key(char c) {
  if (!battle() || !has_pet()) return false;
  switch (c) {
    case 'A': press_pet(0); return true;
    case 'V': press_pet(1); return true;
    case 'E': press_pet(2); return true;
    case 'T': press_pet(3); return true;
    case 'D': press_pet(4); return true;
    case 'W': press_pet(12); return true;
    case 'S': quick_spell(BATTLE_WHO_PET, PET_DEFAULT_SPELL); return true;
    default: return false;
  }
}

// Replaces the chat input box's text with the history line browsed for the key. The box is always
// cleared, and the zeroed buffer means a browse that writes nothing leaves the box empty.
void history_line(int key) {
  char line[CHAT_HISTORY_LINE_SIZE] = {};
  chat_line_history_browse(line, key);
  chat_input_box.clear_text();
  chat_input_box.insert_text(line);
}

bool plain_key(uint8_t key, uint8_t scan) {
  const bool b = battle();
  // Escape opens the system menu only with no window open and outside battle. Otherwise it is not
  // used here.
  if (scan == kScanEscape) {
    if (window_any_open() || b) return false;
    system_menu_window_open();
    return true;
  }
  switch (key) {
    case kKeyTab:
      if (b || !small_map.bitmap) return false;
      // Opens only: a second Tab leaves the map open.
      if (window_slots[WindowKind::AreaMap] < 0) area_map_window_toggle();
      return true;
    case kKeyEnter:
      // Enter replies through the message reader only while that window's slot is 0 or above.
      // Otherwise Enter is not used here.
      if (window_slots[WindowKind::MessageReader] < 0) return false;
      message_reader_reply();
      return true;
    case kKeyUp:
    case kKeyDown:
      // The arrow keys are not used while the IME is open.
      if (ime_is_open()) return false;
      history_line(key == kKeyUp ? CHAT_HISTORY_KEY_UP : CHAT_HISTORY_KEY_DOWN);
      return true;
    case kKeyF11:
      if (b) return false;
      // Cycles the scene display mode 0, 1, 2, then back to 0.
      scene_display.mode = (scene_display.mode + 1) % 3;
      return true;
    default: break;
  }
  if (key >= kKeyF1 && key <= kKeyF10) {
    const int32_t slot = key - kKeyF1;
    // A quick slot that assigns or uses the key takes it first. Only the F5 slot then falls back
    // to the ping.
    if (hud_quick_slot_key(slot)) return true;
    if (slot != kF5Slot) return false;
    const uint32_t now = frame_input.frame_time;
    // A second F5 within 30000 ms of the last ping is not used. The unsigned subtraction still
    // gives the elapsed time when the frame clock wraps. The first press always pings, since
    // pinged starts false.
    if (g.pinged && now - g.last_ping < kPingGapMs) return false;
    g.pinged = true;
    g.last_ping = now;
    req_periodic_ping();
    return true;
  }
  return false;
}

}  // namespace

// Alt wins over Ctrl, so Alt+Ctrl goes to the Alt table. Letters come from the scan code
// uppercased, not from key_code. Only a used key clears the frame's key state; an unused key is
// left for later handlers.
bool hud_hotkeys() {
  const char c = static_cast<char>(std::toupper(frame_input.scan_code));
  bool used = false;
  if (frame_input.alt_down) {
    used = alt_key(c);
  } else if (frame_input.ctrl_down) {
    used = ctrl_key(c);
  } else {
    used = plain_key(frame_input.key_code, frame_input.scan_code);
  }
  if (!used) return false;
  frame_input.key_code = 0;
  frame_input.scan_code = 0;
  frame_input.alt_down = 0;
  frame_input.ctrl_down = 0;
  input_clear_keys();
  return true;
}

// Resetting the throttle means the first F5 after a module reset pings at once.
MODULE_RESET("hud hotkeys", [] { g = HotkeyMemory{}; });
