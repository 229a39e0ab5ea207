// The server's macro commands (world message 0x40004): the command table, the argument slots the
// decoding fills and the option list the question dialogs show.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t MACRO_ARG_COUNT = 6;
constexpr size_t MACRO_STRING_SIZE = 1024;  // 1,023 bytes and the NUL
constexpr int32_t MACRO_OPTION_MAX = 14;
constexpr size_t MACRO_OPTION_TEXT_SIZE = 80;
constexpr int32_t MACRO_COMMAND_ROWS = 28;
constexpr int32_t MACRO_DIALOG_ROWS = 6;  // the first rows of the table

enum MacroArgType : uint8_t { MACRO_ARG_NONE = 0, MACRO_ARG_U16 = 1, MACRO_ARG_STRING = 2 };

struct MACRO_COMMAND_DEF {
  uint8_t code;
  uint8_t types[MACRO_ARG_COUNT];
};
extern const MACRO_COMMAND_DEF macro_command_defs[MACRO_COMMAND_ROWS];

struct MACRO_ARG_SLOTS {
  int32_t ints[MACRO_ARG_COUNT];  // -1 empty
  char strings[MACRO_ARG_COUNT][MACRO_STRING_SIZE];
};
extern MACRO_ARG_SLOTS macro_args;

struct MACRO_OPTION {
  int32_t rect[4];  // x0, y0, x1, y1 on the screen, laid out by the option box
  char text[MACRO_OPTION_TEXT_SIZE];
};
struct MACRO_OPTION_LIST {
  MACRO_OPTION options[MACRO_OPTION_MAX];
  int32_t count;
};
extern MACRO_OPTION_LIST macro_options;

// Splits the "&"-separated option text into the option list: each "&" ends an option (empty
// ones count), a non-empty tail is a last option, at most 14; each text cut at 79 bytes on a
// character boundary.
void macro_options_split(const char* text);
