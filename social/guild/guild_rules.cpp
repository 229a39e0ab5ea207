/*
 * Rules for the shared guild state. The 300-row member table holds rows with id 0 as empty and is
 * re-sorted after every change. Applicants are unique by id and newest first. Position changes go
 * to the detail records, the player record, the member row and info.name3. The file also holds the
 * directory's sorted insertion, the scanning of "#e" codes in the notice, and the card's time
 * text.
 */
#include "social/guild/guild_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/common/text_field.h"
#include "social/windows/guild_windows.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr int32_t kOfficerBelow = 10;
constexpr int32_t kWarrior = 11;

// Scans all 300 rows, not only member_count. Id 0 never matches because it marks empty rows.
GUILD_MEMBER* find_member(uint32_t id) {
  for (int32_t i = 0; i < GUILD_MEMBER_MAX; ++i) {
    if (guild.members[i].id == id && id != 0) return &guild.members[i];
  }
  return nullptr;
}

// Ranks with a single holder, for which guild_position_find_free reports -3 instead of trying the
// next rank.
bool single_holder(int32_t position) {
  return position == 0 || position == 1 || position == 2 || position == 5 || position == 9;
}

}  // namespace

void guild_members_resort() {
  // The clamp keeps a bad member_count from running the range past the array.
  GUILD_MEMBER* end = guild.members + std::clamp(guild.member_count, 0, GUILD_MEMBER_MAX);
  // Officers and online members move to the front, and both groups keep their order. For example,
  // [offline 11, online 12, offline 3] becomes [online 12, offline 3, offline 11].
  std::stable_partition(guild.members, end,
                        [](const GUILD_MEMBER& m) { return m.position < kOfficerBelow || m.online != 0; });
}

void guild_set_member_position(uint32_t id, int32_t position) {
  if (position == 0) {
    if (guild.details_present) {
      guild_position_dialog_close();
      guild_set_player_position(GUILD_POSITION_NONE);
      guild_details_free();
      for (GUILD_MEMBER& m : guild.members) {
        if (m.id != 0 && m.position == 0) {
          m.position = GUILD_POSITION_NONE;
          break;
        }
      }
    }
  } else {
    // Every detail record with this id is updated, duplicates included.
    for (GUILD_MEMBER_DETAIL& d : guild.details) {
      if (d.id == id) d.position = static_cast<uint8_t>(position);
    }
  }
  if (id == scene_player_id) guild_set_player_position(position);
  if (GUILD_MEMBER* m = find_member(id)) {
    m->position = static_cast<uint8_t>(position);
    text_field_set(guild.info.name3, text_field_view(m->name));
  }
}

void guild_member_add(const GUILD_MEMBER& member) {
  // A full table adds nothing and leaves the count unchanged. There is no duplicate check, so an
  // id already listed gets a second row.
  for (GUILD_MEMBER& row : guild.members) {
    if (row.id == 0) {
      row = member;
      text_field_terminate(row.name);
      ++guild.member_count;
      break;
    }
  }
  guild_members_resort();
}

void guild_member_remove(uint32_t id) {
  const int32_t count = std::clamp(guild.member_count, 0, GUILD_MEMBER_MAX);
  for (int32_t i = 0; i < count; ++i) {
    // Only the first matching row is removed, and id 0 is never removed.
    if (guild.members[i].id != id || id == 0) continue;
    // Example: with count 5, removing row 1 moves rows 2..4 up to 1..3, and the next line clears
    // row 4.
    std::move(guild.members + i + 1, guild.members + count, guild.members + i);
    guild.members[count - 1] = GUILD_MEMBER{};
    --guild.member_count;
    break;
  }
  guild_members_resort();
}

void guild_member_set_online(uint32_t id, uint8_t online) {
  if (GUILD_MEMBER* m = find_member(id)) m->online = online;
  // The details are updated even when the member table has no row for this id.
  for (GUILD_MEMBER_DETAIL& d : guild.details) {
    if (d.id == id) d.online = online;
  }
  guild_members_resort();
}

