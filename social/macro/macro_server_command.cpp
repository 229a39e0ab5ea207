// The server's macro commands: the command table, the argument decoding and each code's action.
#include <cstdio>
#include <cstring>

#include "base/chat/chat_log.h"
#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "base/state/mouse_cursor.h"
#include "base/windows/message_box.h"
#include "base/windows/window_kinds.h"
#include "base/windows/window_slots.h"
#include "plat/platform.h"
#include "social/guild/guild_requests.h"
#include "social/macro/macro_commands.h"
#include "social/macro/macro_state.h"
#include "social/social_hooks.h"
#include "social/windows/guild_windows.h"
#include "social/windows/macro_dialogs.h"
#include "world/map/small_map.h"

namespace {

// Short names for the argument types, so each table row below reads as its six types.
constexpr uint8_t N = MACRO_ARG_NONE, I = MACRO_ARG_U16, S = MACRO_ARG_STRING;
constexpr int32_t kSystemChannel = 6;
// A string is cut to this many bytes so that its NUL still fits in a slot.
constexpr size_t kStoredMax = MACRO_STRING_SIZE - 1;

// The window kinds whose own input must not be interrupted by a server command.
constexpr WindowKind kBusyKinds[] = {WindowKind::Bank, WindowKind::SecondStorage, WindowKind::OwnStall};

// True while any kind in kBusyKinds has an open window. The command is then dropped, not deferred.
bool busy() {
  for (WindowKind kind : kBusyKinds) {
    if (window_slots[kind] >= 0) return true;
  }
  return false;
}

// Linear search in which the first matching row wins. The index it reports decides whether the row
// counts as a dialogue row.
const MACRO_COMMAND_DEF* find_row(uint8_t code, int32_t* index) {
  for (int32_t i = 0; i < MACRO_COMMAND_ROWS; ++i) {
    if (macro_command_defs[i].code == code) {
      *index = i;
      return &macro_command_defs[i];
    }
  }
  return nullptr;
}

// Each int slot becomes -1 and each string slot empty, so a dialogue shows no values left from an
// earlier command.
void reset_slots() {
  for (int32_t i = 0; i < MACRO_ARG_COUNT; ++i) {
    macro_args.ints[i] = -1;
    macro_args.strings[i][0] = '\0';
  }
}

// Every read is checked before it is made; a string's NUL is looked for inside the payload
// only. False on an overrun.
// The last string decoded: the text of the rows that keep no slots (0x40, 0x41).
char g_work[MACRO_STRING_SIZE];

// Types are read in the row's order. Ints are two bytes with the low byte first, so 0x34 0x12
// gives 0x1234. Decoding stops once the payload is used up, which leaves the remaining slots as
// they were.
bool decode(const MACRO_COMMAND_DEF& row, bool dialog_row, const uint8_t* payload, uint32_t length) {
  char* work = g_work;
  size_t pos = 0;
  int32_t next_int = 0, next_string = 0;
  for (int32_t k = 0; k < MACRO_ARG_COUNT; ++k) {
    if (row.types[k] == MACRO_ARG_U16) {
      // The subtraction cannot wrap: each step leaves pos at most length, and the loop breaks at
      // equality.
      if (length - pos < 2) return false;
      // Ints are stored for every row, but only dialogue rows had their slots reset first.
      macro_args.ints[next_int++] = payload[pos] | (payload[pos + 1] << 8);
      pos += 2;
    } else if (row.types[k] == MACRO_ARG_STRING) {
      const void* nul = std::memchr(payload + pos, 0, length - pos);
      if (!nul) return false;
      const size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - (payload + pos));
      // A longer string is truncated, but pos still skips the whole string and its NUL.
      const size_t kept = n < kStoredMax ? n : kStoredMax;
      std::memcpy(work, payload + pos, kept);
      work[kept] = '\0';
      // Only dialogue rows copy into the string slots; other rows leave their text in g_work
      // alone.
      if (dialog_row) std::memcpy(macro_args.strings[next_string++], work, kept + 1);
      pos += n + 1;
    }
    if (pos == length) break;
  }
  return true;
}

