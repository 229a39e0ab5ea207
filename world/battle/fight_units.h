// The battle's 20 fight units (slots 0-9 one side, 10-19 the other; even slots characters, the odd
// slot after a character its pet), the five onlooker records, the home places and the countdown
// limits by timing class.
#pragma once
#include <cstdint>

#include "world/battle/battle_records.h"

constexpr int FIGHT_UNITS = 20;
constexpr int FIGHT_SIDE_UNITS = 10;

constexpr int SPECTATOR_SLOTS = 5;
constexpr int FIGHT_UNIT_NAME_SIZE = 24;
// The animation groups of a unit's battle look: poses 0, 2, 3, 4, 5, 6 and 8, each per facing.
constexpr int FIGHT_UNIT_POSE_GROUPS = 7;
constexpr int FIGHT_UNIT_FACINGS = 4;

// Status flags of a unit.
constexpr uint32_t FIGHT_FLAG_UNTARGETABLE = 0x4;
constexpr uint32_t FIGHT_FLAG_FROZEN = 0x200;
constexpr uint32_t FIGHT_FLAG_DOWN = 0x8000;
constexpr uint32_t FIGHT_FLAG_LEAVING = 0x80000;
// The statuses that keep a pet from taking a command of its own.
constexpr uint32_t FIGHT_FLAGS_PET_HELD = 0x16;

// Unit types.
constexpr uint32_t FIGHT_TYPE_PLAYER = 1;
constexpr uint32_t FIGHT_TYPE_CHIEF = 5;
constexpr uint32_t FIGHT_TYPE_PET = 6;

// Poses.
enum FightPose : uint32_t {
  FIGHT_POSE_STAND = 0,
  FIGHT_POSE_RUN = 1,
  FIGHT_POSE_ATTACK1 = 2,
  FIGHT_POSE_ATTACK2 = 3,
  FIGHT_POSE_ATTACK3 = 4,
  FIGHT_POSE_CAST = 5,
  FIGHT_POSE_USE = 6,
  FIGHT_POSE_HURT = 7,
  FIGHT_POSE_DOWN = 8,
};

// The animation group of a pose, -1 for the poses without one (run and hurt).
int32_t fight_pose_group(uint32_t pose);

// One animation group: the frame count of its command, the current frame, the command base (the
// command being base + facing).
struct FIGHT_ANIM_GROUP {
  uint32_t frame_count;
  uint32_t frame;
  uint32_t base;
};
static_assert(sizeof(FIGHT_ANIM_GROUP) == 3 * sizeof(uint32_t));

struct FIGHT_UNIT {
  uint8_t in_use;
  uint32_t id;
  char name[FIGHT_UNIT_NAME_SIZE];  // always NUL-terminated
  int32_t hp_max, hp, mp_max, mp;   // the values shown
  uint8_t timing_class;             // index into the countdown limits (clamped when read)
  uint8_t class_byte;
  uint16_t look;    // "NPC\NPC%03db.MDA"
  uint32_t type;    // low byte; the player rule compares the whole word
  uint32_t flags;   // status flags
  uint8_t rank;     // name colour; the player's usable bag pages (clamped 0..3)
  uint8_t removal;  // 2: a down unit that is being removed
  uint8_t kept[2];
  BATTLE_UNIT_STATS server;  // the values as last received
  uint8_t visible;
  int32_t x, y;  // place on the 1600 x 900 field
  // The battle look and its animation groups belong to the battle units module, which sets the
  // look and the large-look word; battle_unit_build_tracks fills the groups from the look.
  int32_t look_handle = -1;  // media handle of the battle look, -1 none
  uint32_t spare_word;
  uint32_t large_look;  // 1 when the look id is 100 or more
  uint32_t pose;
  uint32_t facing;
  FIGHT_ANIM_GROUP anim_groups[FIGHT_UNIT_POSE_GROUPS][FIGHT_UNIT_FACINGS];
  uint32_t down_word;
  uint8_t loaded;  // the unit's client has loaded the battle
};
extern FIGHT_UNIT fight_units[FIGHT_UNITS];

// An onlooker: the unit record, the time it joined and the effect slot that shows it.
struct SPECTATOR_SLOT {
  FIGHT_UNIT unit;
  uint32_t join_time;
  int32_t effect_slot = -1;
};
extern SPECTATOR_SLOT spectator_slots[SPECTATOR_SLOTS];

// 1 while a battle runs.
extern int32_t in_battle_flag;

struct FIGHT_PLACE {
  int32_t x, y;
};
// The home place of each slot on the field.
extern const FIGHT_PLACE FIGHT_HOME_PLACES[FIGHT_UNITS];
// The command countdown by timing class: 3000 + 80 x class ms; a class above 19 uses entry 19.
constexpr int FIGHT_TIMING_CLASSES = 20;
uint32_t battle_countdown_limit(uint32_t timing_class);

// The rank byte as the bag pages read it: 0..3.
uint8_t fight_unit_rank_pages(const FIGHT_UNIT& u);

// The in-use unit holding the id (0..19), or -1. Free slots never match.
int32_t battle_find_unit(uint32_t id);
// True for a slot in 0..19 whose unit is in use.
bool battle_slot_in_use(int32_t slot);
// The five onlooker records empty.
void battle_clear_spectators();
// Every unit and onlooker record empty, without the requests of the battle's unit reset.
void fight_units_clear();
