/*
 * Refuses pets that may not be offered, and shows the short pet tooltip of a pet cell.
 */
#include "items/trade/trade_pets.h"

#include <cstdio>

#include "base/chat/chat_log.h"
#include "base/state/pet_table.h"
#include "base/windows/tip_state.h"
#include "items/tip/pet_portrait.h"

bool pet_refused(int32_t index) {
  // Out-of-range or empty slots are refused without a chat line; the battle check runs before the
  // spectating one.
  if (index < 0 || index >= PET_COUNT || pet_table[index].id == 0) return true;
  if (pet_table[index].id == pet_state.active_id) {
    chat_log_add(7, 0, "", TRADE_TEXT_PET_IN_BATTLE, 0);
    return true;
  }
  if (pet_state.following[index]) {
    chat_log_add(7, 0, "", TRADE_TEXT_PET_SPECTATING, 0);
    return true;
  }
  return false;
}

void pet_tip_show(int32_t index) {
  if (index < 0 || index >= PET_COUNT || pet_table[index].id == 0) return;
  const PET_RECORD& p = pet_table[index];
  char name[PET_NAME_SIZE];
  std::snprintf(name, sizeof name, "%.*s", PET_NAME_SIZE - 1, p.name);
  char text[96];
  std::snprintf(text, sizeof text, "#Y%s#N#E Level: %d", name, p.values[0]);
  // The look passes through uint16_t, so it is never -1 here.
  tip_pet_look = static_cast<uint16_t>(p.look);
  tip_show_text(text, sizeof text - 1, TIP_KIND_PET);
}
