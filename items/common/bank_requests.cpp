/*
 * Holds the bank state and storage kind, which one module reset restores together, and builds the
 * bank requests. Item moves turn slots into codes across pages using the current bag page and bank
 * page, pack the codes and amount into one word, and send that word through net_send_world with no
 * payload. Gold requests send the amount itself, and the list request sends 0.
 */
#include "items/common/bank_requests.h"

#include <algorithm>

#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/net/net_link.h"
#include "core/reset/module_resets.h"

BANK_STATE bank_state = {0, 0, -1};
int32_t bank_storage_kind = 0;

namespace {

MODULE_RESET("bank state", [] {
  bank_state = BANK_STATE{0, 0, -1};
  bank_storage_kind = 0;
});

// Holds the amount to one byte; for example, 300 becomes 255 and -5 becomes 0.
uint32_t amount_field(int32_t amount) { return static_cast<uint32_t>(std::clamp(amount, 0, 255)); }
uint32_t bank_field(int32_t code) { return static_cast<uint32_t>(code) & 0xFFu; }
uint32_t bag_field(int32_t code) { return static_cast<uint32_t>(code) & 0xFFFFu; }

// Uses the bag page current at send time, as bank_code does with the bank page.
int32_t bag_code(int32_t slot) { return slot + bag_page * ITEM_BAG_SLOTS; }
int32_t bank_code(int32_t slot) { return slot + item_containers().bank_page * ITEM_BANK_SLOTS; }

int send(uint32_t id, uint32_t value) { return net_send_world(id, static_cast<int32_t>(value), nullptr, 0); }

}  // namespace

uint32_t bank_deposit_word(int32_t bag, int32_t amount, int32_t bank) {
  // The bag code goes in the top 16 bits, the amount in bits 8 to 15 and the bank code in the low
  // byte; for example, bag 0x0103, amount 300 and bank 5 give 0x0103FF05.
  return bag_field(bag) << 16 | amount_field(amount) << 8 | bank_field(bank);
}

uint32_t bank_withdraw_word(int32_t bank, int32_t amount, int32_t bag) {
  // The bank code goes in the top byte, the amount in bits 16 to 23 and the bag code in the low 16
  // bits; the same example gives 0x05FF0103.
  return bank_field(bank) << 24 | amount_field(amount) << 16 | bag_field(bag);
}

int bank_send_deposit_item(int32_t bag_slot, int32_t amount, int32_t bank_slot) {
  return send(MSG_BANK_DEPOSIT_ITEM, bank_deposit_word(bag_code(bag_slot), amount, bank_code(bank_slot)));
}

int bank_send_withdraw_item(int32_t bank_slot, int32_t amount, int32_t bag_slot) {
  return send(MSG_BANK_WITHDRAW_ITEM, bank_withdraw_word(bank_code(bank_slot), amount, bag_code(bag_slot)));
}

// The amount is sent as it is, with no clamping, unlike the item amounts.
int bank_send_deposit_gold(int32_t amount) { return send(MSG_BANK_DEPOSIT_GOLD, static_cast<uint32_t>(amount)); }
int bank_send_withdraw_gold(int32_t amount) { return send(MSG_BANK_WITHDRAW_GOLD, static_cast<uint32_t>(amount)); }
int bank_request_list() { return send(MSG_BANK_LIST, 0); }
