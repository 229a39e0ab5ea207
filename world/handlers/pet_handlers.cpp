// The player's pets: the list, single pets arriving and leaving, their values, details and
// followers, and the restores that name a pet.
#include <cstring>
#include <string>
#include <vector>

#include "base/base_hooks.h"
#include "base/common/screen_state.h"
#include "base/common/text_field.h"
#include "base/game/frame_input.h"
#include "base/handlers/handler_words.h"
#include "base/requests/requests.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/windows/game_edit.h"
#include "base/windows/message_box.h"
#include "world/handlers/own_char_flags.h"
#include "world/handlers/world_handlers.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_services.h"

namespace {

// pet_on_new accepts only a payload of exactly this size.
constexpr int32_t kNewPetSize = PET_RECORD_SIZE + PET_DETAIL_WORDS * 4;  // 200

// The name field is terminated after the fields are read, so later copies of the name stay within
// the field.
PET_RECORD read_pet(plat::ByteReader& r) {
  PET_RECORD p{};
  plat::readFields(r, PET_RECORD_FIELDS, p, PET_RECORD_WALK);
  text_field_terminate(p.name);
  return p;
}

// Every detail read from a payload is marked valid, and its words are read in order.
PET_DETAIL read_detail(plat::ByteReader& r) {
  PET_DETAIL d{};
  d.valid = 1;
  for (uint32_t& w : d.details) w = r.u32("detail");
  return d;
}

// The shown pet follows the active one when that is a valid slot.
void show_active_pet() {
  if (pet_state.active_index < PET_COUNT) pet_current_index = pet_state.active_index;
}

// The pet a restore or value message without a pet id means: the active one, or -1.
int32_t active_slot() {
  // Returns -1 when the active index is out of range or when the slot it points to is empty (id
  // 0).
  return pet_state.active_index < PET_COUNT && pet_table[pet_state.active_index].id != 0
             ? static_cast<int32_t>(pet_state.active_index)
             : -1;
}

// 0xd0003 and 0xd0004: the value at 36 or 44 (values[2] or values[4]).
void restore_pet(int32_t value_index, int32_t value, net_msg::Payload payload) {
  // An empty payload means the active pet; otherwise the first word is a pet id. With no matching
  // pet nothing changes and no flag is set.
  int32_t slot = -1;
  if (payload.empty()) {
    slot = active_slot();
  } else {
    slot = pet_index_by_id(payload.u32(0));
  }
  if (slot < 0) return;
  pet_table[slot].values[value_index] = value;
  own_char_flags_set(SCENE_FLAG_RESTORED);
}

}  // namespace

// Every record is parsed before the table is touched. The table, the details and the follow state
// are then wiped and rebuilt from the list. Details are requested again only for a non-empty list,
// since they were just cleared.
void pet_on_list(uint32_t, int32_t count, net_msg::Payload payload) {
  plat::ByteReader r = payload.records(count, PET_RECORD_SIZE);
  std::vector<PET_RECORD> pets(static_cast<size_t>(count));
  for (PET_RECORD& p : pets) p = read_pet(r);

  for (PET_RECORD& p : pet_table) p = PET_RECORD{};
  for (PET_DETAIL& d : pet_state.details) d = PET_DETAIL{};
  std::memset(pet_state.following, 0, sizeof pet_state.following);
  pet_state.some_follows = 0;
  // loaded stays 0 while the records are stored and becomes 1 once the list is complete.
  pet_state.loaded = 0;
  pet_state.count = 0;
  bool overflow = false;
  for (const PET_RECORD& p : pets)
    if (pet_record_store(p) < 0) overflow = true;
  pet_state.loaded = 1;
  pet_slots_rebuild();
  show_active_pet();
  if (count > 0) req_pet_details();
  // One box for the whole list: the records that fit are kept.
  if (overflow) show_message_box("BAOBAO STACK OVERFLOW !!!", 1);
}

