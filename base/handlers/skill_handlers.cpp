// The player's and the shown pet's skills, and the stats points.
#include <string>
#include <vector>

#include "base/common/screen_state.h"
#include "base/handlers/client_handlers.h"
#include "base/state/player_state.h"
#include "base/state/skill_tables.h"

namespace {

// count words from the payload, at most max of them kept.
std::vector<uint32_t> skill_words(net_msg::Payload payload, int32_t count, int32_t max) {
  // records(count, 4) checks the payload for count words, but only min(count, max) are read; e.g.
  // count 40 and max 32 reads 32.
  plat::ByteReader r = payload.records(count, 4);
  std::vector<uint32_t> words(static_cast<size_t>(count < max ? count : max));
  for (uint32_t& w : words) w = r.u32("skill");
  return words;
}

// Rank 8 does not fit the status byte's three bits: it is held at 7.
void store_rank() {
  // The reputation bits are kept and the rank goes in at PLAYER_STATUS_RANK_SHIFT; e.g. rank 9 is
  // stored as 7.
  int32_t rank = player_skill_rank();
  if (rank > 7) rank = 7;
  player_state.status = static_cast<uint8_t>((player_state.status & PLAYER_STATUS_REPUTATION_MASK) |
                                             (rank << PLAYER_STATUS_RANK_SHIFT));
}

}  // namespace

// Only the first words.size() player entries are overwritten and the rest keep their old words;
// the rank is then recomputed from the table.
void skill_on_list(uint32_t, int32_t count, net_msg::Payload payload) {
  const std::vector<uint32_t> words = skill_words(payload, count, PLAYER_SKILLS);
  for (size_t i = 0; i < words.size(); ++i) skill_tables.player[i] = words[i];
  store_rank();
  skill_tables.player_changed = 1;
}

void skill_on_one(uint32_t, int32_t index, net_msg::Payload payload) {
  const uint32_t word = payload.u32(0);
  // An index outside 0 to PLAYER_SKILLS-1 is ignored.
  if (index < 0 || index >= PLAYER_SKILLS) return;
  skill_tables.player[index] = word;
  skill_tables.player_changed = 1;
}

void pet_skill_on_list(uint32_t, int32_t count, net_msg::Payload payload) {
  const std::vector<uint32_t> words = skill_words(payload, count, PET_SKILLS);
  // Unlike the player list, the pet table is cleared to SKILL_NONE first, so entries past the new
  // count end empty.
  for (uint16_t& id : skill_tables.pet) id = SKILL_NONE;
  for (size_t i = 0; i < words.size(); ++i) skill_tables.pet[i] = static_cast<uint16_t>(words[i]);
  skill_tables.pet_changed = 1;
}

// Stores a 16-bit id at the index and leaves pet_changed as it is.
void pet_skill_on_one(uint32_t, int32_t index, net_msg::Payload payload) {
  const uint16_t id = payload.u16(0);
  if (index < 0 || index >= PET_SKILLS) return;
  skill_tables.pet[index] = id;
}

// Replaces every player word that has the incoming skill id, and posts a level notice for each one
// whose level rose; a SKILL_NONE id changes nothing.
void skill_on_level(uint32_t, int32_t, net_msg::Payload payload) {
  const uint32_t word = payload.u32(0);
  const uint16_t id = skill_word_id(word);
  if (id == SKILL_NONE) return;
  for (uint32_t& w : skill_tables.player) {
    if (skill_word_id(w) != id) continue;
    const bool rose = skill_word_level(word) > skill_word_level(w);
    w = word;
    if (!rose) continue;
    notice_linef("~C2%s hit level~C4%d~C2 ~C0", skill_name(id).c_str(), skill_word_level(word));
  }
}

// Stores the new value; a notice follows only when the old value was non-zero, as a gain or a
// deduction of the 32-bit difference; e.g. 5 to 12 reports 7 obtained.
void stats_points_on_change(uint32_t, int32_t value, net_msg::Payload) {
  const int32_t old = static_cast<int32_t>(player_state.stats_points);
  player_state.stats_points = static_cast<uint32_t>(value);
  // The first value after 0 is taken without a notice.
  if (old == 0) return;
  // The difference in 32 bits, as the server's words wrap.
  const auto diff = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
  };
  if (value >= old) {
    notice_linef("~C2 obtained ~C4%d~C2 stats points~C0", diff(value, old));
  } else {
    notice_linef("~C2 was deducted by ~C4%d~C2 stats points~C0", diff(old, value));
  }
}
