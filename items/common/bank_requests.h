// The bank's state beside its pages (the storage kind, the second-page flag, the bank mode and
// selection) and the bank requests: items in and out (group 0x07), gold and the list (0x0A).
// Each request returns net_send_world's result.
#pragma once
#include <cstdint>

struct BANK_STATE {
  uint8_t second_page;  // page 1 may be chosen
  uint8_t bank_mode;    // set when the bank is opened through the NPC
  int32_t selected;     // the bank's selected slot, -1 none
};
extern BANK_STATE bank_state;
// The value of the last storage reply, echoed as the storage's kind in moves and take-offs.
extern int32_t bank_storage_kind;

constexpr uint32_t MSG_BANK_DEPOSIT_ITEM = 0x7000f;
constexpr uint32_t MSG_BANK_WITHDRAW_ITEM = 0x70010;
constexpr uint32_t MSG_BANK_DEPOSIT_GOLD = 0xa0003;
constexpr uint32_t MSG_BANK_WITHDRAW_GOLD = 0xa0004;
constexpr uint32_t MSG_BANK_LIST = 0xa0005;

// The packed words: the amount is held to 0..255 and each code to its field (8 bits for a bank
// code, 16 for a bag code), so a large amount can never spill into a neighbouring code.
uint32_t bank_deposit_word(int32_t bag_code, int32_t amount, int32_t bank_code);
uint32_t bank_withdraw_word(int32_t bank_code, int32_t amount, int32_t bag_code);

// A bag slot of the current page into a bank slot of the current bank page, and back.
int bank_send_deposit_item(int32_t bag_slot, int32_t amount, int32_t bank_slot);
int bank_send_withdraw_item(int32_t bank_slot, int32_t amount, int32_t bag_slot);
int bank_send_deposit_gold(int32_t amount);
int bank_send_withdraw_gold(int32_t amount);
int bank_request_list();
