// A skill's description from the skill table.
#include <cstring>

#include "base/res/res_tables.h"
#include "world/scene/scene_helpers.h"

namespace {
// The terminated copy of a description that fills its whole field.
char g_description_copy[sizeof(RES_SKILL_ENTRY::description) + 1];
}  // namespace

const char* skill_res_find_text(uint32_t skill, uint32_t level) {
  const int32_t n = res_skill_count();
  for (int32_t i = 0; i < n; ++i) {
    const RES_SKILL_ENTRY* e = res_skill_entry(i);
    if (!e || e->skill_id != skill || e->level != level) continue;
    constexpr size_t kField = sizeof e->description;
    if (std::memchr(e->description, '\0', kField)) return e->description;
    std::memcpy(g_description_copy, e->description, kField);
    g_description_copy[kField] = '\0';
    return g_description_copy;
  }
  return nullptr;
}
