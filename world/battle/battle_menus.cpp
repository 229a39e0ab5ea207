/*
 * Closes the battle selection windows of the player or the pet; both also close the creature
 * window.
 */
#include "world/battle/battle_menus.h"

#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "world/world_probes.h"

namespace {

// A slot holding -1 removes nothing, so closing twice does no harm.
void close(WindowKind kind) {
  int32_t& id = window_slots[kind];
  if (id >= 0) window_remove(id, 0);
  id = -1;
}

}  // namespace

void battle_close_player_menus() {
  if (world_probes.battle_close_player_menus) world_probes.battle_close_player_menus();
  close(WindowKind::BattleSkills);
  close(WindowKind::BattleItems);
  close(WindowKind::CreatureInfo);
}

void battle_close_pet_menus() {
  if (world_probes.battle_close_pet_menus) world_probes.battle_close_pet_menus();
  close(WindowKind::PetBattleSkills);
  close(WindowKind::BattlePetItems);
  close(WindowKind::CreatureInfo);
}
