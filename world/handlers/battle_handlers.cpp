// The battle messages the client core handles: units ready, round end, command requests,
// statuses and values, onlookers and the battle start.
#include <cstdio>
#include <string>
#include <vector>

#include "base/chat/chat_log.h"
#include "base/common/screen_state.h"
#include "base/common/text_field.h"
#include "base/game/frame_input.h"
#include "base/handlers/client_handlers.h"
#include "base/state/game_screen_state.h"
#include "base/state/pet_table.h"
#include "base/windows/message_box.h"
#include "engine/system/system.h"
#include "graphics/mda/mda.h"
#include "plat/tier0.h"
#include "world/battle/auto_fight.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_effects.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_state.h"
#include "world/battle/battle_timers.h"
#include "world/battle/battle_words.h"
#include "world/battle/fight_units.h"
#include "world/handlers/battle_unit_bytes.h"
#include "world/handlers/world_handlers.h"
#include "world/scene/scene_chars.h"

namespace {

// The first ten units are the player's side.
constexpr int32_t kSideUnits = 10;

struct SpectatorPlace {
  int32_t x, y;
};
// The place of each onlooker slot on the field, indexed by slot; slots 2 to 4 are drawn mirrored.
constexpr SpectatorPlace kSpectatorPlaces[SPECTATOR_SLOTS] = {
    {500, 470}, {550, 480}, {490, 520}, {440, 530}, {450, 680}};
// The animation command every onlooker effect plays.
constexpr const char* kSpectatorCommand = "MainCommand7";

// Sets the loaded byte of slots 0..9 only; the other side's units keep theirs.
void side_ready(uint8_t value) {
  for (int32_t i = 0; i < kSideUnits; ++i) fight_units[i].loaded = value;
}

bool player_has_unit() { return battle_find_unit(frame_input.own_char_id) >= 0; }

// snprintf cuts the line to 95 characters plus NUL, so a long name cannot overrun it; the same
// line goes to chat channel 7 and to a system message.
void spectator_notice(const std::string& name) {
  char line[96];
  std::snprintf(line, sizeof line, " %s enters to spectate!", name.c_str());
  chat_log_add(7, 0, "", line, 0);
  show_system_message(line, 0);
}

// Shows the onlooker in the slot as a battle effect and keeps its effect slot.
void show_spectator(int32_t s) {
  SPECTATOR_SLOT& slot = spectator_slots[s];
  const FIGHT_UNIT& u = slot.unit;
  char path[64];
  // Look 12 gives "npc\npc012a.MDA", the onlooker's map-look file.
  std::snprintf(path, sizeof path, "npc\\npc%03da.MDA", static_cast<int>(u.look));
  const uint8_t mirrored = s > 1 ? 1 : 0;
  // When no media handle carries that name, the path goes to battle_add_effect; otherwise the
  // known handle is placed in a free effect slot.
  const int32_t media = mda_find_by_name(path);
  if (media < 0) {
    const int32_t e = battle_add_effect(path, u.x, u.y, 1, 0, 0, BATTLE_LAYER_SORTED, kSpectatorCommand);
    // A failed add keeps -1, so the onlooker's leave later hides no effect.
    slot.effect_slot = e >= 0 ? e : -1;
    if (e >= 0) battle_effects[e].mirrored = mirrored;
    return;
  }
  const int32_t e = battle_effect_free_slot();
  slot.effect_slot = e;
  if (e < 0) return;
  battle_effect_set(e, media, u.x, u.y, 1, 0, 0, BATTLE_LAYER_SORTED, kSpectatorCommand);
  battle_effects[e].mirrored = mirrored;
}

}  // namespace

void battle_on_unit_ready(uint32_t, int32_t unit_id, net_msg::Payload) {
  // An id with no in-use unit is ignored.
  const int32_t i = battle_find_unit(static_cast<uint32_t>(unit_id));
  if (i >= 0) fight_units[i].loaded = 1;
}

// Every unit of the own side is marked loaded before the command timers start.
void battle_on_all_ready(uint32_t, int32_t, net_msg::Payload) {
  side_ready(1);
  battle_timers_start();
}

void battle_on_round_end(uint32_t, int32_t, net_msg::Payload) {
  const int32_t own = battle_find_unit(frame_input.own_char_id);
  // When the player's own unit has no HP left at round end, a screenshot is saved and the
  // auto-fight request is dropped.
  if (own >= 0 && fight_units[own].hp <= 0) {
    sys_save_screenshot();
    auto_fight_data.request = 0;
  }
  battle_round_end_byte = 1;
  battle_free_effects();
  // The round's skill usage gain is shown once and set back to 0, so the next round does not
  // repeat it.
  if (battle_core_state.skill_usage_gain != 0) {
    notice_linef("~C2\xA1\xAFs skill usage ~C4+%d~C2 points~C0", battle_core_state.skill_usage_gain);
    battle_core_state.skill_usage_gain = 0;
  }
}

