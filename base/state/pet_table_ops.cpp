// Lookup and maintenance of the pet table.
#include <span>
#include <utility>

#include "base/base_hooks.h"
#include "base/state/pet_table.h"
#include "base/windows/message_box.h"

int32_t pet_index_by_id(uint32_t id) {
  // Id 0 marks an empty slot, so without this check a lookup of 0 would return the first empty
  // slot.
  if (id == 0) return -1;
  for (int32_t i = 0; i < PET_COUNT; ++i)
    if (pet_table[i].id == id) return i;
  return -1;
}

void pet_block_set(PET_RECORD& record, const uint32_t (&words)[PET_BLOCK_WORDS]) {
  plat::ByteWriter w;
  for (uint32_t word : words) w.u32(word);
  plat::ByteReader r(w.data());
  // Field spec 6 is "free points" at 68. The 18 words are written out as 72 bytes and read back
  // through the block's fields, so they fill 68..139 as the block walk orders them.
  constexpr size_t kFirstBlockField = 6;
  plat::readFields(r, std::span(PET_RECORD_FIELDS).subspan(kFirstBlockField), record, PET_BLOCK_WALK);
}

void pet_slots_rebuild() {
  uint32_t count = 0;
  for (const PET_RECORD& p : pet_table)
    if (p.id != 0) ++count;
  pet_state.count = count;
  pet_state.active_index = PET_NO_INDEX;
  // Only slots 0..count-1 are searched. These are the filled slots while the pets stand first with
  // no gaps, as pet_record_remove leaves them.
  for (uint32_t i = 0; i < count; ++i) {
    if (pet_table[i].id == pet_state.active_id) {
      pet_state.active_index = static_cast<uint16_t>(i);
      break;
    }
  }
}

int32_t pet_record_store(const PET_RECORD& record) {
  for (int32_t i = 0; i < PET_COUNT; ++i) {
    if (pet_table[i].id != 0) continue;
    pet_table[i] = record;
    // A new pet never inherits the following flag of a pet that held the slot before.
    pet_state.following[i] = 0;
    pet_slots_rebuild();
    return i;
  }
  return -1;
}

int32_t pet_record_add(const PET_RECORD& record) {
  const int32_t slot = pet_record_store(record);
  if (slot < 0) show_message_box("BAOBAO STACK OVERFLOW !!!", 1);
  return slot;
}

namespace {

// The record, detail entry and following flag move together, so each slot's three parts stay one
// pet's.
void swap_slots(int32_t a, int32_t b) {
  std::swap(pet_table[a], pet_table[b]);
  std::swap(pet_state.details[a], pet_state.details[b]);
  std::swap(pet_state.following[a], pet_state.following[b]);
}

}  // namespace

void pet_record_remove(uint32_t id) {
  const int32_t slot = pet_index_by_id(id);
  if (slot < 0) return;
  // The emptied slot keeps nothing of the pet that left.
  pet_table[slot] = PET_RECORD{};
  pet_state.details[slot] = PET_DETAIL{};
  pet_state.following[slot] = 0;

  // Drops the emptied slot from the interface's list and shifts the later entries forward by one.
  // Only the first matching entry is removed.
  for (int32_t i = 0; i < pet_slot_list.count && i < PET_COUNT; ++i) {
    if (pet_slot_list.slots[i] != slot) continue;
    for (int32_t j = i; j + 1 < pet_slot_list.count && j + 1 < PET_COUNT; ++j)
      pet_slot_list.slots[j] = pet_slot_list.slots[j + 1];
    --pet_slot_list.count;
    break;
  }

  // Each empty slot moves one place back per pass until the pets stand first, in their order.
  for (int32_t pass = 0; pass < PET_COUNT; ++pass) {
    // For example, with A, empty, B, C, one pass swaps twice and gives A, B, C, empty; fourteen
    // passes are enough to move every gap to the end.
    for (int32_t i = 0; i + 1 < PET_COUNT; ++i)
      if (pet_table[i].id == 0 && pet_table[i + 1].id != 0) swap_slots(i, i + 1);
  }

  // The shown pet's media goes to the hook, when one is set, before the index is forgotten, since
  // the shown slot may now hold another pet.
  if (pet_shown_media >= 0 && base_hooks.media_release_unless_shown)
    base_hooks.media_release_unless_shown(pet_shown_media);
  pet_shown_media = -1;
  pet_current_index = -1;
  // Recounts the pets and finds the active index again after the move; an active pet that was
  // removed leaves PET_NO_INDEX.
  pet_slots_rebuild();
}
