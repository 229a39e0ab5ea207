// The party record's fields past its id: the name's 16 bytes, then race, sex, the rebirth value
// and the level (the u16 at 24 that the member-value message updates).
#include <cstdio>
#include <cstring>
#include <string_view>

#include "plat/cp936.h"
#include "ui/windows/party_windows.h"

namespace {
constexpr size_t kNameBytes = 16;
constexpr size_t kNameChars = 14;
constexpr const char* k_races[] = {"Human", "Centaur", "Mage", "Borg"};
}  // namespace

PARTY_ROW party_row(const PARTY_RECORD& r) {
  PARTY_ROW row{};
  const std::string_view name(r.name, strnlen(r.name, kNameBytes));
  const size_t n = plat::cp936::wholeLength(name, kNameChars);
  std::memcpy(row.name, r.name, n);
  row.race = static_cast<uint8_t>(r.name[16]);
  row.sex = static_cast<uint8_t>(r.name[17]);
  row.rebirth = static_cast<int16_t>(static_cast<uint8_t>(r.name[18]) | static_cast<uint8_t>(r.name[19]) << 8);
  row.level = static_cast<int16_t>(r.value);
  return row;
}

void party_row_kind_text(const PARTY_ROW& row, char* out, int32_t size) {
  std::snprintf(out, static_cast<size_t>(size), "%s%s", row.sex % 2 == 0 ? "Male" : "Female",
                row.race < 4 ? k_races[row.race] : "");
}

void party_row_level_text(const PARTY_ROW& row, char* out, int32_t size) {
  if (row.rebirth >= 1) {
    std::snprintf(out, static_cast<size_t>(size), "%d-%d", row.rebirth, row.level);
  } else {
    std::snprintf(out, static_cast<size_t>(size), "%d", row.level);
  }
}
