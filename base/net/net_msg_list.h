// The world link's messages: every id the client accepts, once, in ascending order. This list is
// the one place a message is added; the handler declarations (each in the layer that defines the
// handler), the dispatcher's rows and their count are all expanded from it.
//
// H(id, group, owner, handler): the handler of the owner layer (base, world, social, ui, items),
//   and the row's name.
// A(id, group, function): a function of another call shape, called through the app's adapter
//   adapt_<function>; the row is named after the function.
// I(id, group, kind, handler, effect): done by one of the app's own row handlers (kind Inline, or
//   InlineUnguarded: outside the guard); the row is named "inline: <effect>".
//
// Ids read like decimals after 9 in places (0x100009 is followed by 0x100010); they are hex
// values as the server sends them.
#pragma once
#include <cstdint>

#include "base/net/payload.h"

// clang-format off
#define NET_MSG_LIST(H, A, I) \
  H(0x20001, LOGIN, base, login_on_result) \
  H(0x30001, PLAYER, world, scene_on_positions) \
  H(0x30002, PLAYER, world, scene_on_positions) \
  H(0x30003, PLAYER, world, scene_on_positions_reset) \
  H(0x30004, PLAYER, social, chat_server_on_address) \
  H(0x30007, PLAYER, ui, char_list_on_list) \
  H(0x30008, PLAYER, ui, char_on_select) \
  H(0x3000a, PLAYER, world, scene_on_chars_entered) \
  H(0x3000c, PLAYER, world, scene_on_enter) \
  H(0x3000e, PLAYER, ui, nickname_on_check) \
  H(0x3000f, PLAYER, world, scene_on_chars_removed) \
  H(0x30010, PLAYER, world, scene_on_leave) \
  H(0x30012, PLAYER, world, scene_on_chars_added) \
  H(0x30013, PLAYER, base, login_on_other_char_in_game) \
  H(0x30014, PLAYER, base, login_on_account_in_use) \
  H(0x30015, PLAYER, world, weather_on_flags) \
  H(0x30016, PLAYER, social, friend_on_list) \
  H(0x30017, PLAYER, social, friend_on_add_result) \
  H(0x30018, PLAYER, social, friend_on_removed) \
  H(0x30019, PLAYER, social, friend_on_record_msg) \
  H(0x3001a, PLAYER, social, friend_on_online) \
  H(0x3001b, PLAYER, social, friend_on_offline) \
  H(0x3001c, PLAYER, social, options_on_request) \
  H(0x3001d, PLAYER, social, friend_on_kind_msg) \
  H(0x3001e, PLAYER, social, player_on_search_result) \
  H(0x3001f, PLAYER, world, scene_on_chars_removed) \
  H(0x30020, PLAYER, social, friend_on_points_msg) \
  H(0x30030, PLAYER, ui, party_on_leader) \
  H(0x30031, PLAYER, ui, party_on_apply_result) \
  H(0x30032, PLAYER, ui, party_on_applicant_removed) \
  H(0x30033, PLAYER, ui, party_on_member_flag) \
  H(0x30034, PLAYER, ui, party_on_member_left) \
  H(0x30035, PLAYER, ui, party_on_member_joined) \
  H(0x30036, PLAYER, ui, party_on_applicants) \
  H(0x30037, PLAYER, ui, party_on_members) \
  H(0x30038, PLAYER, ui, party_on_applicants_cleared) \
  H(0x30039, PLAYER, ui, party_on_member_value) \
  H(0x30040, PLAYER, ui, party_on_rejected) \
  H(0x30060, PLAYER, world, scene_on_own_char) \
  I(0x30061, PLAYER, Inline, msg_own_disconnect, "own-disconnect flag") \
  I(0x30062, PLAYER, Inline, msg_own_disconnect, "own-disconnect flag") \
  H(0x30063, PLAYER, ui, nickname_on_set) \
  H(0x30100, PLAYER, world, scene_on_map_change) \
  H(0x40004, NPC, social, npc_on_macro_command) \
  H(0x40005, NPC, social, quest_on_added) \
  H(0x40007, NPC, social, quest_on_text) \
  I(0x40008, NPC, Inline, msg_nothing, "nothing") \
  H(0x40009, NPC, social, quest_on_progress) \
  H(0x40010, NPC, social, quest_on_removed) \
  H(0x40011, NPC, social, quest_on_new) \
  A(0x40012, NPC, give_on_open) \
  H(0x50001, EXP, world, char_on_full_details) \
  H(0x50002, EXP, world, points_on_allocated) \
  H(0x50003, EXP, world, exp_on_level) \
  H(0x50004, EXP, world, exp_on_change) \
  H(0x50005, EXP, world, char_on_details) \
  H(0x50006, EXP, world, char_on_values) \
  H(0x50007, EXP, items, timed_on_kind1) \
  H(0x50008, EXP, items, timed_on_kind23) \
  H(0x50009, EXP, items, timed_on_kind) \
  I(0x5000a, EXP, Inline, msg_status_bar_first, "status bars: first value") \
  I(0x5000b, EXP, Inline, msg_status_bar_second, "status bars: second value") \
  H(0x60001, PET, world, pet_on_list) \
  H(0x60002, PET, world, pet_on_rename) \
  H(0x60003, PET, world, pet_on_points_allocated) \
  H(0x60004, PET, world, pet_on_level) \
  H(0x60005, PET, world, pet_on_exp) \
  H(0x60006, PET, world, pet_on_follow) \
  H(0x60007, PET, world, pet_on_unfollow) \
  H(0x60008, PET, world, pet_on_active) \
  H(0x60009, PET, world, pet_on_inactive) \
  H(0x6000a, PET, world, pet_on_new) \
  H(0x6000b, PET, world, pet_on_removed) \
  H(0x6000c, PET, world, pet_on_details) \
  H(0x6000d, PET, world, pet_on_block) \
  H(0x6000e, PET, world, pet_on_values) \
  H(0x6000f, PET, world, pet_on_level_bits) \
  H(0x60010, PET, world, pet_on_all_details) \
  H(0x70001, ITEM, items, item_on_list) \
  H(0x70002, ITEM, items, item_on_slots_update) \
  H(0x70003, ITEM, items, item_on_drop_result) \
  H(0x70004, ITEM, items, item_on_move) \
  H(0x70005, ITEM, items, item_on_use_result) \
  H(0x70006, ITEM, items, item_on_gold_change) \
  H(0x70007, ITEM, items, item_on_give_result) \
  H(0x70009, ITEM, items, item_on_equip_result) \
  H(0x7000a, ITEM, items, item_on_container_list) \
  H(0x7000d, ITEM, items, item_on_details) \
  H(0x7000e, ITEM, items, shop_on_goods_list) \
  H(0x70011, ITEM, items, item_on_slot_update) \
  H(0x70012, ITEM, items, mall_on_goods_list) \
  H(0x70013, ITEM, items, mall_on_purchase_result) \
  H(0x70014, ITEM, items, item_on_swap) \
  H(0x70015, ITEM, items, item_on_gold_ingot_balance) \
  H(0x70016, ITEM, items, item_on_silver_ingot_balance) \
  H(0x70017, ITEM, items, item_on_silver_ingot_delta) \
  H(0x70018, ITEM, items, pet_on_info) \
  H(0x7001b, ITEM, items, gear_on_result) \
  H(0x7001c, ITEM, items, gear_on_open) \
  H(0x80001, TRADE, items, trade_on_request_refused) \
  H(0x80002, TRADE, items, trade_on_request) \
  H(0x80003, TRADE, items, trade_on_cancel) \
  H(0x80004, TRADE, items, trade_on_offer_placed) \
  H(0x80005, TRADE, items, trade_on_partner_offer) \
  H(0x80006, TRADE, items, trade_on_offer_withdrawn) \
  A(0x80007, TRADE, trade_close_window) \
  H(0x90001, PULSE, world, pulse_on_reply) \
  H(0xa0001, NPC_SHOP, items, shop_on_buy_result) \
  H(0xa0002, NPC_SHOP, items, shop_on_sell_result) \
  H(0xa0003, NPC_SHOP, items, bank_on_deposit_gold_result) \
  H(0xa0004, NPC_SHOP, items, bank_on_withdraw_gold_result) \
  H(0xa0005, NPC_SHOP, items, bank_on_list) \
  H(0xa0006, NPC_SHOP, items, bank_on_item_move_result) \
  H(0xa0007, NPC_SHOP, items, bank_on_withdraw_item_result) \
  H(0xa0008, NPC_SHOP, items, bank_on_open) \
  I(0xa0009, NPC_SHOP, Inline, msg_shop_flag_a, "shop flag A") \
  I(0xa000a, NPC_SHOP, Inline, msg_shop_flag_b, "shop flag B") \
  H(0xa000b, NPC_SHOP, items, bank_on_item_move_result) \
  H(0xa000c, NPC_SHOP, items, bank_on_withdraw_item_result) \
  H(0xb0001, SKILL, base, skill_on_list) \
  H(0xb0002, SKILL, base, skill_on_one) \
  H(0xb0003, SKILL, base, pet_skill_on_list) \
  H(0xb0004, SKILL, base, pet_skill_on_one) \
  H(0xb0005, SKILL, base, skill_on_level) \
  H(0xb0006, SKILL, base, stats_points_on_change) \
  I(0xc0001, BATTLE, Inline, msg_battle_round_state, "battle round state") \
  H(0xc0002, BATTLE, world, battle_on_unit_ready) \
  H(0xc0003, BATTLE, world, battle_on_all_ready) \
  H(0xc0006, BATTLE, world, battle_on_action) \
  H(0xc0008, BATTLE, world, battle_on_round_end) \
  I(0xc0009, BATTLE, Inline, msg_nothing, "nothing") \
  H(0xc000b, BATTLE, world, battle_on_command_ack) \
  H(0xc000c, BATTLE, world, battle_on_status) \
  H(0xc000d, BATTLE, world, battle_on_stats) \
  H(0xc0011, BATTLE, world, scene_on_battle_flag_set) \
  H(0xc0012, BATTLE, world, scene_on_battle_flag_clear) \
  H(0xc0013, BATTLE, world, battle_on_spectator_left) \
  H(0xc0014, BATTLE, world, battle_on_unit_bytes) \
  H(0xc0015, BATTLE, world, battle_on_spectators) \
  H(0xc0016, BATTLE, world, battle_on_start) \
  H(0xc0017, BATTLE, world, battle_on_unit_tag) \
  H(0xd0001, RESTORE, world, restore_on_player_hp) \
  H(0xd0002, RESTORE, world, restore_on_player_mp) \
  H(0xd0003, RESTORE, world, restore_on_pet_hp) \
  H(0xd0004, RESTORE, world, restore_on_pet_mp) \
  H(0xd0005, RESTORE, items, pet_on_item_use_result) \
  H(0xd0006, RESTORE, world, pet_on_value24) \
  H(0xe0001, TITLE, world, title_on_base) \
  H(0xe0002, TITLE, world, title_on_list) \
  H(0xe0003, TITLE, world, title_on_list) \
  H(0xe0004, TITLE, world, title_on_set) \
  H(0xe0005, TITLE, world, title_on_clear) \
  H(0xe0006, TITLE, world, title_on_block) \
  H(0xe0007, TITLE, world, char_title_remove) \
  H(0xf0001, PRIZE, social, prize_on_text) \
  H(0xf0003, PRIZE, social, version_on_mismatch) \
  I(0xf0005, PRIZE, Inline, msg_battle_return, "battle return") \
  I(0xf0006, PRIZE, Inline, msg_battle_resume, "battle resume") \
  H(0xf0007, PRIZE, social, scene_on_reenter) \
  H(0xf0008, PRIZE, social, event_on_notice) \
  H(0xf0009, PRIZE, social, event_on_notice_removed) \
  H(0xf000a, PRIZE, items, prize_on_reminder) \
  H(0xf000b, PRIZE, items, mail_on_addressee) \
  H(0xf000c, PRIZE, items, prize_on_result) \
  H(0x100006, GUILD, social, guild_on_info) \
  H(0x100007, GUILD, social, guild_on_member_list) \
  H(0x100008, GUILD, social, guild_on_applicant_list) \
  H(0x100009, GUILD, social, guild_on_member_joined) \
  H(0x100010, GUILD, social, guild_on_member_left) \
  H(0x100011, GUILD, social, guild_on_member_info) \
  H(0x100012, GUILD, social, guild_on_application_result) \
  H(0x100014, GUILD, social, guild_on_applicant_refused) \
  H(0x100015, GUILD, social, guild_on_member_removed) \
  H(0x100016, GUILD, social, guild_on_message) \
  H(0x100017, GUILD, social, guild_on_list_page) \
  H(0x100018, GUILD, social, guild_on_applicant_request) \
  H(0x100019, GUILD, social, guild_on_disband) \
  H(0x100020, GUILD, social, guild_on_appointment) \
  H(0x100021, GUILD, social, guild_on_deposal) \
  H(0x100022, GUILD, social, guild_on_leader_appointment) \
  H(0x100023, GUILD, social, guild_on_member_details) \
  H(0x100024, GUILD, social, guild_on_info_word0) \
  H(0x100025, GUILD, social, guild_on_fund) \
  H(0x100026, GUILD, social, guild_on_member_count) \
  H(0x100027, GUILD, social, guild_on_info_word3) \
  H(0x100028, GUILD, social, guild_on_info_word4) \
  H(0x100029, GUILD, social, guild_on_level) \
  H(0x100030, GUILD, social, guild_on_affiche_text) \
  H(0x100031, GUILD, social, guild_on_officer_line) \
  H(0x100032, GUILD, social, guild_on_member_online) \
  H(0x100033, GUILD, social, guild_on_member_offline) \
  H(0x100035, GUILD, social, guild_on_affiche_line) \
  H(0x100036, GUILD, social, guild_on_list_total) \
  H(0x110001, CHAR_STATE, items, timed_state_on_start) \
  H(0x110002, CHAR_STATE, items, timed_state_on_end) \
  H(0x110003, CHAR_STATE, items, scene_on_char_value) \
  H(0x110004, CHAR_STATE, social, char_state_on_pair) \
  H(0x110005, CHAR_STATE, world, char_state_on_npc_look) \
  H(0x120001, STALL, items, stall_on_setup_result) \
  H(0x120002, STALL, items, stall_on_closed) \
  H(0x120003, STALL, items, stall_on_buy_result) \
  H(0x120004, STALL, items, stall_on_goods_list) \
  H(0x120006, STALL, items, item_on_details) \
  H(0x120007, STALL, items, stall_on_setup_allowed) \
  H(0x120008, STALL, items, pet_on_info) \
  H(0x130001, AUTO_FIGHT, social, char_on_speech) \
  H(0x130002, AUTO_FIGHT, ui, player_on_value_a) \
  H(0x130003, AUTO_FIGHT, ui, player_on_value_c) \
  H(0x130004, AUTO_FIGHT, world, battle_on_unit_flag) \
  H(0x130005, AUTO_FIGHT, base, login_on_wait) \
  H(0x130006, AUTO_FIGHT, social, macro_on_state) \
  H(0x130007, AUTO_FIGHT, ui, auto_fight_on_mode) \
  H(0x130008, AUTO_FIGHT, world, scene_on_animation) \
  H(0x130009, AUTO_FIGHT, ui, auto_fight_on_block) \
  H(0x130010, AUTO_FIGHT, ui, auto_fight_on_bout) \
  H(0x150001, LINE_INFO, social, line_on_population) \
  I(0x160001, LINE_SWITCH, Inline, msg_link_lost, "link-lost word") \
  H(0x170001, MAIL, items, mail_on_send_result) \
  H(0x170002, MAIL, items, mail_on_count) \
  H(0x170003, MAIL, items, mail_on_list) \
  H(0x170004, MAIL, items, mail_on_body) \
  H(0x170005, MAIL, items, mail_on_withdraw_result) \
  H(0x170006, MAIL, items, mail_on_withdraw_result) \
  H(0x170008, MAIL, items, mail_on_attachments) \
  H(0x170009, MAIL, items, mail_on_delete_result) \
  H(0x17000a, MAIL, items, mail_on_new) \
  A(0x17000b, MAIL, mail_open_compose_window) \
  H(0x17000c, MAIL, items, mail_on_withdraw_fail) \
  H(0x180001, INGOT_MARKET, items, market_on_list_1) \
  H(0x180002, INGOT_MARKET, items, market_on_list_2) \
  H(0x180003, INGOT_MARKET, items, market_on_trade_result) \
  H(0x180004, INGOT_MARKET, items, market_on_order_result) \
  A(0x180005, INGOT_MARKET, show_system_message) \
  H(0x190002, MISC, social, event_on_exp_release) \
  H(0x190003, MISC, social, event_on_notice_removed) \
  H(0x190004, MISC, social, line_on_loads) \
  A(0x190005, MISC, game_leave_quit) \
  H(0x190006, MISC, items, market_on_order_list) \
  H(0x190008, MISC, social, clock_on_server_time) \
  H(0x19000a, MISC, base, ranking_on_records) \
  I(0x19000c, MISC, InlineUnguarded, msg_record_mirror_on, "record mirroring on") \
  H(0x1a0001, RELATION, social, relation_on_master_removed) \
  H(0x1a0002, RELATION, social, relation_on_brother_removed)
