// The battle command bytes a macro script may set: the player's and the pet's chosen command kind
// and its 16-bit id, and which side was set last.
#pragma once
#include <cstdint>

enum BattleCommandKind : uint8_t {
  BATTLE_KIND_ATTACK = 0,
  BATTLE_KIND_SKILL = 1,
  BATTLE_KIND_ITEM = 2,
  BATTLE_KIND_PROTECT = 3,
  BATTLE_KIND_DEFENCE = 4,
  BATTLE_KIND_RUN = 5,
};

struct BATTLE_COMMAND_STATE {
  uint8_t player_kind;
  uint16_t player_id;
  uint8_t pet_kind;
  uint16_t pet_id;
  uint8_t last_side;  // 0 the player, 1 the pet
};

extern BATTLE_COMMAND_STATE battle_command_state;
