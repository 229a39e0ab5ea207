// Entering and leaving the map scene, and the characters that appear, move and leave in it.
#include <cstring>
#include <string>
#include <vector>

#include "base/base_hooks.h"
#include "base/game/frame_input.h"
#include "base/game/game_main_state.h"
#include "base/game/task_state.h"
#include "base/net/net_link.h"
#include "base/res/res_tables.h"
#include "base/screen_fx/screen_transitions.h"
#include "base/state/core_state.h"
#include "base/state/game_screen_words.h"
#include "base/state/map_record.h"
#include "base/windows/window_contract.h"
#include "graphics/bitmap/screen_buffers.h"
#include "plat/tier0.h"
#include "world/handlers/world_handlers.h"
#include "world/scene/scene_chars.h"
#include "world/weather/weather_server_flags.h"

namespace {

// Each record is a u32 id followed by the nickname bytes, 20 bytes in all.
constexpr int32_t kNicknameRecordSize = 20;

SCENE_CHAR_RECORD read_char(plat::ByteReader& r) {
  SCENE_CHAR_RECORD c{};
  plat::readFields(r, SCENE_CHAR_RECORD_FIELDS, c, SCENE_CHAR_RECORD_WALK);
  return c;
}

std::vector<SCENE_CHAR_RECORD> read_chars(net_msg::Payload payload, int32_t count) {
  return payload.fieldRecords<SCENE_CHAR_RECORD>(count, SCENE_CHAR_RECORD_FIELDS, SCENE_CHAR_RECORD_WALK);
}

// Each record is a u32 id, u16 x and y, a walking byte and three skipped bytes.
std::vector<SCENE_POSITION_RECORD> read_positions(net_msg::Payload payload, int32_t count) {
  plat::ByteReader r = payload.records(count, SCENE_POSITION_RECORD_SIZE);
  std::vector<SCENE_POSITION_RECORD> out(static_cast<size_t>(count));
  for (SCENE_POSITION_RECORD& p : out) {
    p.id = r.u32("id");
    p.target_x = r.u16("x");
    p.target_y = r.u16("y");
    p.walking = r.u8("walking");
    r.skip(3, "tail");
  }
  return out;
}

// The own character as the scene now holds it: id, index and posture.
void take_own_char() {
  // This must run after the own character has been added; the index is negative when
  // scene_player_id is not in the scene.
  frame_input.own_char_id = scene_player_id;
  frame_input.own_scene_index = scene_find_char(scene_player_id);
}

}  // namespace

void scene_on_positions(uint32_t, int32_t count, net_msg::Payload payload) {
  const std::vector<SCENE_POSITION_RECORD> records = read_positions(payload, count);
  // The counter goes up once per message, even when the message carries no records.
  ++position_message_count;
  for (const SCENE_POSITION_RECORD& p : records) scene_update_char_position(p);
}

// Each known character jumps to its target with no walk, gets a time stamp of the current frame
// time plus the idle delay, and is set to posture 0. Unknown ids are skipped.
void scene_on_positions_reset(uint32_t, int32_t count, net_msg::Payload payload) {
  const std::vector<SCENE_POSITION_RECORD> records = read_positions(payload, count);
  ++position_message_count;
  for (const SCENE_POSITION_RECORD& p : records) {
    const int32_t i = scene_find_char(p.id);
    if (i < 0) continue;
    SCENE_CHAR& c = scene_chars[static_cast<size_t>(i)];
    c.x = c.target_x = p.target_x;
    c.y = c.target_y = p.target_y;
    c.time_stamp = frame_input.frame_time + SCENE_IDLE_DELAY_MS;
    scene_set_char_posture(i, 0);
  }
}

// The layout is count character records, then a u32 nickname count m, then m nickname records,
// then optionally count status bytes. For example, with count 2 and m 1, status is read only when
// the size equals after + 4 + 20 + 2.
void scene_on_chars_entered(uint32_t, int32_t count, net_msg::Payload payload) {
  const std::vector<SCENE_CHAR_RECORD> records = read_chars(payload, count);
  const size_t after = static_cast<size_t>(count) * SCENE_CHAR_RECORD_SIZE;
  const uint32_t m = payload.u32(after);
  struct Nickname {
    uint32_t id;
    std::string name;
  };
  std::vector<Nickname> nicknames;
  std::vector<uint8_t> status;
  // The 64-bit product keeps a huge m from wrapping past the size check.
  const uint64_t nick_bytes = static_cast<uint64_t>(m) * kNicknameRecordSize;
  // Nicknames only when the length passes the count word and all m records fit.
  if (payload.size() > after + 4 && nick_bytes <= payload.size() - after - 4) {
    nicknames.resize(m);
    for (uint32_t k = 0; k < m; ++k) {
      const size_t at = after + 4 + k * kNicknameRecordSize;
      nicknames[k] = {payload.u32(at), payload.text(at + 4, SCENE_CHAR_NICKNAME_SIZE - 1)};
    }
    if (count > 0 && payload.size() == after + 4 + nick_bytes + static_cast<uint64_t>(count)) {
      const auto bytes = payload.bytes(after + 4 + nick_bytes, static_cast<size_t>(count));
      status.assign(bytes.begin(), bytes.end());
    }
  }

  // added keeps the status bytes aligned with the records, and a record that scene_add_char
  // rejected (negative) gets no status.
  std::vector<int32_t> added(records.size());
  for (size_t i = 0; i < records.size(); ++i) added[i] = scene_add_char(records[i]);
  // Nicknames are applied after every character from this message has been added, so they can
  // match those characters. The field is zeroed first and the text is at most one byte shorter
  // than the field, so it always ends in NUL.
  for (const Nickname& n : nicknames) {
    const int32_t i = scene_find_char(n.id);
    if (i < 0) continue;
    char(&nick)[SCENE_CHAR_NICKNAME_SIZE] = scene_chars[static_cast<size_t>(i)].nickname;
    std::memset(nick, 0, sizeof nick);
    std::memcpy(nick, n.name.data(), n.name.size());
  }
  for (size_t i = 0; i < status.size(); ++i)
    if (added[i] >= 0) scene_chars[static_cast<size_t>(added[i])].status = status[i];
}

