// What the bag needs of the bank and the second storage before their windows are built: the
// storage kind (the value of the last storage reply, echoed in move and take-off requests) and
// the two item requests of the amount window, which record their calls until then.
#pragma once
#include <cstdint>

extern int32_t bank_storage_kind;

// A bag slot's units into a bank slot, and back.
void bank_send_deposit_item(int32_t bag_slot, int32_t amount, int32_t bank_slot);
void bank_send_withdraw_item(int32_t bank_slot, int32_t amount, int32_t bag_slot);
