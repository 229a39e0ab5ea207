/*
 * Forwards the two bank item requests to seam_call, passing the request's name and its arguments,
 * and holds bank_storage_kind, which the module reset sets back to 0.
 */
#include "items/bank/bank_seams.h"

#include "client/common/seam_calls.h"
#include "core/reset/module_resets.h"

int32_t bank_storage_kind = 0;

void bank_send_deposit_item(int32_t bag_slot, int32_t amount, int32_t bank_slot) {
  seam_call("bank_send_deposit_item", bag_slot, amount, bank_slot);
}
void bank_send_withdraw_item(int32_t bank_slot, int32_t amount, int32_t bag_slot) {
  seam_call("bank_send_withdraw_item", bank_slot, amount, bag_slot);
}

static const ModuleReset k_reset("bank seams", [] { bank_storage_kind = 0; });
