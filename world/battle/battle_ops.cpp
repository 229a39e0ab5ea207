/*
 * Keeps fight_units and the battle_turn record in step with the battle messages. Creating a unit
 * fills a free slot from its record, builds its name, reuses or loads its look by path and puts it
 * at its home place. For the own character and the active pet, creation also starts their
 * countdown. Stats records become each unit's server copy. battle_reset_unit_after_action later
 * copies that server copy back into the shown values and sets down poses. Freeing releases a look
 * only when no other in-use unit holds the same handle.
 */
#include "world/battle/battle_ops.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/common/text_field.h"
#include "base/game/frame_input.h"
#include "base/requests/requests.h"
#include "base/state/core_state.h"
#include "base/state/pet_table.h"
#include "base/state/quest_tables.h"
#include "base/state/skill_tables.h"
#include "base/windows/message_box.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/mda/mda.h"
#include "world/battle/battle_actions.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_float_texts.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/scene/scene_helpers.h"

namespace {

constexpr int32_t kOffScreen = -9999;
constexpr uint8_t kRemovalLeaving = 2;
constexpr int8_t kKindChangePet = 6;

// The message is cut to fit 160 bytes.
void box_with_path(const char* format, const char* path) {
  char text[160];
  std::snprintf(text, sizeof text, format, path);
  show_system_message(text, 0);
}

// The unit's look: an entry already loaded from that path, else a fresh load warmed up where
// nothing shows; -1 when it cannot be had.
int32_t unit_look(const char* path) {
  // A look already loaded under this path is shared. mda_load_file returns nonzero on failure.
  int32_t id = mda_find_by_name(path);
  if (id >= 0) return id;
  if (mda_load_file(path, &id) != 0) return -1;
  mda_run_command(id, "MainCommand0", kOffScreen, kOffScreen, screen_back, MDA_FIRST_STEP, 0, 0, 0);
  return id;
}

}  // namespace

void battle_create_unit(const BATTLE_UNIT_RECORD& r, int32_t slot) {
  if (slot < 0 || slot >= FIGHT_UNITS) return;
  FIGHT_UNIT& u = fight_units[slot];
  // A slot in use is refused, so a live unit is never overwritten.
  if (u.in_use) {
    show_system_message("Fight unit already have data , Error!", 0);
    return;
  }
  // The slot starts from defaults, so nothing is carried over from an earlier unit.
  u = FIGHT_UNIT{};
  u.id = r.id;
  // The name may come without its NUL; the suffix is cut with it on a character boundary.
  std::string name(r.name, strnlen(r.name, sizeof r.name));
  // Only the low byte of the type counts. A chief named "Wolf" shows as "WolfChief".
  if ((r.type & 0xFF) == FIGHT_TYPE_CHIEF) name += "Chief";
  else if ((r.type & 0xFF) == FIGHT_TYPE_PET) name += "Pet";
  text_field_set(u.name, name);
  u.hp_max = r.hp_max;
  u.hp = r.hp;
  u.mp_max = r.mp_max;
  u.mp = r.mp;
  u.timing_class = r.timing_class;
  u.class_byte = r.class_byte;
  u.look = r.look;
  u.type = r.type;
  u.flags = r.flags;
  u.rank = r.rank;
  u.removal = r.removal;
  std::memcpy(u.kept, r.kept_66, sizeof u.kept);
  u.in_use = 1;
  u.visible = 1;
  u.large_look = r.look >= 100 ? 1 : 0;

  char path[32];
  // For look 7 the path is "NPC\NPC007b.MDA".
  std::snprintf(path, sizeof path, "NPC\\NPC%03db.MDA", static_cast<unsigned>(r.look));
  const int32_t handle = unit_look(path);
  // The handle must also still be found in the table. On failure the slot is reset to defaults, so
  // it stays free.
  if (handle < 0 || mda_find_by_id(handle) < 0) {
    box_with_path("Unable to create %s file", path);
    u = FIGHT_UNIT{};
    return;
  }
  u.look_handle = handle;
  // The tracks are built only after look_handle is set.
  battle_unit_build_tracks(slot);
  u.x = FIGHT_HOME_PLACES[slot].x;
  u.y = FIGHT_HOME_PLACES[slot].y;
  u.pose = FIGHT_POSE_STAND;
  // The first FIGHT_SIDE_UNITS slots face 1 and the rest face 3.
  u.facing = slot < FIGHT_SIDE_UNITS ? 1 : 3;

  // Only the own character and the active pet (when its id is nonzero) get a countdown. Other
  // units leave it untouched.
  const int32_t who = r.id == frame_input.own_char_id                           ? BATTLE_WHO_PLAYER
                      : pet_state.active_id != 0 && r.id == pet_state.active_id ? BATTLE_WHO_PET
                                                                                : -1;
  if (who >= 0) {
    BATTLE_COUNTDOWN& c = battle_turn.countdown;
    c.limit[who] = battle_countdown_limit(r.timing_class);
    c.percent[who] = 0;
    c.start[who] = frame_input.frame_time;
  }
  // The server copy starts out equal to the record.
  u.server = BATTLE_UNIT_STATS{r.id, r.hp_max, r.hp, r.mp_max, r.mp, r.timing_class, r.flags};
  u.down_word = 0;
}

