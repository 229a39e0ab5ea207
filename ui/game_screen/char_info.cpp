/*
 * Writes a scene character's card into the chat log. It adds one message-channel line with the id,
 * then card-channel lines for gender, race, title and name, each under the character's id and
 * name. Gender is the look's low bit and race is the look halved, looked up among four names.
 */
#include "ui/game_screen/char_info.h"

#include <cstdio>
#include <string>

#include "base/chat/chat_log.h"
#include "base/common/text_field.h"
#include "base/state/player_walk.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr int32_t kChannelMessage = 7;
constexpr int32_t kChannelCard = 99;

const char* race_name(int32_t race) {
  static const char* const kRaces[] = {"Human", "Centaur", "Mage", "Borg"};
  // A race outside 0..3 gives an empty name; for example look 9 is Female with race 4, which
  // prints "Race: " with nothing after it.
  return race >= 0 && race < 4 ? kRaces[race] : "";
}

}  // namespace

void player_show_char_info(int32_t index) {
  player_walk_stop();
  if (index < 0 || index >= scene_chars.count) return;
  // A copy: adding to the chat log runs no frame, but the card reads one consistent record.
  const SCENE_CHAR c = scene_chars[index];
  const std::string name(text_field_view(c.name));
  char line[CHAT_LINE_TEXT_SIZE];
  // " ID" and a full-width colon.
  std::snprintf(line, sizeof line, " ID \xA3\xBA%d", static_cast<int32_t>(c.id));
  chat_log_add(kChannelMessage, c.id, name.c_str(), line, 0);
  std::snprintf(line, sizeof line, "Gender: %s", (c.look & 1) == 0 ? "Male" : "Female");
  chat_log_add(kChannelCard, c.id, name.c_str(), line, 0);
  std::snprintf(line, sizeof line, "Race: %s", race_name(c.look / 2));
  chat_log_add(kChannelCard, c.id, name.c_str(), line, 0);
  std::snprintf(line, sizeof line, "Title: %s", std::string(text_field_view(c.title)).c_str());
  chat_log_add(kChannelCard, c.id, name.c_str(), line, 0);
  std::snprintf(line, sizeof line, "Name: %s", name.c_str());
  chat_log_add(kChannelCard, c.id, name.c_str(), line, 0);
}
