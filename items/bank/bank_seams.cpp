#include "items/bank/bank_seams.h"

#include "client/common/seam_calls.h"
#include "core/reset/module_resets.h"

int32_t bank_storage_kind = 0;

void bank_send_deposit_item(int32_t slot, int32_t amount) { seam_call("bank_send_deposit_item", slot, amount); }
void bank_send_withdraw_item(int32_t slot, int32_t amount) { seam_call("bank_send_withdraw_item", slot, amount); }

static const ModuleReset k_reset("bank seams", [] { bank_storage_kind = 0; });
