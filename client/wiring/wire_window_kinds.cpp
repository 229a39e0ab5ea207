// Each window kind's functions, registered once with its owner's, one line a kind in the rows'
// order: what opens it (its toggle or opener), what closes it where code below its owner does so
// by its kind, and its closed function, which every close of its window runs. The kind's row in
// base/windows/window_slots.h says how lower layers reach it; the wiring test holds the two
// together, and the window kinds' test opens and closes every kind through this table.
#include "base/windows/window_kinds.h"
#include "client/wiring/game_wiring.h"
#include "items/handlers/items_handlers.h"
#include "items/mail/mail_compose.h"
#include "items/stall/stall_browse.h"
#include "items/stall/stall_setup.h"
#include "items/windows/amount_window.h"
#include "items/windows/bag_window.h"
#include "items/windows/bank_window.h"
#include "items/windows/battle_item_windows.h"
#include "items/windows/gear_window.h"
#include "items/windows/give_window.h"
#include "items/windows/mail_box_window.h"
#include "items/windows/mail_read_window.h"
#include "items/windows/mall_window.h"
#include "items/windows/market_orders_window.h"
#include "items/windows/trade_window.h"
#include "social/windows/guild_windows.h"
#include "ui/window_control/battle_window_toggles.h"
#include "ui/window_control/text_viewer.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/area_map_window.h"
#include "ui/windows/char/attribute_window.h"
#include "ui/windows/char/creature_window.h"
#include "ui/windows/char/pet_panels.h"
#include "ui/windows/char/pet_window.h"
#include "ui/windows/char/title_window.h"
#include "ui/windows/friend_list_window.h"
#include "ui/windows/help_window.h"
#include "ui/windows/nickname_window.h"
#include "ui/windows/party_windows.h"
#include "ui/windows/server_switch_window.h"
#include "ui/windows/settings_window.h"
#include "ui/windows/social_windows.h"
#include "ui/windows/system_menu.h"