// The first payload word is the pet id. Status 0 takes the name from the edit box into the pet and
// its scene character. Status -1 puts the stored name back into the edit box. Any other status
// changes nothing.
void pet_on_rename(uint32_t, int32_t status, net_msg::Payload payload) {
  const uint32_t id = payload.u32(0);
  const int32_t slot = pet_index_by_id(id);
  if (slot < 0) return;
  if (status == 0) {
    char name[PET_NAME_SIZE];
    pet_name_edit.get_text(name, sizeof name);
    text_field_set(pet_table[slot].name, name);
    scene_set_char_name(id, name);
  } else if (status == -1) {
    // strnlen bounds the copy because the stored name may fill the whole field without a NUL.
    const std::string name(pet_table[slot].name, strnlen(pet_table[slot].name, PET_NAME_SIZE));
    pet_name_edit.clear_text();
    pet_name_edit.insert_text(name.c_str());
  }
}

// The call argument is the pet id. On success the server's values replace the pet's values and the
// pending points are added. On failure the pending points are subtracted. For example, a pending
// +3 on an attribute becomes +3 or -3.
void pet_on_points_allocated(uint32_t, int32_t pet_id, net_msg::Payload payload) {
  const int32_t slot = pet_index_by_id(static_cast<uint32_t>(pet_id));
  const bool ok = payload.size() == PET_VALUE_COUNT * 4 && slot >= 0;
  if (ok) {
    const auto words = payload_words<PET_VALUE_COUNT>(payload);
    for (int32_t i = 0; i < PET_VALUE_COUNT; ++i) pet_table[slot].values[i] = static_cast<int32_t>(words[i]);
  }
  if (slot >= 0) {
    // Added (or taken back) in the fields' widths, wrapping: a server's value near the limit
    // cannot overflow.
    PET_RECORD& p = pet_table[slot];
    // Step 0 applies to free_points and steps 1 to PET_ATTRIBUTES apply to the attributes. The
    // uint32 cast makes the negation wrap in the same way as the sums.
    const auto step = [&](int32_t i) {
      const int32_t v = point_allocation_value(pet_state.pending[slot], i);
      return static_cast<uint32_t>(ok ? v : -v);
    };
    p.free_points = static_cast<int32_t>(static_cast<uint32_t>(p.free_points) + step(0));
    for (int32_t k = 0; k < PET_ATTRIBUTES; ++k)
      p.attributes[k] = static_cast<int16_t>(static_cast<uint16_t>(p.attributes[k]) + step(k + 1));
  }
  // The error is shown even when the pet id is unknown; in that case no pending points are
  // cleared.
  if (!ok) show_system_message("Points calculation error! Please reallocate!", 0);
  player_state.stat_refresh = 1;
  if (slot >= 0) std::memset(pet_state.pending[slot], 0, sizeof pet_state.pending[slot]);
}

// The payload is the block words followed by the value words; an empty payload or an unknown pet
// is ignored. The low seven bits of level_bits are replaced and the upper bits are kept. The
// notice prints values[0] after the update.
void pet_on_level(uint32_t, int32_t pet_id, net_msg::Payload payload) {
  if (payload.empty()) return;
  const auto words = payload_words<PET_BLOCK_WORDS + PET_VALUE_COUNT>(payload);
  const int32_t slot = pet_index_by_id(static_cast<uint32_t>(pet_id));
  if (slot < 0) return;
  PET_RECORD& p = pet_table[slot];
  uint32_t block[PET_BLOCK_WORDS];
  for (int32_t i = 0; i < PET_BLOCK_WORDS; ++i) block[i] = words[i];
  pet_block_set(p, block);
  for (int32_t i = 0; i < PET_VALUE_COUNT; ++i) p.values[i] = static_cast<int32_t>(words[PET_BLOCK_WORDS + i]);
  p.level_bits = static_cast<uint16_t>((p.level_bits & ~0x7Fu) | 100u);
  notice_linef("~C2\xA1\xAFs pet hit level ~C4%d~C2 ~C0", p.values[0]);
}