void battle_free_unit(int32_t slot) {
  if (slot < 0 || slot >= FIGHT_UNITS) return;
  FIGHT_UNIT& u = fight_units[slot];
  // The handle is copied before the slot clears it, so it can still be released. The sharing count
  // skips this slot.
  int32_t handle = u.look_handle;
  int32_t sharing = 0;
  for (int32_t i = 0; i < FIGHT_UNITS; ++i)
    if (i != slot && fight_units[i].in_use && fight_units[i].look_handle == handle) ++sharing;
  u.in_use = 0;
  u.visible = 0;
  u.look_handle = -1;
  if (sharing == 0) mda_object_release(&handle);
}

void battle_reset_units() {
  for (FIGHT_UNIT& u : fight_units) {
    u.in_use = 0;
    u.visible = 0;
    u.look_handle = -1;
  }
  // The lists' own loaded flags, set by their replies: once here they are not asked again.
  if (!skill_tables.player_changed) req_skill_list();
  if (!quest_state.list_loaded) {
    quest_tables_reset();
    req_quest_list();
  }
  // The quest selection and scroll start fresh in every battle.
  quest_state.selected = -1;
  quest_state.scroll = 0;
}

void battle_queue_action(const BATTLE_ACTION& a) {
  // An actor that is not on the field drops the action.
  const uint32_t actor = a.head[1];
  if (battle_find_unit(actor) < 0) return;
  BATTLE_TURN& t = battle_turn;
  // The action being played counts as pending: its pet change must not wait behind it.
  const bool was_pending = t.action_pending != 0 || t.action_playing != 0;
  // Only one action is held: a new one overwrites the actor, target, extra and kind of any pending
  // one.
  t.action_actor = actor;
  t.action_target = a.head[2];
  t.action_extra = static_cast<uint8_t>(a.head[3]);
  t.action_kind = static_cast<int8_t>(a.kind());
  if (was_pending && t.action_kind == kKindChangePet) battle_act_change_pet();
  t.action_pending = 1;
}

void battle_update_unit_stats(const BATTLE_UNIT_STATS& r) {
  const int32_t slot = battle_find_unit(r.id);
  if (slot < 0) return;
  FIGHT_UNIT& u = fight_units[slot];
  u.server = r;
  u.hp_max = r.hp_max;
  u.hp = r.hp;
  u.mp_max = r.mp_max;
  u.mp = r.mp;
  // The leaving flag reaches the shown flags only when the record is also down.
  if ((r.flags & (FIGHT_FLAG_LEAVING | FIGHT_FLAG_DOWN)) == (FIGHT_FLAG_LEAVING | FIGHT_FLAG_DOWN))
    u.flags |= FIGHT_FLAG_LEAVING;
  // When the server copy is down and frozen, frozen is dropped and the shown values are reset at
  // once.
  if ((u.server.flags & (FIGHT_FLAG_DOWN | FIGHT_FLAG_FROZEN)) == (FIGHT_FLAG_DOWN | FIGHT_FLAG_FROZEN)) {
    u.server.flags &= ~FIGHT_FLAG_FROZEN;
    battle_reset_unit_after_action(slot);
  }
}

