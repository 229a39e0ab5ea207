// The windows that are not built yet: each toggle and opener records its call, and the words
// they own are plain values. Each window's own code replaces its lines here.
#include "client/common/seam_calls.h"
#include "core/reset/module_resets.h"
#include "ui/handlers/ui_handlers.h"
#include "ui/windows/window_slots.h"
#include "ui/windows/window_toggles.h"

namespace {
// The windows the server's macro commands open only while closed: their slots flip, so a second
// command sees them open.
void flip(WindowKind kind) {
  int32_t& slot = window_slots[kind];
  slot = slot < 0 ? WINDOW_STANDIN_ID_BASE + static_cast<int32_t>(kind) : -1;
}
}  // namespace

void pet_window_toggle() {
  seam_call("pet_window_toggle");
  flip(WindowKind::Pet);
}
void spell_list_window_toggle() {
  seam_call("spell_list_window_toggle");
  flip(WindowKind::SpellList);
}


uint8_t trade_request_pending = 0;

void mall_toggle_window() { seam_call("mall_toggle_window"); }
void mail_open_read_window() { seam_call("mail_open_read_window"); }
uint8_t mail_new_waiting = 0;

void mission_window_toggle() {
  seam_call("mission_window_toggle");
  flip(WindowKind::Missions);
}
void settings_window_toggle() { seam_call("settings_window_toggle"); }
void friend_list_toggle() { seam_call("friend_list_toggle"); }
void emote_picker_toggle() { seam_call("emote_picker_toggle"); }
void chat_channel_menu_toggle() { seam_call("chat_channel_menu_toggle"); }
// Until the menu exists its opening quits: the game must stay closable.
void system_menu_window_open() {
  seam_call("system_menu_window_open");
  game_leave_quit();
}

int32_t CALL_PENDING_COUNT = 0;

void window_toggle_words_reset() {
  trade_request_pending = 0;
  mail_new_waiting = 0;
  CALL_PENDING_COUNT = 0;
}

static const ModuleReset k_reset("window toggle words", window_toggle_words_reset);