// Values 7 to 9 are overwritten. A notice appears only for a strict gain; a loss updates the
// values silently.
void pet_on_exp(uint32_t, int32_t pet_id, net_msg::Payload payload) {
  const auto words = payload_words<3>(payload);
  const int32_t slot = pet_index_by_id(static_cast<uint32_t>(pet_id));
  if (slot < 0) return;
  const uint32_t old = static_cast<uint32_t>(pet_table[slot].values[7]);
  for (int32_t i = 0; i < 3; ++i) pet_table[slot].values[7 + i] = static_cast<int32_t>(words[i]);
  if (words[0] > old) notice_linef("~C2\xA1\xAFs pet obtained ~C4%d~C2 Exp~C0", static_cast<int32_t>(words[0] - old));
}

// The call argument is the owner id, and -1 means failure. For another player's follower the
// parsed record is added as it came, and the follow flag is set only when the pet is in the table.
// For the own pet the record is rebuilt from the pet table, keeping only byte_26 from the server.
void pet_on_follow(uint32_t, int32_t owner, net_msg::Payload payload) {
  if (owner == -1) {
    show_system_message("Pet\xA1\xAFs following error", 0);
    return;
  }
  plat::ByteReader r = payload.reader();
  PET_FOLLOW_RECORD rec{};
  plat::readFields(r, PET_FOLLOW_RECORD_FIELDS, rec, PET_FOLLOW_RECORD_WALK);
  const int32_t slot = pet_index_by_id(rec.pet_id);
  if (static_cast<uint32_t>(owner) != frame_input.own_char_id) {
    if (slot >= 0) pet_state.following[slot] = 1;
    scene_add_pet_follower(rec);
    return;
  }
  if (slot < 0) return;
  pet_state.following[slot] = 1;
  pet_state.some_follows = 1;
  const PET_RECORD& p = pet_table[slot];
  PET_FOLLOW_RECORD own{};
  own.pet_id = rec.pet_id;
  own.owner_id = frame_input.own_char_id;
  own.look = static_cast<uint16_t>(p.look);
  own.byte_10 = p.pet_class;
  std::memcpy(own.name, p.name, PET_FOLLOW_NAME_SIZE);
  own.byte_26 = rec.byte_26;
  scene_add_pet_follower(own);
}

// The scene character is removed even when the pet id is not in the table.
void pet_on_unfollow(uint32_t, int32_t pet_id, net_msg::Payload) {
  const int32_t slot = pet_index_by_id(static_cast<uint32_t>(pet_id));
  if (slot >= 0) {
    pet_state.following[slot] = 0;
    pet_state.some_follows = 0;
  }
  scene_remove_char(static_cast<uint32_t>(pet_id));
}

// Id 0 is ignored. The rebuild runs before show_active_pet, which reads active_index.
void pet_on_active(uint32_t, int32_t pet_id, net_msg::Payload) {
  if (pet_id == 0) return;
  pet_state.active_id = static_cast<uint32_t>(pet_id);
  pet_slots_rebuild();
  show_active_pet();
}

// Only the currently active id clears the active pet; any other id is ignored.
void pet_on_inactive(uint32_t, int32_t pet_id, net_msg::Payload) {
  if (static_cast<uint32_t>(pet_id) != pet_state.active_id) return;
  pet_state.active_index = PET_NO_INDEX;
  pet_state.active_id = 0;
}

// Any result other than 1, or any other size, shows the carry-limit message. When pet_record_add
// finds no slot, the detail is dropped, but loaded is still set and event 15 is still raised.
void pet_on_new(uint32_t, int32_t result, net_msg::Payload payload) {
  if (result != 1 || payload.size() != kNewPetSize) {
    show_system_message("Pet carry exceeds the upper limit!", 0);
    return;
  }
  plat::ByteReader r = payload.reader();
  const PET_RECORD pet = read_pet(r);
  const PET_DETAIL detail = read_detail(r);
  const int32_t slot = pet_record_add(pet);
  pet_state.loaded = 1;
  if (slot >= 0) pet_state.details[slot] = detail;
  if (base_hooks.macro_event_raise) base_hooks.macro_event_raise(15, 1);
}

