// The bank's two gold boxes: modal boxes that deposit pocket gold into the bank or withdraw bank
// gold, the amount typed into a numeric box and cut to the balance it comes from.
#pragma once
#include <cstdint>

enum GoldBoxKind : int32_t { GOLD_BOX_DEPOSIT = 0, GOLD_BOX_WITHDRAW = 1 };

struct GOLD_BOXES {
  int32_t deposit_amount;  // the value each box last read
  int32_t withdraw_amount;
};
extern GOLD_BOXES gold_boxes;

// Places the amount box and installs the box's handler in the modal slot.
void gold_box_open(GoldBoxKind kind);
// The two modal handlers: one frame of the box.
void gold_deposit_box_run();
void gold_withdraw_box_run();
