// Help topic tables -> the loader, then a tape of help window moves. Input: byte 0's bit 0 puts a
// valid help header (400 records declared) before the table bytes; bytes 1-2 give the table's
// length (little-endian, cut to what is there); the rest is the tape: each op byte picks a move
// (row click with the next byte, list up, list down, text line up or down, a search with the next
// byte's count of text bytes, the list rebuilt, the window's state forgotten). After every move
// each body line is at most 1,023 bytes of whole characters and every visible row names a topic.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/res/res_tables.h"
#include "fuzz/fuzz_support.h"
#include "plat/bytes.h"
#include "plat/cp936.h"
#include "ui/windows/help_topics.h"

namespace {

std::string header() {
  plat::ByteWriter w;
  w.zeros(256);
  w.u32(568 + 24 * 4);
  w.u32(400);
  w.u32(4);
  w.zeros(300);
  for (uint32_t t : {3201u, 3201u, 3204u, 204804u}) w.u32(t);
  w.zeros(20 * 4);
  return std::string(w.data().begin(), w.data().end());
}

void check() {
  for (const std::string& line : help_state.lines) {
    if (line.size() > HELP_LINE_MAX) __builtin_trap();
    if (plat::cp936::wholeLength(line, line.size()) != line.size()) __builtin_trap();
  }
  for (int32_t i : help_state.visible)
    if (!res_help_entry(i)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::installHeadlessGameDir("help");
  std::filesystem::create_directory(fuzz_support::gameDir() / "res");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  size_t table = static_cast<size_t>(data[1] | data[2] << 8);
  if (table > size - 3) table = size - 3;
  fuzz_support::writeGameFile("res/help.res", data + 3, table, (data[0] & 1) ? header() : std::string());
  res_tables_reset();
  res_load_help();
  help_state = HELP_STATE{};
  help_list_rebuild();
  size_t at = 3 + table;
  while (at < size) {
    const uint8_t op = data[at++];
    const uint8_t arg = at < size ? data[at] : 0;
    switch (op % 8) {
      case 0: help_click_row(arg % 20); ++at; break;
      case 1: help_list_up(); break;
      case 2: help_list_down(); break;
      case 3:
        help_state.first_line += (arg & 1) ? 1 : -1;
        if (help_state.first_line < 0) help_state.first_line = 0;
        ++at;
        break;
      case 4: {
        ++at;
        const size_t left = at < size ? size - at : 0;
        const size_t n = static_cast<size_t>(arg % 16) < left ? arg % 16 : left;
        help_search(n ? std::string(reinterpret_cast<const char*>(data + at), n) : std::string());
        at += n;
        break;
      }
      case 5: help_list_rebuild(); break;
      case 6: help_state = HELP_STATE{}; break;
      default: break;
    }
    check();
  }
  res_tables_reset();
  return 0;
}
