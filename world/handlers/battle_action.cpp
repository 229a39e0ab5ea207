// Message 0xc0006: one battle action. The head, the unit records and the 12-byte records are
// followed by a tail whose layout depends on the action's kind. Every count is checked against
// the payload and against the list it fills before anything changes.
#include <vector>

#include "base/common/text_field.h"
#include "base/windows/message_box.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_records.h"
#include "world/battle/battle_state.h"
#include "world/handlers/battle_unit_bytes.h"
#include "world/handlers/world_handlers.h"

namespace {

constexpr size_t kHeadSize = BATTLE_ACTION_HEAD_WORDS * 4;

void check_capacity(int64_t count, size_t at) {
  if (count > BATTLE_LIST_SIZE)
    throw plat::MalformedInput("list count", at, static_cast<size_t>(count), BATTLE_LIST_SIZE);
}

// count hits {damage, shown value, counter damage}.
void read_hits(plat::ByteReader& r, int32_t count, BATTLE_ACTION_DATA& data) {
  check_capacity(count, r.offset());
  plat::ByteReader records = r.records(static_cast<uint64_t>(count), BATTLE_ACTION_HIT_SIZE, "hits");
  for (int32_t i = 0; i < count; ++i) {
    data.hits[i].damage = records.i32("damage");
    data.hits[i].shown = records.i32("shown");
    data.hits[i].counter = records.i32("counter");
  }
  data.hit_count = count;
}

// count area targets {unit id, damage, drain}.
void read_targets(plat::ByteReader& r, int32_t count, BATTLE_ACTION_DATA& data) {
  check_capacity(count, r.offset());
  for (int32_t i = 0; i < count; ++i) {
    data.targets[i].id = r.u32("target");
    data.targets[i].damage = r.i32("damage");
    data.targets[i].drain = r.i32("drain");
  }
  data.target_count = count;
}

// A signed count byte and that many {u32 unit id, byte, 3 bytes} pairs; a negative count is none.
void read_unit_bytes(plat::ByteReader& r, std::vector<BATTLE_UNIT_BYTE>& out) {
  const int8_t count = r.i8("pair count");
  if (count <= 0) return;
  plat::ByteReader pairs = r.records(static_cast<uint64_t>(count), BATTLE_UNIT_BYTE_SIZE, "pairs");
  out = battle_unit_bytes_read(pairs, count);
}

}  // namespace

void battle_on_action(uint32_t, int32_t, net_msg::Payload payload) {
  if (payload.empty()) return;
  BATTLE_ACTION action{};
  plat::ByteReader r = payload.reader();
  for (uint32_t& w : action.head) w = r.u32("head");
  const int32_t units = action.unit_count();
  const int32_t hits = action.hit_count();
  action.units_at = kHeadSize;
  const std::vector<BATTLE_UNIT_STATS> unit_records = payload.fieldRecords<BATTLE_UNIT_STATS>(
      units, BATTLE_UNIT_STATS_FIELDS, BATTLE_UNIT_STATS_WALK, action.units_at);
  action.hits_at = action.units_at + static_cast<uint32_t>(units) * BATTLE_UNIT_STATS_SIZE;
  plat::ByteReader hit_reader = payload.records(hits, BATTLE_ACTION_HIT_SIZE, action.hits_at);
  action.tail_at = action.hits_at + static_cast<uint32_t>(hits) * BATTLE_ACTION_HIT_SIZE;
  plat::ByteReader tail = payload.reader(action.tail_at);

  // Read into a fresh copy; the battle takes it only when the whole action was read, and no
  // action sees an earlier one's values.
  BATTLE_ACTION_DATA data{};
  std::vector<BATTLE_UNIT_BYTE> unit_bytes;
  const char* capture_text = nullptr;

  switch (action.kind()) {
    case 0:
    case 1: {
      const uint8_t t = tail.u8("t");
      if (t == 1) {
        // Damage, shown value, counter damage, guard: one hit, whatever the kind.
        data.hits[0].damage = tail.i32("damage");
        data.hits[0].shown = tail.i32("shown");
        data.hits[0].counter = tail.i32("counter");
        data.guard_id = tail.u32("guard");
        data.hit_count = 1;
      } else {
        read_hits(tail, t, data);
        data.guard_id = tail.u32("guard");
      }
      break;
    }
    case 2:
    case 3: {
      // The charged skill plays as the skill does, so it takes its damage and drain from its
      // record the same way; only the skill has the pairs' tail.
      if (hits == 1) {
        hit_reader.u32("target");
        data.damage = hit_reader.i32("damage");
        data.drain = hit_reader.i32("drain");
      }
      if (action.kind() == 2) read_unit_bytes(tail, unit_bytes);
      break;
    }
    case 6:
    case 8:
      plat::readFields(tail, BATTLE_UNIT_RECORD_FIELDS, data.new_unit, BATTLE_UNIT_RECORD_WALK);
      text_field_terminate(data.new_unit.name);
      read_unit_bytes(tail, unit_bytes);
      break;
    case 100:
    case 101:
      read_targets(hit_reader, hits, data);
      read_unit_bytes(tail, unit_bytes);
      break;
    case 102:
      check_capacity(units, action.units_at);
      for (int32_t i = 0; i < units; ++i) data.target_ids[i] = unit_records[static_cast<size_t>(i)].id;
      data.id_count = units;
      break;
    case 103:
      capture_text = units == 2 && (unit_records[1].flags & 0x8000u) ? "Capture succeeded, obtained a pet."
                                                                     : "Capture failed!";
      break;
    default: break;
  }

  battle_action_data = data;
  battle_unit_bytes_apply(unit_bytes);
  if (capture_text) show_system_message(capture_text, 0);
  battle_queue_action(action);
  for (const BATTLE_UNIT_STATS& u : unit_records) battle_update_unit_stats(u);
}
