/*
 * Turns a scene entry record into the kept map state. It stamps the entry time, clears the loaded
 * and session words, cuts the display name to whole characters, formats the map and music file
 * names from their numbers, and copies the value blocks unchanged. The own character's id and name
 * are read back later from the kept block_88 words. The module reset zeroes the state and empties
 * the NPC list.
 */
#include "base/state/map_record.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/game/frame_input.h"
#include "core/reset/module_resets.h"
#include "plat/cp936.h"

MAP_STATE map_state = {};
std::vector<int32_t> map_npcs;

namespace {

// A file name from a number; one that would not fit its field stays empty rather than cut.
void format_name(char (&out)[MAP_FILE_NAME_SIZE], const char* format, int32_t number) {
  // Thirty-two bytes hold any of these formats with a 32-bit number, so snprintf does not cut
  // here; the length check below refuses what is too long.
  char wide[32];
  const int n = std::snprintf(wide, sizeof wide, format, number);
  // n excludes the NUL, so n may be at most 16. "MAP" plus the digits plus ".MAP" is 7 + digits
  // long, so 1000000000 gives 17 characters and leaves an empty name.
  if (n < 0 || n >= MAP_FILE_NAME_SIZE) {
    out[0] = '\0';
    return;
  }
  // The + 1 copies the NUL that snprintf wrote.
  std::memcpy(out, wide, static_cast<size_t>(n) + 1);
}

}  // namespace

void map_record_store(const SCENE_MAP_RECORD& record) {
  map_state.scene_start_time = frame_input.frame_time;
  map_state.scene_loaded = 0;
  map_state.session_word = 0;

  // The wire name may lack a NUL, so the view is bounded by the 16-byte field first and then cut
  // at the first NUL, if there is one.
  std::string_view name(record.name, SCENE_MAP_RECORD_NAME_SIZE);
  name = name.substr(0, name.find('\0'));
  // Keeps at most 12 bytes without ending inside a double-byte character, leaving room for the
  // NUL.
  const size_t keep = plat::cp936::wholeLength(name, MAP_DISPLAY_NAME_SIZE - 1);
  std::memcpy(map_state.display_name, name.data(), keep);
  map_state.display_name[keep] = '\0';

  format_name(map_state.map_file, "MAP%03d.MAP", record.map_number);
  format_name(map_state.music_files[0], "MUS%03d.MP3", record.music_number);
  format_name(map_state.music_files[1], "MUS%03d.mp3", record.music2_number);
  format_name(map_state.music_files[2], "MUS%03d.mp3", record.music3_number);
  // A negative second value becomes 0: a value of -5 stores 0 in slots 1 and 2, and the third
  // music file takes the same value.
  const int32_t second = record.music2_value < 0 ? 0 : record.music2_value;
  map_state.music_values[0] = record.music_value;
  map_state.music_values[1] = second;
  map_state.music_values[2] = second;

  std::memcpy(map_state.values, record.values, sizeof map_state.values);
  std::memcpy(map_state.block_60, record.block_60, sizeof map_state.block_60);
  std::memcpy(map_state.block_88, record.block_88, sizeof map_state.block_88);
}

uint32_t map_state_char_id() { return static_cast<uint32_t>(map_state.block_88[0]); }

std::string map_state_char_name() {
  // The block holds the record's bytes as little-endian words.
  std::string name;
  for (int32_t i = 0; i < MAP_CHAR_NAME_SIZE; ++i) {
    const int32_t at = MAP_CHAR_NAME_OFFSET + i;
    // Byte `at` lives in word at / 4 at shift 8 × (at % 4). For example, the name's first byte is
    // at 4, which is word 1, bits 0 to 7.
    const char c = static_cast<char>((static_cast<uint32_t>(map_state.block_88[at / 4]) >> (8 * (at % 4))) & 0xFF);
    if (c == '\0') break;
    name.push_back(c);
  }
  // A name that fills its field ends on a whole character.
  name.resize(plat::cp936::wholeLength(name, MAP_CHAR_NAME_SIZE - 1));
  return name;
}

MODULE_RESET("map state", [] {
  map_state = {};
  map_npcs.clear();
});