// Each kind is registered here exactly once, one call per kind, in the same order as the kinds'
// rows, so a new kind needs its call placed where its row sits.
void wire_window_kinds() {
  using K = WindowKind;
  // Each row builds the kind's function set with designated initializers, which C++ requires in
  // the members' declaration order; the rows show that order as open, close, toggle, closed, so a
  // row listing them otherwise will not compile. Members a row leaves out keep their defaults.
  window_kind_register(K::ChatChannelMenu, {.toggle = chat_channel_menu_toggle});
  window_kind_register(K::Settings, {.toggle = settings_window_toggle, .closed = settings_window_closed});
  // Rows with .open and no .toggle have an opener in place of a toggle; SystemMenu and the
  // message, friend-info, search, applicant, Give, Trade, chat-panel and mail compose and read
  // rows are of this kind.
  window_kind_register(K::SystemMenu, {.open = system_menu_window_open, .closed = system_menu_closed});
  window_kind_register(K::FriendList, {.toggle = friend_list_toggle});
  window_kind_register(K::EmotePicker, {.toggle = emote_picker_toggle});
  window_kind_register(K::Attributes, {.toggle = attribute_window_toggle, .closed = attribute_window_closed});
  window_kind_register(K::Pet, {.toggle = pet_window_toggle, .closed = pet_window_closed});
  window_kind_register(K::ChatLog, {.toggle = chat_log_window_toggle});
  window_kind_register(K::Bag, {.toggle = item_toggle_bag_window, .closed = bag_window_closed});
  window_kind_register(K::Missions, {.toggle = mission_window_toggle});
  window_kind_register(K::Guild, {.toggle = guild_window_toggle, .closed = guild_info_window_closed});
  window_kind_register(K::MessageEntry, {.open = message_entry_window_open, .closed = message_entry_window_closed});
  window_kind_register(K::MessageReader, {.open = message_reader_open});
  window_kind_register(K::FriendInfo, {.open = friend_info_window_open});
  window_kind_register(K::GroupMessage, {.open = group_message_window_open});
  window_kind_register(K::MessageHistory, {.open = msg_history_window_open});
  window_kind_register(K::Party, {.toggle = party_window_toggle});
  window_kind_register(K::PlayerSearch, {.open = player_search_window_open, .closed = player_search_window_closed});
  window_kind_register(K::PartyApplicants, {.open = party_applicants_window_open});
  window_kind_register(K::AreaMap, {.toggle = area_map_window_toggle});
  window_kind_register(K::WorldMap, {.toggle = world_map_window_toggle});
  // give_open_window is wrapped in a lambda, so the field holds a call taking no arguments and
  // returning nothing, whatever give_open_window's own signature is; Trade below is wrapped the
  // same way.
  window_kind_register(K::Give, {.open = [] { give_open_window(); }, .closed = give_window_closed});
  // Trade and StallBrowse are the only two kinds that supply .close, the function that closes the
  // window when code below its owner closes it by kind; Trade pairs it with an opener.
  window_kind_register(
      K::Trade, {.open = [] { trade_open_window(); }, .close = trade_close_window, .closed = trade_window_closed});
  window_kind_register(K::SpellList, {.toggle = spell_list_window_toggle});
  window_kind_register(K::Title, {.toggle = title_window_toggle, .closed = title_window_closed});
  window_kind_register(K::PetItemUse, {.toggle = item_toggle_pet_use_window, .closed = pet_item_use_window_closed});
  window_kind_register(K::PetSkills, {.toggle = pet_skill_panel_toggle});
  window_kind_register(K::PetStars, {.toggle = pet_stars_window_toggle});
  window_kind_register(K::CharStatGrid, {.toggle = char_stat_grid_toggle});
  window_kind_register(K::PetStatGrid, {.toggle = pet_stat_grid_toggle});
  window_kind_register(K::BattleSkills, {.toggle = skill_window_toggle});
  window_kind_register(K::PetBattleSkills, {.toggle = pet_skill_window_toggle});
  window_kind_register(K::BattleItems, {.toggle = item_toggle_battle_window, .closed = battle_items_window_closed});
  window_kind_register(K::BattlePetItems,
                       {.toggle = item_toggle_battle_pet_window, .closed = battle_pet_items_window_closed});
  window_kind_register(K::CreatureInfo, {.toggle = creature_window_toggle, .closed = creature_window_closed});
  window_kind_register(K::PetCommandMenu, {.toggle = pet_command_menu_toggle});
  window_kind_register(K::AmountEntry, {.toggle = item_open_amount_window, .closed = amount_window_closed});
  window_kind_register(K::Nickname, {.toggle = nickname_window_toggle, .closed = nickname_window_closed});
  window_kind_register(K::GuildSecond, {.toggle = guild_manage_window_toggle});
  window_kind_register(K::OwnStall, {.toggle = stall_open_setup_window, .closed = stall_setup_window_closed});
  // StallBrowse pairs its .close with a toggle rather than an opener, and still lists .close
  // before .toggle, as the declaration order requires.
  window_kind_register(
      K::StallBrowse,
      {.close = stall_browse_close, .toggle = stall_browse_toggle, .closed = stall_browse_window_closed});
  window_kind_register(K::MarketOrders, {.toggle = market_orders_toggle, .closed = market_orders_window_closed});
  window_kind_register(K::Mall, {.toggle = mall_toggle_window, .closed = mall_window_closed});
  window_kind_register(K::Bank, {.toggle = bank_open_window, .closed = bank_window_closed});
  window_kind_register(K::SecondStorage, {.toggle = bank_toggle_storage_window, .closed = storage_window_closed});
  window_kind_register(K::Help, {.toggle = help_window_toggle, .closed = help_window_closed});
  window_kind_register(K::ServerSwitch, {.toggle = server_switch_window_toggle, .closed = server_switch_window_closed});
  window_kind_register(K::ChatPanel, {.open = chat_panel_open});
  window_kind_register(K::MailCompose, {.open = mail_open_compose_window, .closed = mail_compose_window_closed});
  window_kind_register(K::MailRead, {.open = mail_read_reopen, .closed = mail_read_window_closed});
  window_kind_register(K::MailBox, {.toggle = mail_box_toggle, .closed = mail_box_window_closed});
  window_kind_register(K::Gear, {.toggle = gear_close_window, .closed = gear_window_closed});
  window_kind_register(K::TextViewer, {.toggle = text_viewer_window_toggle});
  window_kind_register(K::NpcList, {.toggle = npc_list_window_toggle, .closed = npc_list_window_closed});
}
