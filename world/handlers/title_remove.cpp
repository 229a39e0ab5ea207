// 0xe0007: the server took a title off the player. The record is freed; its text leaves the
// player's scene character and the shown title while the player is in the scene.
#include <cstring>
#include <string>

#include "base/state/player_state.h"
#include "base/state/title_table.h"
#include "world/handlers/world_handlers.h"
#include "world/scene/scene_chars.h"

namespace {

// A text field up to its NUL or its end.
template <size_t N>
std::string field_text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Clears the field when it holds exactly the text.
template <size_t N>
void clear_if_equal(char (&field)[N], const std::string& text) {
  if (field_text(field) == text) std::memset(field, 0, N);
}

}  // namespace

void char_title_remove(uint32_t /*id*/, int32_t arg, net_msg::Payload /*payload*/) {
  const auto title_id = static_cast<uint16_t>(static_cast<uint32_t>(arg) & 0xFFFF);
  // 0 marks free records, which may keep a freed title's text: matching them would take a worn title.
  if (title_id == 0) return;
  for (TITLE_RECORD& r : title_table.records) {
    if (r.id != title_id) continue;
    r.id = 0;
    const int32_t player = scene_player_slot();
    if (player >= 0) {
      const std::string text = field_text(r.name);
      clear_if_equal(scene_chars[player].title, text);
      clear_if_equal(player_state.title, text);
      std::memset(r.name, 0, sizeof r.name);
    }
    title_table.selected = -1;
  }
}