// Codes with no case here, such as 0x22 or 0x5b, go to the item hook when it is set, and otherwise
// do nothing.
void run_action(uint8_t code) {
  switch (code) {
    case 0x20:
    case 0x21:
    case 0x27:
    case 0x28:
    case 0x50:
    case 0x52: macro_dialog_open(code); break;
    case 0x40: show_system_message(g_work, 0); break;
    case 0x41: chat_log_add(kSystemChannel, 0, "", g_work, 0); break;
    case 0x51: guild_directory_dialog_open(); break;
    case 0x53:
      // Member details are requested before the position dialog opens.
      guild_request_member_details();
      guild_position_dialog_open();
      break;
    case 0x54: window_kind_open(WindowKind::Missions); break;
    case 0x56: window_kind_open(WindowKind::Pet); break;
    case 0x57: window_kind_open(WindowKind::Attributes); break;
    case 0x58:
      // The area map opens only when the small map has a bitmap.
      if (small_map.bitmap) window_kind_open(WindowKind::AreaMap);
      break;
    case 0x5a: window_kind_open(WindowKind::SpellList); break;
    default:
      if (social_hooks.macro_item_command) social_hooks.macro_item_command(code);
      break;
  }
}

}  // namespace

// The first six rows are the dialogue rows: they reset the slots and keep their strings.
const MACRO_COMMAND_DEF macro_command_defs[MACRO_COMMAND_ROWS] = {
    {0x20, {S, N, N, N, N, N}}, {0x21, {S, S, N, N, N, N}}, {0x27, {S, N, N, N, N, N}}, {0x28, {S, S, N, N, N, N}},
    {0x50, {S, N, N, N, N, N}}, {0x52, {S, N, N, N, N, N}}, {0x22, {I, N, N, N, N, N}}, {0x23, {N, N, N, N, N, N}},
    {0x24, {N, N, N, N, N, N}}, {0x25, {N, N, N, N, N, N}}, {0x26, {N, N, N, N, N, N}}, {0x30, {N, N, N, N, N, N}},
    {0x31, {N, N, N, N, N, N}}, {0x40, {S, N, N, N, N, N}}, {0x41, {S, N, N, N, N, N}}, {0x51, {N, N, N, N, N, N}},
    {0x53, {N, N, N, N, N, N}}, {0x54, {N, N, N, N, N, N}}, {0x55, {N, N, N, N, N, N}}, {0x56, {N, N, N, N, N, N}},
    {0x57, {N, N, N, N, N, N}}, {0x58, {N, N, N, N, N, N}}, {0x59, {N, N, N, N, N, N}}, {0x5a, {N, N, N, N, N, N}},
    {0x5b, {N, N, N, N, N, N}}, {0x5c, {N, N, N, N, N, N}}, {0x5d, {N, N, N, N, N, N}}, {0x5f, {N, N, N, N, N, N}},
};

MACRO_ARG_SLOTS macro_args;

void macro_run_server_command(int32_t result, const uint8_t* payload, uint32_t length) {
  if (busy()) return;
  // Only the low byte of result selects the command, so 0x120 runs code 0x20.
  const uint8_t code = static_cast<uint8_t>(result & 0xFF);
  int32_t index = -1;
  const MACRO_COMMAND_DEF* row = find_row(code, &index);
  // An unknown code shows a box with its number in decimal and runs nothing.
  if (!row) {
    char text[64];
    std::snprintf(text, sizeof text, "Error Macro code %d", code);
    show_message_box(text, 1);
    return;
  }
  const bool dialog_row = index < MACRO_DIALOG_ROWS;
  // Slots are reset before decoding, so an empty or short payload leaves them at -1 and empty.
  if (dialog_row) reset_slots();
  // Cleared on each call, so 0x40 or 0x41 without a payload shows an empty text rather than the
  // previous one.
  g_work[0] = '\0';
  // A null or empty payload skips decoding. A failed decode shows a box and runs no action, though
  // the slots may already be partly written.
  if (payload && length > 0 && !decode(*row, dialog_row, payload, length)) {
    show_message_box("Decode Macro Error!(Length)", 1);
    return;
  }
  char line[32];
  std::snprintf(line, sizeof line, "macro command 0x%02x", code);
  plat::get().debugOut(line);
  set_mouse_cursor(0);
  run_action(code);
}