void battle_on_command_ack(uint32_t, int32_t unit_id, net_msg::Payload) {
  const uint32_t id = static_cast<uint32_t>(unit_id);
  // Only the player's character and the active pet are acknowledged; any other id leaves commands
  // and timers alone.
  int32_t who = -1;
  if (id == frame_input.own_char_id) who = BATTLE_WHO_PLAYER;
  else if (pet_state.active_id != 0 && id == pet_state.active_id) who = BATTLE_WHO_PET;
  if (who < 0) return;
  BATTLE_COMMAND_SIDE& side = battle_commands.side[who];
  // Command 2 with a target and an argument is an item use: the sent command is forgotten and
  // command 2 is selected again.
  if (side.current.code == 2 && side.current.target != 0 && side.current.argument != BATTLE_ARGUMENT_NONE) {
    // The item used up this round is chosen again, without opening the item window.
    battle_command_forget_sent(who);
    battle_select_command(who, 2, 0);
  } else if (who == BATTLE_WHO_PLAYER && side.current.code == 10 && pet_state.active_id != 0) {
    // The pet change is done: both defend.
    auto defend = [](int32_t w) {
      battle_command_forget_sent(w);
      battle_commands.side[w].current.code = 4;
      battle_commands.side[w].current.argument = 255;
    };
    defend(BATTLE_WHO_PLAYER);
    if (pet_index_by_id(pet_state.active_id) >= 0) defend(BATTLE_WHO_PET);
  } else if (who == BATTLE_WHO_PET && side.current.code == 6 && side.current.argument != BATTLE_ARGUMENT_NONE) {
    // The pet's command 6 is used up: it defends.
    battle_command_forget_sent(who);
    side.current.code = 4;
  }
  // Each acknowledged side's command timer restarts and the player's timer resumes, whichever case
  // ran.
  battle_set_command_timer(who, BATTLE_TIMER_RESTART);
  battle_timer_player_resume();
}

void battle_on_status(uint32_t, int32_t count, net_msg::Payload payload) {
  const std::vector<BATTLE_UNIT_STATUS> records = payload.fieldRecords<BATTLE_UNIT_STATUS>(
      count, BATTLE_UNIT_STATUS_FIELDS, BATTLE_UNIT_STATUS_WALK);
  for (const BATTLE_UNIT_STATUS& r : records) {
    const int32_t slot = battle_find_unit(r.id);
    // Records after the first id without a unit are not applied.
    if (slot < 0) break;
    battle_apply_unit_status(r);
    // The unit's status is applied before its after-action reset.
    battle_reset_unit_after_action(slot);
  }
}

void battle_on_stats(uint32_t, int32_t count, net_msg::Payload payload) {
  const std::vector<BATTLE_UNIT_STATS> records = payload.fieldRecords<BATTLE_UNIT_STATS>(
      count, BATTLE_UNIT_STATS_FIELDS, BATTLE_UNIT_STATS_WALK);
  for (const BATTLE_UNIT_STATS& r : records) battle_update_unit_stats(r);
}

void scene_on_battle_flag_set(uint32_t, int32_t char_id, net_msg::Payload) {
  const int32_t i = scene_find_char(static_cast<uint32_t>(char_id));
  // An unknown character id changes nothing.
  if (i >= 0) scene_chars[static_cast<size_t>(i)].flags |= SCENE_FLAG_IN_BATTLE;
}

void scene_on_battle_flag_clear(uint32_t, int32_t char_id, net_msg::Payload) {
  const int32_t i = scene_find_char(static_cast<uint32_t>(char_id));
  if (i >= 0) scene_chars[static_cast<size_t>(i)].flags &= ~static_cast<uint32_t>(SCENE_FLAG_IN_BATTLE);
}

void battle_on_spectator_left(uint32_t, int32_t spectator_id, net_msg::Payload) {
  for (SPECTATOR_SLOT& slot : spectator_slots) {
    // Only the first onlooker with that id is removed.
    if (!slot.unit.in_use || slot.unit.id != static_cast<uint32_t>(spectator_id)) continue;
    // The effect is hidden only when its slot index is inside the effect table.
    if (slot.effect_slot >= 0 && slot.effect_slot < BATTLE_EFFECT_SLOTS) battle_effects[slot.effect_slot].shown = 0;
    slot = SPECTATOR_SLOT{};
    return;
  }
}

void battle_on_unit_bytes(uint32_t, int32_t count, net_msg::Payload payload) {
  // The payload holds count pairs of BATTLE_UNIT_BYTE_SIZE bytes each; every byte read becomes the
  // matching units' timing class.
  plat::ByteReader r = payload.records(count, BATTLE_UNIT_BYTE_SIZE);
  battle_unit_bytes_apply(battle_unit_bytes_read(r, count));
}

