// The replies that end a drag by moving items: the move result (0x70004) and the swap (0x70014).
// Detail copies travel with the items through the scratch detail.
#include <cstring>
#include <vector>

#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "items/handlers/items_handlers.h"

namespace {

// A slot code and the slot it now holds: the move and swap records.
struct PLACED_SLOT {
  uint32_t code;
  ITEM_SLOT slot;
};
constexpr size_t PLACED_SLOT_SIZE = 4 + ITEM_SLOT_SIZE;

std::vector<PLACED_SLOT> read_placed(plat::ByteReader r, int64_t count) {
  std::vector<PLACED_SLOT> out;
  for (int64_t i = 0; i < count; ++i) {
    PLACED_SLOT p;
    p.code = r.u32("code");
    p.slot = item_slot_read(r);
    out.push_back(p);
  }
  return out;
}

// The detail copy of the place the code names when it lies in that container, else null.
ITEM_BODY* detail_in(uint32_t code, ItemContainer container) {
  ITEM_PLACE p;
  if (!item_decode_code(code, &p) || p.container != container) return nullptr;
  return &item_place_detail(p);
}

// The second pass, on the reply's first record: a place emptied keeps its detail in the
// scratch; a place filled takes the detail the drag's target calls for.
void carry_details(const PLACED_SLOT& first) {
  ITEM_CONTAINERS& c = item_containers();
  const int32_t source = item_drag.source_kind;
  if (first.slot.id == -1) {
    static constexpr ItemContainer k_by_source[] = {ItemContainer::Equipped, ItemContainer::Bag, ItemContainer::Bank,
                                                    ItemContainer::Storage};
    if (source < DRAG_SOURCE_BAG || source > DRAG_SOURCE_STORAGE) return;
    if (const ITEM_BODY* d = detail_in(first.code, k_by_source[source])) {
      c.scratch.body = *d;
      c.scratch.code = first.code;
    }
    return;
  }
  if (source != DRAG_SOURCE_EQUIPPED && source != -1 && source != DRAG_SOURCE_BAG) return;
  const uint32_t id = static_cast<uint32_t>(first.slot.id);
  const int32_t gear_place = item_kind_to_slot(id);
  switch (item_drag.target_kind) {
    case DRAG_TARGET_BAG:
      if (ITEM_BODY* bag = detail_in(first.code, ItemContainer::Bag); bag && gear_place >= 0)
        *bag = c.equipped.details[gear_place];
      break;
    case DRAG_TARGET_EQUIP:
      if (ITEM_BODY* bag = detail_in(first.code, ItemContainer::Bag); bag && item_is_gear(id) && gear_place >= 0) {
        c.scratch.body = *bag;
        *bag = c.equipped.details[gear_place];
      }
      break;
    case DRAG_TARGET_BANK:
      if (ITEM_BODY* bank = detail_in(first.code, ItemContainer::Bank)) *bank = c.scratch.body;
      break;
    case DRAG_TARGET_STORAGE:
      if (ITEM_BODY* storage = detail_in(first.code, ItemContainer::Storage)) *storage = c.scratch.body;
      break;
    default: break;
  }
}

bool is_bank_or_storage(const ITEM_PLACE& p) {
  return p.container == ItemContainer::Bank || p.container == ItemContainer::Storage;
}

}  // namespace

void item_on_move(uint32_t, int32_t count, net_msg::Payload payload) {
  if (count == -1 || count == 0) {
    item_drag_end();
    return;
  }
  const std::vector<PLACED_SLOT> records = read_placed(payload.records(count, PLACED_SLOT_SIZE), count);
  for (const PLACED_SLOT& r : records) {
    ITEM_PLACE p;
    if (item_decode_code(r.code, &p)) item_place_store(p, r.slot);
  }
  carry_details(records.front());
  item_drag_end();
}

void item_on_swap(uint32_t, int32_t result, net_msg::Payload payload) {
  if (result != 2) {
    item_drag_end();
    return;
  }
  const std::vector<PLACED_SLOT> pair = read_placed(payload.records(2, PLACED_SLOT_SIZE), 2);
  ITEM_PLACE a, b;
  const bool a_ok = item_decode_code(pair[0].code, &a), b_ok = item_decode_code(pair[1].code, &b);
  if (a_ok) item_place_store(a, pair[0].slot);
  if (b_ok) item_place_store(b, pair[1].slot);
  if (a_ok && b_ok && a.container != ItemContainer::Equipped && b.container != ItemContainer::Equipped &&
      !(a.container == ItemContainer::Bank && b.container == ItemContainer::Storage) &&
      !(a.container == ItemContainer::Storage && b.container == ItemContainer::Bank)) {
    ITEM_BODY& da = item_place_detail(a);
    ITEM_BODY& db = item_place_detail(b);
    if (is_bank_or_storage(a) && b.container == ItemContainer::Bag && db.bytes[0] == 0) {
      db = da;  // an empty bag detail takes a copy; the first place keeps its own
    } else {
      std::swap(da, db);
    }
  }
  item_drag_end();
}
