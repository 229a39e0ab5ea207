/*
 * Builds the emote table and rewrites a "/word [form]" chat line in place into a row's text. The
 * 200-row table is made once on first use from 14 words repeated in turn, with all three forms of
 * a row holding the same text. Matching is by row id or word, ASCII case ignored. The expansion
 * goes into a std::string cut on whole cp936 characters to fit the caller's capacity, and uses the
 * target id and name kept in the shared chat input state.
 */
#include "base/chat/chat_emote.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/common/text_tokens.h"
#include "base/state/chat_input_state.h"
#include "plat/cp936.h"

namespace {

struct EmoteText {
  const char* word;
  const char* text;
};

// The fourteen words; the rows after them repeat these in turn.
constexpr EmoteText kWords[] = {
    {"weak", "$1 Please try harder, why are you so weak ? You need to be stronger than this! #80"},
    {"armor", "I love your armors, where did you buy them ? #89"},
    {"personality", "$1 has a personality nobody can ignore. #12"},
    {"boring", "$1 yawns: this is so boring... #23"},
    {"exercise", "$1 stretches and starts a little exercise. #31"},
    {"value", "$1 knows the value of a good friend. #45"},
    {"old", "$1 feels old today. #7"},
    {"nothing", "Nothing to see here, says $1. #2"},
    {"preach", "$1 starts to preach about patience. #56"},
    {"vision", "$1 shares a vision of the future. #64"},
    {"ass", "$1 falls flat on the ground. #70"},
    {"surprise", "$1 looks very surprised! #18"},
    {"results", "$1 is waiting for the results. #27"},
    {"down", "$1 feels down. #9"},
};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

struct EmoteTable {
  CHAT_EMOTE_ROW rows[CHAT_EMOTE_ROWS];
  // Row i gets id "i" and word i % 14, so row 15 is id "15" with the word "armor".
  EmoteTable() {
    for (int i = 0; i < CHAT_EMOTE_ROWS; ++i) {
      CHAT_EMOTE_ROW& r = rows[i];
      std::snprintf(r.id, sizeof r.id, "%d", i);
      std::snprintf(r.word, sizeof r.word, "%s", kWords[i % kWordCount].word);
      for (char* form : r.forms) std::snprintf(form, CHAT_EMOTE_TEXT_SIZE, "%s", kWords[i % kWordCount].text);
    }
  }
};

// A function-local static, so it is built on the first call only.
const EmoteTable& table() {
  static const EmoteTable t;
  return t;
}

bool same_word(std::string_view a, const char* b) { return plat::cp936::asciiLower(a) == plat::cp936::asciiLower(b); }

// Appends s to out while it fits in capacity - 1 bytes, cutting only between characters; false
// once something did not fit.
bool append(std::string& out, std::string_view s, size_t capacity) {
  // Cannot wrap: capacity is at least 1, and out never grows past capacity - 1, because each
  // append adds no more than room.
  const size_t room = capacity - 1 - out.size();
  const size_t n = plat::cp936::wholeLength(s, room);
  out.append(s.substr(0, n));
  return n == s.size();
}

}  // namespace

int32_t chat_emote_command(char* text, size_t capacity, const char* speaker) {
  if (!text || capacity == 0) return -2;
  // Leading blanks are skipped, not removed: a line that is no emote keeps them (":W hello"
  // sends " hello").
  int pos = 0;
  while (text[pos] == ' ' || text[pos] == '\t') ++pos;
  // Text without a leading "/" is returned as -2 with nothing changed.
  if (text[pos] != '/') return -2;
  char word1[CHAT_EMOTE_WORD_MAX + 1] = {}, word2[CHAT_EMOTE_WORD_MAX + 1] = {};
  ++pos;
  next_word(text, word1, &pos, ' ', CHAT_EMOTE_WORD_MAX);
  if (text[pos] == ' ') {
    ++pos;
    next_word(text, word2, &pos, ' ', CHAT_EMOTE_WORD_MAX);
  }
  int form = 0;
  // Only the first character of the second word counts: "1x" picks form 1, and anything else picks
  // form 0.
  if (word2[0] == '1') form = 1;
  else if (word2[0] == '2') form = 2;
  // Form 2 needs a chat target; with a target id of 0 or less the line is left alone.
  if (form == 2 && chat_input_state.target_id <= 0) return -2;

  const CHAT_EMOTE_ROW* row = nullptr;
  // The first match wins, so a word such as "armor" always hits rows 0..13, and later rows are
  // reached only by their id, for example "15".
  for (const CHAT_EMOTE_ROW& r : table().rows) {
    if (same_word(word1, r.id) || same_word(word1, r.word)) {
      row = &r;
      break;
    }
  }
  if (!row) return -2;

  const std::string speaker_text = std::string("#Y") + (speaker ? speaker : "") + "#N";
  const std::string target_text = std::string("#cfa8cfa") + chat_input_state.target_name + "#N";
  std::string out;
  const std::string_view chosen = row->forms[form];
  for (size_t i = 0; i < chosen.size(); ++i) {
    bool fitted = true;
    if (chosen[i] != '$') {
      // A lead byte and the byte after it are appended as one piece so that append cannot split
      // them; i then skips the trail byte.
      const size_t n = plat::cp936::isLead(static_cast<uint8_t>(chosen[i])) && i + 1 < chosen.size() ? 2 : 1;
      fitted = append(out, chosen.substr(i, n), capacity);
      i += n - 1;
    } else {
      if (i + 1 >= chosen.size()) break;  // a final "$" ends the text
      const char code = chosen[++i];
      // A "$" followed by any code other than 1 or 2 drops both characters.
      if (code == '1') fitted = append(out, speaker_text, capacity);
      else if (code == '2') fitted = append(out, target_text, capacity);
    }
    // Stops at the first piece that did not fit whole; whatever part of it did fit stays in out.
    if (!fitted) break;
  }
  // out is at most capacity - 1 bytes, so the copy with its NUL fits; a cut expansion still
  // replaces the text.
  std::memcpy(text, out.c_str(), out.size() + 1);
  return 0;
}