void battle_on_spectators(uint32_t, int32_t count, net_msg::Payload payload) {
  // The payload must be exactly count scene character records, else the client stops with an
  // error.
  if (static_cast<int64_t>(payload.size()) != static_cast<int64_t>(count) * SCENE_CHAR_RECORD_SIZE)
    plat::tier0::error("receive new player data error, exit !");
  std::vector<SCENE_CHAR_RECORD> records = payload.fieldRecords<SCENE_CHAR_RECORD>(count, SCENE_CHAR_RECORD_FIELDS,
                                                                                   SCENE_CHAR_RECORD_WALK);
  // Names are terminated before the records reach the scene, so each copy is bounded.
  for (SCENE_CHAR_RECORD& r : records) text_field_terminate(r.name);
  for (const SCENE_CHAR_RECORD& r : records) scene_add_char(r);
  for (const SCENE_CHAR_RECORD& r : records) {
    const std::string name = r.name;
    // When the onlooker is the player's own character or the player holds a unit here, the session
    // is marked as spectating and the own side is marked loaded; either way the notice shows.
    if (r.id == frame_input.own_char_id || player_has_unit()) {
      battle_core_state.spectating = 1;
      side_ready(1);
      spectator_notice(name);
    } else if (battle_core_state.spectating) {
      spectator_notice(name);
    }
    // The spectator news flag is raised for every record, even when no onlooker slot is left.
    game_screen_state.spectator_news = 1;
    int32_t s = 0;
    while (s < SPECTATOR_SLOTS && spectator_slots[s].unit.in_use) ++s;
    // With all five slots taken the character stays in the scene but gets no onlooker record or
    // effect.
    if (s == SPECTATOR_SLOTS) continue;
    spectator_slots[s] = SPECTATOR_SLOT{};
    FIGHT_UNIT& u = spectator_slots[s].unit;
    u.in_use = 1;
    u.visible = 1;
    u.id = r.id;
    text_field_set(u.name, name);
    // The look is cut to its low 16 bits.
    u.look = static_cast<uint16_t>(r.look);
    spectator_slots[s].join_time = frame_input.frame_time;
    // The place comes from the slot index: slot 0 stands at (500, 470).
    u.x = kSpectatorPlaces[s].x;
    u.y = kSpectatorPlaces[s].y;
    show_spectator(s);
  }
}

void battle_on_start(uint32_t, int32_t count, net_msg::Payload payload) {
  std::vector<BATTLE_UNIT_RECORD> records = payload.fieldRecords<BATTLE_UNIT_RECORD>(count, BATTLE_UNIT_RECORD_FIELDS,
                                                                                     BATTLE_UNIT_RECORD_WALK);
  for (BATTLE_UNIT_RECORD& r : records) text_field_terminate(r.name);
  // Ready flags, the round end byte and the skill gain are reset even for a start with no records.
  side_ready(0);
  battle_round_end_byte = 0;
  battle_core_state.skill_usage_gain = 0;
  if (!records.empty()) {
    // The own map position is read before the scene is cleared, since scene_find_char cannot find
    // it afterwards.
    const int32_t own = scene_find_char(frame_input.own_char_id);
    if (own >= 0) {
      battle_core_state.kept_map_x = scene_chars[static_cast<size_t>(own)].x;
      battle_core_state.kept_map_y = scene_chars[static_cast<size_t>(own)].y;
    }
    scene_clear_chars();
    battle_reset_units();
    // A battle the session lost had neither round end nor leave: its effects and onlookers end
    // with it.
    battle_free_effects();
    battle_clear_spectators();
    for (const BATTLE_UNIT_RECORD& r : records) {
      // The slot byte is taken as signed: 0xff becomes -1 and is skipped, as are slots 20 and
      // above.
      const int32_t slot = static_cast<int8_t>(r.slot);
      if (slot < 0 || slot >= FIGHT_UNITS) continue;
      battle_create_unit(r, slot);
    }
  }
  // The battle is marked running even when no unit record arrived.
  in_battle_flag = 1;
  battle_start_byte = 1;
}

void battle_on_unit_tag(uint32_t, int32_t unit_id, net_msg::Payload payload) {
  // Only slots 0, 2, 4, 6 and 8, the own side's characters, are checked; a non-empty payload marks
  // the unit loaded, an empty one not.
  for (int32_t i = 0; i < kSideUnits; i += 2) {
    FIGHT_UNIT& u = fight_units[i];
    if (u.in_use && u.id == static_cast<uint32_t>(unit_id)) u.loaded = payload.empty() ? 0 : 1;
  }
}

void battle_on_unit_flag(uint32_t, int32_t unit_id, net_msg::Payload) {
  const int32_t i = battle_find_unit(static_cast<uint32_t>(unit_id));
  if (i < 0) return;
  // The unit is marked down and no longer leaving, and removal 0 means it is not being removed.
  fight_units[i].flags = (fight_units[i].flags & ~0x80000u) | 0x8000u;
  fight_units[i].removal = 0;
}