// clang-format on

// NET_MSG_DECLARE(owner) declares the handlers of that owner's rows: each layer's handler header
// expands it for itself, so that a handler is declared in the layer that defines it and no lower.
#define NET_MSG_DECLARE(owner) NET_MSG_LIST(NET_MSG_DECLARE_IF_##owner, NET_MSG_SKIP, NET_MSG_SKIP)
// Expands to one declaration in the common handler shape (message id, argument, payload view, no
// result), semicolon included, so a use needs none. A handler named by several H rows of one
// owner, such as scene_on_positions for 0x30001 and 0x30002, or item_on_details, pet_on_info and
// title_on_list, is declared once per row; the repeated declarations are identical, which C++
// allows.
#define NET_MSG_DECLARE_HANDLER(handler) void handler(uint32_t, int32_t, net_msg::Payload);
#define NET_MSG_SKIP(...)

// The owner test: NET_MSG_OWNS_<want>_<owner> exists only where the two are one owner, and there
// it puts NET_MSG_DECLARE_HANDLER in second place among NET_MSG_PICK's arguments; otherwise the
// second argument is NET_MSG_SKIP.
#define NET_MSG_PICK(...) NET_MSG_PICK_SECOND(__VA_ARGS__)
// Gives the second argument; the variadic tail takes the rest. NET_MSG_PICK calls it through one
// more level so that its arguments are macro-expanded first: a defined NET_MSG_OWNS_ name turns
// into two arguments and pushes NET_MSG_DECLARE_HANDLER into second place, while an undefined one
// stays a single token and leaves NET_MSG_SKIP second.
#define NET_MSG_PICK_SECOND(first, second, ...) second
// Trace for H(0x70001, ITEM, items, item_on_list) under NET_MSG_DECLARE(items): the paste makes
// NET_MSG_OWNS_items_items, which expands to "~, NET_MSG_DECLARE_HANDLER", so the list becomes (~,
// NET_MSG_DECLARE_HANDLER, NET_MSG_SKIP, ~), the second is picked, and with (item_on_list) after
// it the result is void item_on_list(uint32_t, int32_t, net_msg::Payload);. Under
// NET_MSG_DECLARE(world) the paste makes NET_MSG_OWNS_world_items, no macro, so NET_MSG_SKIP is
// second and the row yields nothing. The trailing ~ keeps the variadic tail non-empty in the
// non-matching case.
#define NET_MSG_IF_OWNER(want, owner, handler) NET_MSG_PICK(NET_MSG_OWNS_##want##_##owner, NET_MSG_SKIP, ~)(handler)
// Defined only for the matching pair, a base row under NET_MSG_DECLARE(base), as with
// login_on_result; the leading ~ is a filler whose only job is to add the comma that moves the
// declare macro into second place.
#define NET_MSG_OWNS_base_base ~, NET_MSG_DECLARE_HANDLER
// The world match, as for scene_on_positions; a world row under any other want pastes to a name
// with no macro and is skipped.
#define NET_MSG_OWNS_world_world ~, NET_MSG_DECLARE_HANDLER
// The social match, as for chat_server_on_address and the guild handlers.
#define NET_MSG_OWNS_social_social ~, NET_MSG_DECLARE_HANDLER
// The ui match, as for char_list_on_list and the party handlers.
#define NET_MSG_OWNS_ui_ui ~, NET_MSG_DECLARE_HANDLER
// The items match, as for item_on_list, the trade, mail and market handlers, and
// timed_state_on_start. A row whose owner is none of the five names pastes to no OWNS macro under
// any want, so its handler is declared by no layer.
#define NET_MSG_OWNS_items_items ~, NET_MSG_DECLARE_HANDLER
// The H column macro that NET_MSG_DECLARE(base) builds by pasting its argument onto
// NET_MSG_DECLARE_IF_; it drops the id and group and runs the owner test with base as the wanted
// owner. Only the five owner names have such a macro, so NET_MSG_DECLARE given any other name
// produces a call to an undefined macro. The H row's handler is passed on unchanged, so one row
// gives at most one declaration, and only in the layer named as its owner.
#define NET_MSG_DECLARE_IF_base(id, group, owner, handler) NET_MSG_IF_OWNER(base, owner, handler)
// The same for NET_MSG_DECLARE(world): only rows with owner world give declarations, the battle,
// pet and scene handlers among them.
#define NET_MSG_DECLARE_IF_world(id, group, owner, handler) NET_MSG_IF_OWNER(world, owner, handler)
// The same for NET_MSG_DECLARE(social): only rows with owner social give declarations.
#define NET_MSG_DECLARE_IF_social(id, group, owner, handler) NET_MSG_IF_OWNER(social, owner, handler)
// The same for NET_MSG_DECLARE(ui): only rows with owner ui give declarations.
#define NET_MSG_DECLARE_IF_ui(id, group, owner, handler) NET_MSG_IF_OWNER(ui, owner, handler)
// The same for NET_MSG_DECLARE(items): only rows with owner items give declarations, including
// rows of the STALL, RESTORE and PRIZE groups, since the group column plays no part in the test.
#define NET_MSG_DECLARE_IF_items(id, group, owner, handler) NET_MSG_IF_OWNER(items, owner, handler)
