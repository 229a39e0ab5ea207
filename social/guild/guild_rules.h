// The guild lists' rules: positions, the member list's order, adding and removing members and
// applicants, free position slots, the sorted directory and the notice's lines.
#pragma once
#include <cstddef>
#include <cstdint>

#include "social/guild/guild_state.h"

// A position change of a member (the player's own included); see the position dialog's rules.
void guild_set_member_position(uint32_t id, int32_t position);
// Officers (below 10) and online members first, each group in its order.
void guild_members_resort();
// Into the first empty row (a full list ignores it), then the re-sort.
void guild_member_add(const GUILD_MEMBER& member);
// The rows behind move up; a missing id changes nothing but the re-sort.
void guild_member_remove(uint32_t id);
// The online flag of the member and detail records of that id, then the re-sort.
void guild_member_set_online(uint32_t id, uint8_t online);

// First in the list, unless the id is already listed. False when skipped.
bool guild_applicant_add(const GUILD_APPLICANT& applicant);
// Removes the record with that id (only that one).
void guild_applicant_remove(uint32_t id);

// The first free slot of a rank from position: -1 without a detail list, 11 always, -3 when a
// single-holder slot (0, 1, 2, 5, 9) is held.
int32_t guild_position_find_free(int32_t position);

// Sorted insertion: key descending, id ascending, equal entries behind. False when the
// directory cannot grow.
bool guild_list_insert_sorted(GUILD_DIRECTORY& directory, const GUILD_LIST_ENTRY& entry);

// The card's time stamp in local time, "%d-%d %d:%d" (month from 1, day, hour, minute), or
// "----" when it cannot be converted.
const char* guild_card_time_text(uint32_t time, char* out, size_t size);

// The notice's "#e"/"#E" codes, and where the text after the n-th starts (0 with fewer).
int32_t guild_notice_count_lines(const char* notice);
int32_t guild_notice_line_start(const char* notice, int32_t n);