void scene_on_chars_added(uint32_t, int32_t count, net_msg::Payload payload) {
  for (const SCENE_CHAR_RECORD& c : read_chars(payload, count)) scene_add_char(c);
}

void scene_on_chars_removed(uint32_t, int32_t count, net_msg::Payload payload) {
  // Every id is read before any character is removed.
  plat::ByteReader r = payload.records(count, 4);
  std::vector<uint32_t> ids(static_cast<size_t>(count));
  for (uint32_t& id : ids) id = r.u32("id");
  for (uint32_t id : ids) scene_remove_char(id);
}

// Status -1 is reported through plat::tier0::error. The handler then marks the player as in the
// scene and closes the windows of the scene-entry kind.
void scene_on_enter(uint32_t, int32_t status, net_msg::Payload) {
  if (status == -1) plat::tier0::error("enter scene return error, exit !");
  scene_in_scene = 1;
  window_close_kind(WINDOW_CLOSED_BY_SCENE_ENTRY, WindowCloseBy::Own);
}

void scene_on_leave(uint32_t, int32_t status, net_msg::Payload) {
  if (status != 0) return;
  scene_in_scene = 0;
  // The 0x3000c message is sent only after a successful leave while chat is connected.
  if (net_chat_is_connected()) net_send_world(0x3000c, 0, nullptr, 0);
}

void weather_on_flags(uint32_t, int32_t, net_msg::Payload payload) {
  if (payload.empty()) return;
  uint32_t word = payload.u32(0);
  // With the debug switch set, the server's flags are replaced by 0.
  if (client_debug_switch_set()) word = 0;
  weather_apply_server_flags(static_cast<int32_t>(word));
}

// The scene is cleared down to the own character alone. Unlike the map change, scene_player_id is
// not set from this record, so take_own_char uses the id already held.
void scene_on_own_char(uint32_t, int32_t, net_msg::Payload payload) {
  if (payload.empty()) return;
  plat::ByteReader r = payload.reader();
  const SCENE_CHAR_RECORD own = read_char(r);
  scene_clear_chars();
  scene_add_char(own);
  take_own_char();
  scene_load_char_display(frame_input.own_scene_index);
  if (frame_input.own_scene_index >= 0)
    player_posture = scene_chars[static_cast<size_t>(frame_input.own_scene_index)].posture;
}

// The map record and its name are read from the start of the payload, and the own character record
// from offset 88. The handler raises the events for maps 3 and 76, stores the record, rebuilds the
// scene around the own character and redraws it when nothing holds the map or the drawing. It then
// rebuilds map_npcs from the resource NPCs whose map name matches.
void scene_on_map_change(uint32_t, int32_t, net_msg::Payload payload) {
  if (payload.size() != SCENE_MAP_RECORD_SIZE) return;
  plat::ByteReader r = payload.reader();
  SCENE_MAP_RECORD record{};
  plat::readFields(r, SCENE_MAP_RECORD_FIELDS, record, SCENE_MAP_RECORD_WALK);
  const std::string map_name = payload.text(0, SCENE_MAP_RECORD_NAME_SIZE);
  plat::ByteReader own_reader = payload.reader(88);
  const SCENE_CHAR_RECORD own = read_char(own_reader);

  if (base_hooks.macro_event_raise) {
    if (record.map_number == 3) base_hooks.macro_event_raise(23, 1);
    if (record.map_number == 76) base_hooks.macro_event_raise(24, 1);
  }
  const bool debug = client_debug_switch_set();
  // The record is changed before it is stored, so the debug run keeps the zeroed word.
  if (debug) record.block_60[0] = 0;
  map_record_store(record);

  scene_clear_chars();
  scene_add_char(own);
  // This must come before take_own_char, which reads it.
  scene_player_id = own.id;
  take_own_char();
  const bool game_main = task_current_id() == TASK_GAME_MAIN;
  if (game_main && scene_map_hold == 0) map_change();
  scene_redraw_flag = 1;
  scene_load_char_display(frame_input.own_scene_index);
  // The player is marked out of the scene until scene_on_enter marks them in again.
  scene_in_scene = 0;
  if (frame_input.own_scene_index >= 0)
    player_posture = scene_chars[static_cast<size_t>(frame_input.own_scene_index)].posture;
  if (game_main && scene_map_hold == 0 && scene_draw_hold == 0) {
    scene_draw_frame(screen_new);
    // The debug switch keeps the new frame but skips the transition.
    if (!debug) screen_transition_random();
  }

  map_npcs.clear();
  for (int32_t i = 0; i < res_npc_count(); ++i) {
    const RES_NPC_ENTRY* npc = res_npc_entry(i);
    if (!npc) continue;
    // strnlen bounds a map name that fills its field, and the names must match exactly.
    const std::string npc_map(npc->map_name, strnlen(npc->map_name, sizeof npc->map_name));
    if (npc_map == map_name) map_npcs.push_back(i);
  }
  if (record.map_number == 98 || record.map_number == 103 || record.map_number == 3) game_screen_words.state_word = 0;
}
