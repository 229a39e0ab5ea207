// The emote table and the "/" emote command, also used for battle taunts.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int CHAT_EMOTE_ROWS = 200;
constexpr size_t CHAT_EMOTE_ID_SIZE = 20, CHAT_EMOTE_WORD_SIZE = 20, CHAT_EMOTE_TEXT_SIZE = 256;
constexpr int CHAT_EMOTE_FORMS = 3;  // 0 alone, 1, 2 for a target
constexpr int CHAT_EMOTE_WORD_MAX = 200;

struct CHAT_EMOTE_ROW {
  char id[CHAT_EMOTE_ID_SIZE];  // the row number as text
  char word[CHAT_EMOTE_WORD_SIZE];
  char forms[CHAT_EMOTE_FORMS][CHAT_EMOTE_TEXT_SIZE];
};

// When the text (leading blanks removed) is "/" and a word naming a row (its id or its word,
// ASCII case ignored), the line becomes that row's text of the chosen form ("1" or "2" as the
// second word; 2 only with a chat target), with "$1" the speaker "#Y<speaker>#N" and "$2" the
// target "#cfa8cfa<target>#N". The expansion never passes capacity (NUL included) nor cuts a
// character. Returns 0 when the text was rewritten, -2 when it was left alone.
int32_t chat_emote_command(char* text, size_t capacity, const char* speaker);
