// Quests and the server's macro commands.
#include <cstring>
#include <string>

#include "base/common/text_field.h"
#include "base/handlers/handler_words.h"
#include "base/state/game_screen_state.h"
#include "base/state/quest_tables.h"
#include "social/handlers/social_handlers.h"
#include "social/macro/macro_state.h"
#include "social/macro/macro_system.h"

namespace {

constexpr size_t kQuestHeadSize = 44;  // id, nine progress words, the text length byte at 40
constexpr size_t kQuestLengthAt = 40;
// This leaves room for the NUL inside QUEST_TEXT_SIZE.
constexpr size_t kQuestTextMax = QUEST_TEXT_SIZE - 1;
// Four bytes per progress word. quest_on_progress accepts only a payload of exactly this size.
constexpr size_t kProgressSize = 4 * QUEST_PROGRESS_WORDS;

QUEST_MESSAGE quest_message(uint32_t id, const std::string& text) {
  QUEST_MESSAGE q{};
  q.id = id;
  text_field_set(q.text, text);
  return q;
}

}  // namespace

void npc_on_macro_command(uint32_t, int32_t result, net_msg::Payload payload) {
  macro_run_server_command(result, payload.data(), payload.size());
}

void quest_on_added(uint32_t, int32_t, net_msg::Payload payload) {
  // head[0] is the quest id and head[1..] are the progress words, read from the start of the
  // payload.
  const auto head = payload_words<1 + QUEST_PROGRESS_WORDS>(payload);
  payload.records(1, kQuestHeadSize);
  // The length counts the text's NUL: 0 means no text at all.
  const uint8_t length = payload.u8(kQuestLengthAt);
  // For example, length 1 gives 0 bytes (only the NUL), length 10 gives 9, and any length past
  // kQuestTextMax + 1 is capped at kQuestTextMax. Length 0 is tested first because 0 - 1u would
  // wrap to a huge value and read the cap.
  const size_t max = length == 0 ? 0 : (length - 1u < kQuestTextMax ? length - 1u : kQuestTextMax);
  QUEST_MESSAGE q = quest_message(head[0], payload.text(kQuestHeadSize, max));
  std::memcpy(q.progress, &head[1], sizeof q.progress);
  quest_store(q);
  quest_state.list_loaded = 1;
  game_screen_state.quest_news = 1;
  macro_raise_event(20, 1);
}

void quest_on_text(uint32_t, int32_t id, net_msg::Payload payload) {
  const std::string text = payload.text(0, kQuestTextMax);
  int32_t table = -1;
  // quest_find sets the table and returns the row. A known quest gets only its text replaced and
  // keeps its progress, while an unknown id is stored as a new quest with zeroed progress.
  const int32_t at = quest_find(static_cast<uint32_t>(id), &table);
  if (at >= 0) {
    text_field_set(quest_state.tables[table][at].quest.text, text);
    return;
  }
  quest_store(quest_message(static_cast<uint32_t>(id), text));
}

void quest_on_progress(uint32_t, int32_t id, net_msg::Payload payload) {
  // Any size other than exactly the progress words is ignored. Unknown ids are ignored too, so a
  // progress message never creates a quest.
  if (payload.size() != kProgressSize) return;
  const auto words = payload_words<QUEST_PROGRESS_WORDS>(payload);
  int32_t table = -1;
  const int32_t at = quest_find(static_cast<uint32_t>(id), &table);
  if (at < 0) return;
  std::memcpy(quest_state.tables[table][at].quest.progress, words.data(), sizeof words);
}

// The quest is stored with empty text and zeroed progress.
void quest_on_new(uint32_t, int32_t id, net_msg::Payload) { quest_store(quest_message(static_cast<uint32_t>(id), {})); }

void quest_on_removed(uint32_t, int32_t id, net_msg::Payload) { quest_remove(static_cast<uint32_t>(id)); }
