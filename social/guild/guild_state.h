// The client's mirror of the player's guild: the info block, the member, applicant and detail
// lists, the card, the directory and the message of the guild picked in it.
#pragma once
#include <cstdint>
#include <vector>

#include "social/guild/guild_info.h"
#include "social/guild/guild_lists.h"
#include "social/guild/guild_records.h"

constexpr int32_t GUILD_MEMBER_MAX = 300;
constexpr size_t GUILD_MESSAGE_SIZE = 256;
constexpr int32_t GUILD_POSITION_NONE = 12;   // a new or deposed member
constexpr int32_t GUILD_POSITION_TAKEN = -3;  // a single-holder rank already held

// A list's view: the first row shown and the selected row (-1 none).
struct GUILD_VIEW {
  int32_t scroll;
  int32_t selected;
};

struct GUILD_DIRECTORY {
  std::vector<GUILD_LIST_ENTRY> entries;
  int32_t capacity;
  int32_t step;   // growth; 0 doubles (from 1), -1 never grows
  int32_t total;  // entries the server announced (at most 65,535)
  int32_t received;
  GUILD_VIEW view;
};

struct GUILD_STATE {
  GUILD_INFO info;
  uint8_t info_valid;
  GUILD_MEMBER members[GUILD_MEMBER_MAX];
  int32_t member_count;
  GUILD_VIEW member_view;
  std::vector<GUILD_APPLICANT> applicants;
  GUILD_VIEW applicant_view;
  std::vector<GUILD_MEMBER_DETAIL> details;
  bool details_present;  // a detail list was received and not freed
  GUILD_VIEW detail_view;
  GUILD_CARD card;
  uint8_t card_shown;
  char message[GUILD_MESSAGE_SIZE];
  GUILD_DIRECTORY directory;
};
extern GUILD_STATE guild;

// 1 while the guild has news for the player.
extern uint8_t guild_notice_flag;

// The applicants kept (0 once the list is freed).
int32_t guild_get_applicant_count();
// The member list's, applicants', player's guild fields, info and card: all dropped (leaving,
// removal, disbanding).
void guild_drop_all();
// Frees the detail list.
void guild_details_free();

// The player's guild id and position in the player record.
uint32_t guild_player_guild_id();
int32_t guild_player_position();
void guild_set_player_position(int32_t position);

// Titles by position (0..12) and race names (0..3); "" outside.
const char* guild_position_title(int32_t position);
const char* guild_race_name(int32_t race);
