/*
 * Holds the global guild state and the notice flag, plus the helpers that clear its parts.
 * reset_all is registered under "guild" and clears every part. Each cleared view returns to scroll
 * 0 with no selection (-1). The player's guild id and rank live in the player record, not in
 * guild.
 */
#include "social/guild/guild_state.h"

#include "base/state/player_state.h"
#include "core/reset/module_resets.h"

GUILD_STATE guild;
uint8_t guild_notice_flag = 0;

namespace {

// guild_list_insert_sorted reads step 0 as doubling, starting from capacity 1.
constexpr int32_t kDirectoryStep = 0;  // doubling

void clear_members() {
  // Clears all 300 rows, not only the first member_count.
  for (GUILD_MEMBER& m : guild.members) m = GUILD_MEMBER{};
  guild.member_count = 0;
  guild.member_view = {0, -1};
}

void clear_directory() {
  guild.directory.entries.clear();
  guild.directory.entries.shrink_to_fit();
  // With capacity 0 and the storage released, the next insert regrows from 1.
  guild.directory.capacity = 0;
  guild.directory.step = kDirectoryStep;
  guild.directory.total = 0;
  guild.directory.received = 0;
  guild.directory.view = {0, -1};
}

void reset_all() {
  guild_info_reset();
  clear_members();
  guild_applicants_free();
  guild_details_free();
  guild_paged_list_reset();
  guild_notice_flag = 0;
}

MODULE_RESET("guild", reset_all);

// Indexed by position, with 13 titles for 0..12. Position 10 has an empty title, and 12
// (GUILD_POSITION_NONE) is "Soldier".
constexpr const char* kTitles[] = {"Leader", "Commander", "General", "Senior", "Senior",  "Senior", "Knight",
                                   "Knight", "Knight",    "Knight",  "",       "Warrior", "Soldier"};
constexpr const char* kRaces[] = {"Human", "Centaur", "Mage", "Borg"};

}  // namespace

void guild_info_reset() {
  guild.info = GUILD_INFO{};
  guild.info_valid = 0;
  // Resetting the info also clears the card.
  guild.card = GUILD_CARD{};
  guild.card_shown = 0;
}

void guild_members_reset() { clear_members(); }

void guild_applicants_free() {
  guild.applicants.clear();
  guild.applicants.shrink_to_fit();
  guild.applicant_view = {0, -1};
}

void guild_paged_list_reset() {
  guild.message[0] = '\0';
  clear_directory();
}

void guild_details_free() {
  guild.details.clear();
  guild.details.shrink_to_fit();
  guild.details_present = false;
  guild.detail_view = {0, -1};
}

int32_t guild_get_applicant_count() { return static_cast<int32_t>(guild.applicants.size()); }

// The details and the directory are left as they are.
void guild_drop_all() {
  clear_members();
  guild_applicants_free();
  player_record_set_u32(PLAYER_AT_GUILD_ID, 0);
  player_record_set_u32(PLAYER_AT_GUILD_RANK, 0);
  guild.info_valid = 0;
  guild.card_shown = 0;
}

uint32_t guild_player_guild_id() { return player_record_u32(PLAYER_AT_GUILD_ID); }
int32_t guild_player_position() { return static_cast<int32_t>(player_record_u32(PLAYER_AT_GUILD_RANK)); }
void guild_set_player_position(int32_t position) {
  player_record_set_u32(PLAYER_AT_GUILD_RANK, static_cast<uint32_t>(position));
}

const char* guild_position_title(int32_t position) {
  return position >= 0 && position < static_cast<int32_t>(std::size(kTitles)) ? kTitles[position] : "";
}
const char* guild_race_name(int32_t race) {
  return race >= 0 && race < static_cast<int32_t>(std::size(kRaces)) ? kRaces[race] : "";
}
