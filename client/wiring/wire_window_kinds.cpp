// Each window kind's functions, registered once with its owner's: what opens, closes or toggles it
// by its kind, and what a close from outside undoes. The kind's row in base/windows/window_slots.h
// says which it needs; the wiring test holds the two together.
#include "base/windows/window_kinds.h"
#include "client/wiring/game_wiring.h"
#include "items/handlers/items_handlers.h"
#include "items/mail/mail_compose.h"
#include "items/stall/stall_browse.h"
#include "items/stall/stall_setup.h"
#include "items/windows/bag_window.h"
#include "items/windows/battle_item_windows.h"
#include "items/windows/give_window.h"
#include "items/windows/mail_box_window.h"
#include "items/windows/mail_read_window.h"
#include "items/windows/mall_window.h"
#include "ui/window_control/battle_window_toggles.h"
#include "ui/window_control/text_viewer.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/area_map_window.h"
#include "ui/windows/char/attribute_window.h"
#include "ui/windows/char/pet_window.h"
#include "ui/windows/char/title_window.h"
#include "ui/windows/help_window.h"
#include "ui/windows/nickname_window.h"
#include "ui/windows/server_switch_window.h"
#include "ui/windows/settings_window.h"
#include "ui/windows/social_windows.h"
#include "ui/windows/system_menu.h"

void wire_window_kinds() {
  // The char windows and maps of the server's macro commands, the line switch, the chat link's viewer.
  window_kind_register(WindowKind::Missions, {.toggle = mission_window_toggle});
  window_kind_register(WindowKind::Pet, {.toggle = pet_window_toggle, .closed = pet_window_closed});
  window_kind_register(WindowKind::Attributes, {.toggle = attribute_window_toggle, .closed = attribute_window_closed});
  window_kind_register(WindowKind::AreaMap, {.toggle = area_map_window_toggle});
  window_kind_register(WindowKind::SpellList, {.toggle = spell_list_window_toggle});
  window_kind_register(WindowKind::ServerSwitch,
                       {.toggle = server_switch_window_toggle, .closed = server_switch_window_closed});
  window_kind_register(WindowKind::TextViewer, {.toggle = text_viewer_window_toggle});
  // The item windows of the HUD, the hotkeys, the pet window, the picks and the close-all.
  window_kind_register(WindowKind::Bag, {.toggle = item_toggle_bag_window});
  window_kind_register(WindowKind::PetItemUse, {.toggle = item_toggle_pet_use_window});
  window_kind_register(WindowKind::Mall, {.toggle = mall_toggle_window});
  window_kind_register(WindowKind::MailBox, {.toggle = mail_box_toggle, .closed = mail_box_window_closed});
  window_kind_register(WindowKind::MailCompose,
                       {.open = mail_open_compose_window, .closed = mail_compose_window_closed});
  window_kind_register(WindowKind::Give, {.open = [] { give_open_window(); }, .closed = give_window_closed});
  window_kind_register(WindowKind::Trade, {.close = trade_close_window});
  window_kind_register(WindowKind::StallBrowse, {.close = stall_browse_close, .closed = stall_browse_window_closed});
  // The windows of the battle's commands.
  window_kind_register(WindowKind::BattleSkills, {.toggle = skill_window_toggle});
  window_kind_register(WindowKind::PetBattleSkills, {.toggle = pet_skill_window_toggle});
  window_kind_register(WindowKind::CreatureInfo, {.toggle = creature_window_toggle});
  window_kind_register(WindowKind::BattleItems, {.toggle = item_toggle_battle_window});
  window_kind_register(WindowKind::BattlePetItems, {.toggle = item_toggle_battle_pet_window});
  // What the other windows undo when every window or the front one is closed from outside them.
  window_kind_register(WindowKind::Settings, {.closed = settings_window_closed});
  window_kind_register(WindowKind::SystemMenu, {.closed = system_menu_closed});
  window_kind_register(WindowKind::MessageEntry, {.closed = message_entry_window_closed});
  window_kind_register(WindowKind::PlayerSearch, {.closed = player_search_window_closed});
  window_kind_register(WindowKind::Title, {.closed = title_window_closed});
  window_kind_register(WindowKind::Nickname, {.closed = nickname_window_closed});
  window_kind_register(WindowKind::OwnStall, {.closed = stall_setup_window_closed});
  window_kind_register(WindowKind::Help, {.closed = help_window_closed});
  window_kind_register(WindowKind::MailRead, {.closed = mail_read_window_closed});
  window_kind_register(WindowKind::NpcList, {.closed = npc_list_window_closed});
}
