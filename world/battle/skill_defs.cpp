#include "world/battle/skill_defs.h"

#include <map>

#include "core/reset/module_resets.h"

namespace {

std::map<int32_t, BATTLE_SKILL_DEF>& defs() {
  static std::map<int32_t, BATTLE_SKILL_DEF> m;
  return m;
}

}  // namespace

BATTLE_SKILL_DEF battle_skill_def(int32_t skill) {
  const auto it = defs().find(skill);
  return it != defs().end() ? it->second : BATTLE_SKILL_DEF{};
}

void battle_skill_def_set(int32_t skill, const BATTLE_SKILL_DEF& def) { defs()[skill] = def; }

static const ModuleReset k_reset("battle skill definitions", [] { defs().clear(); });