bool guild_applicant_add(const GUILD_APPLICANT& applicant) {
  for (const GUILD_APPLICANT& a : guild.applicants) {
    if (a.id == applicant.id) return false;
  }
  GUILD_APPLICANT kept = applicant;
  text_field_terminate(kept.name);
  // New applicants go to the front, so the list runs newest first.
  guild.applicants.insert(guild.applicants.begin(), kept);
  return true;
}

void guild_applicant_remove(uint32_t id) {
  auto& list = guild.applicants;
  const auto it = std::find_if(list.begin(), list.end(), [id](const GUILD_APPLICANT& a) { return a.id == id; });
  if (it == list.end()) return;
  list.erase(it);
  // Emptying the list also releases its storage and resets applicant_view.
  if (list.empty()) guild_applicants_free();
}

int32_t guild_position_find_free(int32_t position) {
  if (!guild.details_present) return -1;
  // Warrior is returned without checking the details at all.
  if (position == kWarrior) return kWarrior;
  for (;;) {
    const bool held = std::any_of(guild.details.begin(), guild.details.end(),
                                  [position](const GUILD_MEMBER_DETAIL& d) { return d.position == position; });
    if (!held) return position;
    if (single_holder(position)) return GUILD_POSITION_TAKEN;
    // Example: start at 6 with 6 and 7 held gives 8. A run that reaches a held 9 returns -3
    // instead.
    ++position;
  }
}

bool guild_list_insert_sorted(GUILD_DIRECTORY& directory, const GUILD_LIST_ENTRY& entry) {
  auto& list = directory.entries;
  // This capacity is the directory's own count, not the vector's. With step 0 it grows 0 → 1 → 2 →
  // 4. The growth is computed in int64_t, so a result past INT32_MAX refuses the insert.
  if (static_cast<int64_t>(list.size()) >= directory.capacity) {
    if (directory.step == -1) return false;
    const int64_t grown = directory.step > 0 ? int64_t{directory.capacity} + directory.step
                                             : (directory.capacity > 0 ? int64_t{directory.capacity} * 2 : 1);
    if (grown > INT32_MAX) return false;
    directory.capacity = static_cast<int32_t>(grown);
    list.reserve(static_cast<size_t>(directory.capacity));
  }
  // Behind every entry that sorts before it or equal to it.
  const auto at = std::upper_bound(list.begin(), list.end(), entry,
                                   [](const GUILD_LIST_ENTRY& a, const GUILD_LIST_ENTRY& b) {
                                     // upper_bound places the new entry after equal ones.
                                     // Inserting (key 5, id 3) into [(9, 1), (5, 3)] appends it at
                                     // the end.
                                     return a.key != b.key ? a.key > b.key : a.id < b.id;
                                   });
  list.insert(at, entry);
  return true;
}

int32_t guild_notice_count_lines(const char* notice) {
  int32_t n = 0;
  // The i + 1 bound keeps notice[i + 1] inside the 256-byte field. Skipping the letter makes
  // "#e#e" count 2.
  for (size_t i = 0; notice[i] != '\0' && i + 1 < GUILD_NOTICE_SIZE; ++i) {
    if (notice[i] == '#' && (notice[i + 1] == 'e' || notice[i + 1] == 'E')) {
      ++n;
      ++i;
    }
  }
  return n;
}

int32_t guild_notice_line_start(const char* notice, int32_t n) {
  if (n <= 0) return 0;
  int32_t seen = 0;
  for (size_t i = 0; notice[i] != '\0' && i + 1 < GUILD_NOTICE_SIZE; ++i) {
    if (notice[i] == '#' && (notice[i + 1] == 'e' || notice[i + 1] == 'E')) {
      // Returns the offset just past the code. For "ab#ecd" with n = 1, that is 4, where "cd"
      // starts.
      if (++seen == n) return static_cast<int32_t>(i + 2);
      ++i;
    }
  }
  return 0;
}

const char* guild_card_time_text(uint32_t time, char* out, size_t size) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  if (!localtime_r(&t, &local)) {
    std::snprintf(out, size, "----");
  } else {
    // No zero padding, so March 7 at 09:05 shows as "3-7 9:5".
    std::snprintf(out, size, "%d-%d %d:%d", local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
  }
  return out;
}
