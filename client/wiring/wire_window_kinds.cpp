// Each window kind that a lower layer opens or closes, registered with its owner's functions.
#include "base/windows/window_kinds.h"
#include "client/wiring/game_wiring.h"
#include "items/handlers/items_handlers.h"
#include "items/stall/stall_browse.h"
#include "items/windows/bag_window.h"
#include "items/windows/battle_item_windows.h"
#include "items/windows/give_window.h"
#include "items/windows/mail_box_window.h"
#include "items/windows/mall_window.h"
#include "ui/window_control/battle_window_toggles.h"
#include "ui/window_control/text_viewer.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/server_switch_window.h"

void wire_window_kinds() {
  // The char windows and maps of the server's macro commands, the line switch, the chat link's viewer.
  window_kind_register(WindowKind::Missions, {.toggle = mission_window_toggle});
  window_kind_register(WindowKind::Pet, {.toggle = pet_window_toggle});
  window_kind_register(WindowKind::Attributes, {.toggle = attribute_window_toggle});
  window_kind_register(WindowKind::AreaMap, {.toggle = area_map_window_toggle});
  window_kind_register(WindowKind::SpellList, {.toggle = spell_list_window_toggle});
  window_kind_register(WindowKind::ServerSwitch, {.toggle = server_switch_window_toggle});
  window_kind_register(WindowKind::TextViewer, {.toggle = text_viewer_window_toggle});
  // The item windows of the HUD, the hotkeys, the pet window, the picks and the close-all.
  window_kind_register(WindowKind::Bag, {.toggle = item_toggle_bag_window});
  window_kind_register(WindowKind::PetItemUse, {.toggle = item_toggle_pet_use_window});
  window_kind_register(WindowKind::Mall, {.toggle = mall_toggle_window});
  window_kind_register(WindowKind::MailBox, {.toggle = mail_box_toggle});
  window_kind_register(WindowKind::MailCompose, {.open = mail_open_compose_window});
  window_kind_register(WindowKind::Give, {.open = [] { give_open_window(); }});
  window_kind_register(WindowKind::Trade, {.close = trade_close_window});
  window_kind_register(WindowKind::StallBrowse, {.close = stall_browse_close});
  // The windows of the battle's commands.
  window_kind_register(WindowKind::BattleSkills, {.toggle = skill_window_toggle});
  window_kind_register(WindowKind::PetBattleSkills, {.toggle = pet_skill_window_toggle});
  window_kind_register(WindowKind::CreatureInfo, {.toggle = creature_window_toggle});
  window_kind_register(WindowKind::BattleItems, {.toggle = item_toggle_battle_window});
  window_kind_register(WindowKind::BattlePetItems, {.toggle = item_toggle_battle_pet_window});
}
