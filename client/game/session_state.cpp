/*
 * Empties the state a session fills in, from player and pets to party, quests, skills, messages,
 * chat, battle units and guild. The game main start and the login retry call it before a new
 * session's data arrives.
 */
#include "client/game/session_state.h"

#include "base/chat/chat_log.h"
#include "base/chat/msg_history.h"
#include "base/state/party_tables.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/state/quest_tables.h"
#include "base/state/skill_tables.h"
#include "base/windows/message_box.h"
#include "social/guild/guild_info.h"
#include "world/battle/battle_ops.h"

void session_state_reset() {
  player_state_reset();
  pet_state_reset();
  party_members_reset();
  party_applicants_reset();
  quest_tables_reset();
  skill_tables_reset();  // a new session's character has its own skills: the battle reset asks again
  message_slots_clear();
  msg_history_reset();
  chat_log_reset();
  battle_reset_units();
  guild_info_reset();
}