void battle_apply_unit_status(const BATTLE_UNIT_STATUS& r) {
  const int32_t slot = battle_find_unit(r.id);
  if (slot < 0) return;
  FIGHT_UNIT& u = fight_units[slot];
  // The status replaces both the shown flags and the server copy's flags.
  u.flags = r.flags;
  u.server.flags = r.flags;
  if (r.value > 0 && u.in_use) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(r.value));
    // A frozen unit's value floats above it, lifted by the height of its last drawn frame (0 when
    // there is none).
    if (r.flags & FIGHT_FLAG_FROZEN) {
      int32_t height = 0;
      const int32_t entry = mda_find_by_id(u.look_handle);
      const Img256Frame* frame = entry >= 0 ? mda_last_drawn_frame(entry) : nullptr;
      if (frame && frame->valid()) height = frame->height();
      battle_add_float_text(u.x, u.y - height, 0, 0, 5000, text);
    } else {
      battle_add_float_text(u.x, u.y, 0, 1, 2000, text);
    }
  }
  if ((r.flags & FIGHT_FLAG_DOWN) && u.in_use) {
    u.flags |= FIGHT_FLAG_DOWN;
    // A unit that is down and also leaving gets removal state 2.
    if (r.flags & FIGHT_FLAG_LEAVING) u.removal = kRemovalLeaving;
  }
}

void battle_reset_unit_after_action(int32_t slot) {
  if (!battle_slot_in_use(slot)) return;
  FIGHT_UNIT& u = fight_units[slot];
  // The word is unpacked as low byte timing class, next byte class byte, high 16 bits look.
  // 0x00070302 gives timing 2, class 3 and look 7.
  const uint32_t word = u.server.class_look;
  u.timing_class = static_cast<uint8_t>(word);
  u.class_byte = static_cast<uint8_t>(word >> 8);
  u.look = static_cast<uint16_t>(word >> 16);
  u.hp = u.server.hp;
  u.hp_max = u.server.hp_max;
  u.mp = u.server.mp;
  u.mp_max = u.server.mp_max;
  u.flags = u.server.flags;
  // This pass covers every player-type unit, not just this slot. A unit with 0 HP is shown down,
  // the rest take their server flags.
  for (FIGHT_UNIT& other : fight_units) {
    if (other.type == FIGHT_TYPE_PLAYER) other.flags = other.hp != 0 ? other.server.flags : FIGHT_FLAG_DOWN;
  }
  // Every unit on the second side takes its server flags.
  for (int32_t i = FIGHT_SIDE_UNITS; i < FIGHT_UNITS; ++i) fight_units[i].flags = fight_units[i].server.flags;
  if (!(u.flags & FIGHT_FLAG_DOWN)) return;
  // A down unit gets a pose or a cleared down word, chosen by the low byte of its type. A down
  // player also hands the turn back.
  switch (u.type & 0xFF) {
    case 0:
    case 3:
    case 4: u.pose = FIGHT_POSE_DOWN; break;
    case FIGHT_TYPE_PLAYER:
      u.down_word = 0;
      battle_turn.player_turn = 1;
      break;
    case 2:
    case FIGHT_TYPE_CHIEF:
    case FIGHT_TYPE_PET: u.down_word = 0; break;
    default: break;
  }
}

uint32_t battle_first_live_unit_id(int32_t side) {
  const int32_t first = side == 0 ? 0 : FIGHT_SIDE_UNITS;
  for (int32_t i = first; i < first + FIGHT_SIDE_UNITS; ++i) {
    const FIGHT_UNIT& u = fight_units[i];
    if (u.in_use && !(u.flags & (FIGHT_FLAG_UNTARGETABLE | FIGHT_FLAG_DOWN))) return u.id;
  }
  return 0;
}

void battle_reset_state() {
  BATTLE_TURN& t = battle_turn;
  t.player_slot = battle_find_unit(frame_input.own_char_id);
  // The pet is taken to sit in the slot right after the player. It is -1 when the player is not
  // found or is in the last slot.
  t.pet_slot = t.player_slot >= 0 && t.player_slot + 1 < FIGHT_UNITS ? t.player_slot + 1 : -1;
  t.countdown.running = 0;
  t.countdown.percent[0] = t.countdown.percent[1] = 0;
  for (BATTLE_COMMAND_SIDE& s : battle_commands.side) s.ready = s.sent = 0;
  t.action_pending = 0;
  t.action_kind = 0;
  t.action_playing = 0;
  t.camera_follow = 0;
  // The camera aims at the middle of the 1600 x 900 field.
  t.camera_target_x = 800;
  t.camera_target_y = 450;
  t.camera_target_view = 100;
  battle_clear_float_texts();
  t.danger_level = 0;
  t.danger_flag = 0;
  t.praise_flag = 0;
  t.praise_level = 0;
  t.action_count = 0;
  // The ground effect is 0 when the debug switch is set, else -1.
  t.ground_effect = client_debug_switch_set() ? 0 : -1;
  t.player_turn = 1;
}
