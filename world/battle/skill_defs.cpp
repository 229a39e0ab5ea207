/*
 * Answers the battle's skill questions from the fixed skill definition table, one
 * SKILL_DEFINITION_SIZE-byte record per id, unless a record or name given through the setters
 * takes its place. Those override records live in two maps that the module reset empties. Ids
 * outside the table give a zeroed record, an empty name or -1.
 */
#include "world/battle/skill_defs.h"

#include <cstring>
#include <map>

#include "core/reset/module_resets.h"
#include "engine/skill_level/skill_definitions.h"
#include "plat/bytes.h"
#include "plat/cp936.h"

namespace {

// The map is built on first use, so the setters and the reset can reach it whatever the order of
// start-up.
std::map<int32_t, BATTLE_SKILL_DEF>& defs() {
  static std::map<int32_t, BATTLE_SKILL_DEF> m;
  return m;
}
std::map<int32_t, std::string>& names() {
  static std::map<int32_t, std::string> m;
  return m;
}

bool in_table(int32_t skill) { return skill >= 0 && skill < SKILL_DEFINITIONS; }

plat::ByteReader record(int32_t skill) {
  return plat::ByteReader(skill_definition_bytes + static_cast<size_t>(skill) * SKILL_DEFINITION_SIZE,
                          SKILL_DEFINITION_SIZE);
}

}  // namespace

BATTLE_SKILL_DEF battle_skill_def(int32_t skill) {
  const auto it = defs().find(skill);
  if (it != defs().end()) return it->second;
  BATTLE_SKILL_DEF d{};
  if (in_table(skill)) {
    plat::ByteReader r = record(skill);
    // Fields are read in record order: target word, 2-byte animation number (skipped here, read by
    // battle_skill_animation), kind, base MP, then a 32-bit float multiplier.
    d.target_side = r.i16("target word");
    r.skip(2, "animation");
    d.kind = r.i16("kind");
    d.base_mp = r.i16("base MP");
    d.mp_multiplier = r.f32("MP multiplier");
  }
  return d;
}

std::string battle_skill_name(int32_t skill) {
  if (const auto it = names().find(skill); it != names().end()) return it->second;
  if (!in_table(skill)) return {};
  const char* name = reinterpret_cast<const char*>(
      skill_definition_bytes + static_cast<size_t>(skill) * SKILL_DEFINITION_SIZE + SKILL_DEFINITION_NAME_AT);
  // The name ends at its first NUL or after SKILL_DEFINITION_NAME_SIZE bytes, whichever comes
  // first.
  const std::string_view view(name, strnlen(name, SKILL_DEFINITION_NAME_SIZE));
  // The view is cut to the length wholeLength reports, so the shown name does not end in half of a
  // double-byte CP936 character.
  return std::string(view.substr(0, plat::cp936::wholeLength(view, view.size())));
}

int32_t battle_skill_animation(int32_t skill) {
  if (!in_table(skill)) return -1;
  plat::ByteReader r = record(skill);
  // The animation number is the record's second 16-bit word, after the target word.
  r.skip(2);
  return r.i16("animation number");
}

void battle_skill_def_set(int32_t skill, const BATTLE_SKILL_DEF& def) { defs()[skill] = def; }
void battle_skill_name_set(int32_t skill, const std::string& name) { names()[skill] = name; }

MODULE_RESET("battle skill definitions", [] {
  defs().clear();
  names().clear();
});