void pet_on_removed(uint32_t, int32_t status, net_msg::Payload payload) {
  const uint32_t id = payload.u32(0);
  if (status == 0) pet_record_remove(id);
}

// A detail for an unknown pet id is read and then dropped.
void pet_on_details(uint32_t, int32_t pet_id, net_msg::Payload payload) {
  plat::ByteReader r = payload.reader();
  const PET_DETAIL detail = read_detail(r);
  const int32_t slot = pet_index_by_id(static_cast<uint32_t>(pet_id));
  if (slot >= 0) pet_state.details[slot] = detail;
}

void pet_on_block(uint32_t, int32_t pet_id, net_msg::Payload payload) {
  const auto words = payload_words<PET_BLOCK_WORDS>(payload);
  const int32_t slot = pet_index_by_id(static_cast<uint32_t>(pet_id));
  // The words are read before this check, but nothing is stored unless the pet is known and the
  // size is exact.
  if (slot < 0 || payload.size() != PET_BLOCK_WORDS * 4) return;
  uint32_t block[PET_BLOCK_WORDS];
  for (int32_t i = 0; i < PET_BLOCK_WORDS; ++i) block[i] = words[i];
  pet_block_set(pet_table[slot], block);
}

void pet_on_values(uint32_t, int32_t pet_id, net_msg::Payload payload) {
  const auto words = payload_words<PET_VALUE_COUNT>(payload);
  const int32_t slot = pet_index_by_id(static_cast<uint32_t>(pet_id));
  if (slot < 0) return;
  for (int32_t i = 0; i < PET_VALUE_COUNT; ++i) pet_table[slot].values[i] = static_cast<int32_t>(words[i]);
}

void pet_on_level_bits(uint32_t, int32_t pet_id, net_msg::Payload payload) {
  const uint8_t bits = payload.u8(0);
  const int32_t slot = pet_index_by_id(static_cast<uint32_t>(pet_id));
  if (slot < 0) return;
  uint16_t& level = pet_table[slot].level_bits;
  // Only the low seven bits of the payload's first byte are taken; the pet's upper bits are kept.
  level = static_cast<uint16_t>((level & ~0x7Fu) | (bits & 0x7Fu));
}

void pet_on_all_details(uint32_t, int32_t count, net_msg::Payload payload) {
  // The whole message is dropped unless its count equals the current pet count. Entries are stored
  // by index, up to PET_COUNT of them.
  if (count < 0 || static_cast<uint32_t>(count) != pet_state.count) return;
  plat::ByteReader r = payload.records(count, PET_DETAIL_WORDS * 4);
  std::vector<PET_DETAIL> details(static_cast<size_t>(count));
  for (PET_DETAIL& d : details) d = read_detail(r);
  for (size_t i = 0; i < details.size() && i < PET_COUNT; ++i) pet_state.details[i] = details[i];
}

void restore_on_pet_hp(uint32_t, int32_t value, net_msg::Payload payload) { restore_pet(2, value, payload); }

void restore_on_pet_mp(uint32_t, int32_t value, net_msg::Payload payload) { restore_pet(4, value, payload); }

// Always the active pet: the payload's low 24 bits replace the word's low 24 bits, and its top
// byte is kept.
void pet_on_value24(uint32_t, int32_t, net_msg::Payload payload) {
  const uint32_t value = payload.u32(0);
  const int32_t slot = active_slot();
  if (slot < 0) return;
  uint32_t& word = pet_table[slot].value;
  word = (word & 0xFF000000u) | (value & 0x00FFFFFFu);
}
