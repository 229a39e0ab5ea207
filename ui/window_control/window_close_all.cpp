/*
 * Closes the game's windows in bulk. Each window kind that closed_here accepts goes through
 * window_close_kind with WindowCloseBy::All. The trade is cancelled through the items layer's hook
 * before its window closes. Then the battle menus, the modal box, its confirm answers and any
 * pending trade request are cleared, and the chat line gets focus.
 */
#include "ui/window_control/window_close_all.h"

#include "base/game/game_leave_mode.h"
#include "base/windows/confirm_box.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_contract.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/ui_hooks.h"
#include "ui/window_control/window_toggles.h"
#include "world/battle/battle_menus.h"

namespace {

// Kinds another path closes: the amount entry and the gear window stay; the trade goes through its
// cancel; the message windows only while leaving.
bool closed_here(WindowKind kind) {
  switch (kind) {
    case WindowKind::AmountEntry:
    case WindowKind::Gear:
    case WindowKind::Trade: return false;
    case WindowKind::MessageEntry:
    // The message windows survive a close-all unless game_leave_mode is set.
    case WindowKind::MessageReader: return game_leave_mode.flag != 0;
    default: return true;
  }
}

}  // namespace

void window_close_all() {
  pick_give_target = 0;
  pick_attack_target = 0;

  for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k) {
    const WindowKind kind = static_cast<WindowKind>(k);
    if (closed_here(kind)) window_close_kind(kind, WindowCloseBy::All);
  }
  // The cancel hook runs before the window closes; if the hook is unset, the window still closes.
  if (window_slots[WindowKind::Trade] >= 0) {
    if (ui_hooks.trade_cancel) ui_hooks.trade_cancel();
    window_kind_close(WindowKind::Trade);
  }

  battle_close_player_menus();
  battle_close_pet_menus();

  MODAL_BOX_HANDLER = nullptr;
  confirm_box_clear();

  if (window_activate_chat_line) window_activate_chat_line();

  if (trade_request_pending) {
    if (ui_hooks.trade_cancel) ui_hooks.trade_cancel();
    trade_request_pending = 0;
  }
}
