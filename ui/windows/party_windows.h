// The party window (members: remove one, leave, open the applicants) and the party applicants
// window (accept, decline, decline all). party_window_toggle: ui/window_control/window_toggles.h.
#pragma once
#include <cstdint>

#include "base/state/party_tables.h"

// One member or applicant row as the windows show it, read from its 28-byte record.
struct PARTY_ROW {
  char name[16];  // up to 14 characters and a NUL, cut on a character boundary
  uint8_t race;   // 0 Human, 1 Centaur, 2 Mage, 3 Borg; any other shows no race word
  uint8_t sex;    // even Male, odd Female
  int16_t rebirth;
  int16_t level;
};
PARTY_ROW party_row(const PARTY_RECORD& record);
// "MaleHuman": the sex word and the race word joined (no race word past 3).
void party_row_kind_text(const PARTY_ROW& row, char* out, int32_t size);
// "%d-%d" (rebirth, level) with a rebirth of 1 or more, else "%d" (level).
void party_row_level_text(const PARTY_ROW& row, char* out, int32_t size);

void party_applicants_window_open();

void party_window_draw();
void party_window_input();
void party_applicants_window_draw();
void party_applicants_window_input();
