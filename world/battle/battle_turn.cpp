/*
 * Holds the battle state record and the quick-spell ids, with helpers that check the player's and
 * the pet's slots against fight_units and a formatter for the log line. battle_turn_reset, which
 * is also the module reset, stops the running task before clearing them.
 */
#include "world/battle/battle_turn.h"

#include <cstdarg>
#include <cstdio>

#include "base/common/text_field.h"
#include "core/reset/module_resets.h"
#include "world/battle/battle_task.h"
#include "world/battle/fight_units.h"

BATTLE_TURN battle_turn;
int32_t CHAR_DEFAULT_SPELL = -1;
int32_t PET_DEFAULT_SPELL = -1;

int32_t battle_own_pet_slot() {
  const int32_t player = battle_turn.player_slot;
  const int32_t pet = battle_turn.pet_slot;
  if (player < 0 || player >= FIGHT_UNITS || pet < 0 || pet >= FIGHT_UNITS) return -1;
  constexpr int32_t kSideSize = FIGHT_UNITS / 2;
  // With 20 units the side size is 10: player 3 with pet 4 gives 0 on both sides, so 4; player 9
  // with pet 10 gives 0 against 1, so -1.
  return player / kSideSize == pet / kSideSize ? pet : -1;
}

bool battle_own_pet_free() {
  const int32_t s = battle_own_pet_slot();
  return s >= 0 && fight_units[s].in_use != 0 && (fight_units[s].flags & FIGHT_FLAGS_PET_HELD) == 0;
}

bool battle_player_unit_present() {
  const int32_t s = battle_turn.player_slot;
  return s >= 0 && s < FIGHT_UNITS && fight_units[s].in_use != 0;
}

void battle_log_linef(const char* format, ...) {
  // vsnprintf stops at 511 characters here; the cut to the log line's own size is left to
  // text_field_set.
  char line[BATTLE_LOG_LINE_SIZE * 2];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  text_field_set(battle_turn.log_line, line);
}

void battle_turn_reset() {
  // A running task's clean-up writes the record: it is stopped first.
  battle_task_stop();
  battle_turn = BATTLE_TURN{};
  CHAR_DEFAULT_SPELL = -1;
  PET_DEFAULT_SPELL = -1;
}

MODULE_RESET("battle turn", battle_turn_reset);
