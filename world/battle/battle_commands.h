// The command phase: the player's and the pet's records (the one being chosen, the one sent this
// round and the last one of the battle, which the auto command repeats), their completeness and
// correction, the countdowns, the skill lookups and the hint lines.
#pragma once
#include <cstdint>

#include "plat/bytes.h"

constexpr int32_t BATTLE_COMMAND_SIZE = 16;
constexpr uint8_t BATTLE_CODE_NONE = 255;
constexpr uint16_t BATTLE_ARGUMENT_NONE = 0xFFFF;

// Sent to the server as it is.
struct BATTLE_COMMAND {
  uint8_t code;       // BATTLE_CODE_NONE: none
  uint32_t actor;     // the unit id of the player's character or of its pet
  uint32_t target;    // 0: none
  uint16_t argument;  // skill id, bag slot or pet index; BATTLE_ARGUMENT_NONE: none
};
constexpr plat::FieldSpec BATTLE_COMMAND_FIELDS[] = {
    {"code", 0, 1}, {"zero 1", 1, 3}, {"actor", 4, 4}, {"target", 8, 4}, {"argument", 12, 2}, {"zero 14", 14, 2},
};
static_assert(plat::checkLayout(BATTLE_COMMAND_FIELDS, BATTLE_COMMAND_SIZE));
constexpr auto BATTLE_COMMAND_WALK = [](auto& r, auto& v) {
  v.u8(r.code);
  v.zeros(3);
  v.u32(r.actor);
  v.u32(r.target);
  v.u16(r.argument);
  v.zeros(2);
};
static_assert(plat::walkMatchesLayout<BATTLE_COMMAND>(BATTLE_COMMAND_FIELDS, BATTLE_COMMAND_WALK));

struct BATTLE_COMMAND_SIDE {
  BATTLE_COMMAND current;
  BATTLE_COMMAND sent_copy;  // what went out this round; code none: nothing
  BATTLE_COMMAND last;       // what went out last this battle (the auto command repeats it)
  uint8_t ready;             // the current command is complete
  uint8_t sent;              // sent this round and not changed since
};

struct BATTLE_COMMANDS {
  BATTLE_COMMAND_SIDE side[2];  // player, pet
  uint8_t last_stored;          // the two last commands are valid
};
extern BATTLE_COMMANDS battle_commands;

// The command code of Defend (the player's own, and the pet's when the automatic fight keeps it
// back).
constexpr uint8_t BATTLE_CODE_DEFEND = 4;

// Stores a code in the side's current record (0 player, 1 pet) with its actor: a code other than
// the record's forgets the target and the argument.
void battle_command_store(int32_t side, uint8_t code, uint32_t actor);

// Both records empty (code none, actor and target 0, no argument), nothing ready or sent.
void battle_commands_reset();
// The side's sent copy emptied and its sent byte cleared: the command counts as not sent this
// round (and the panel shows the current code again).
void battle_command_forget_sent(int32_t side);

constexpr int32_t BATTLE_WHO_PLAYER = 0;
constexpr int32_t BATTLE_WHO_PET = 1;
// Sets the current command of the player (0) or the pet (1); open lets the item command open
// the item window.
void battle_select_command(int32_t who, int32_t code, int32_t open);

// 0 when the player's (or the pet's) unit knows the skill this battle, else -2.
int32_t battle_player_has_skill(int32_t skill);
int32_t battle_pet_has_skill(int32_t skill);

// The record is complete for its side (0 player, 1 pet): a code the side lacks never is.
bool battle_command_complete(int32_t who, const BATTLE_COMMAND& c);
// The per-frame correction of a record's target and argument.
void battle_validate_command(int32_t who, uint8_t code, uint32_t own_id, uint32_t* target, uint16_t* argument);
bool battle_command_equal(const BATTLE_COMMAND& a, const BATTLE_COMMAND& b);
// The sent byte cleared when the current record differs from the sent copy.
void battle_check_player_command_sent();
void battle_check_pet_command_sent();

// Index 0..19 in the player's skill list (0..7 in the pet's), or -1; ids below 0 never match.
int32_t battle_player_skill_index(int32_t id);
int32_t battle_pet_skill_index(int32_t id);

// The four hint lines: player command, player target, pet command, pet target.
constexpr int32_t BATTLE_HINT_LINES = 4;
constexpr int32_t BATTLE_HINT_LINE_SIZE = 80;
extern char battle_hint_lines[BATTLE_HINT_LINES][BATTLE_HINT_LINE_SIZE];
// The record's two lines, cut on a character boundary.
void battle_compose_hint(int32_t who, const BATTLE_COMMAND& c, char (&command_line)[BATTLE_HINT_LINE_SIZE],
                         char (&target_line)[BATTLE_HINT_LINE_SIZE]);

// Countdown fill: 100 past the limit, else min(100, elapsed x 100 / limit).
int32_t battle_countdown_fill(uint32_t elapsed, uint32_t limit);

constexpr int32_t BATTLE_TIMER_START = 0;
constexpr int32_t BATTLE_TIMER_PAUSE = 1;
constexpr int32_t BATTLE_TIMER_RESUME = 2;
constexpr int32_t BATTLE_TIMER_RESTART = 3;
// Controls the command countdown of the player (0) or the pet (1).
void battle_set_command_timer(int32_t who, int32_t op);
