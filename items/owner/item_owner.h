// What the item Parts read of the player's own character record that the client core does not
// keep yet: whether the record has arrived, the bag-page grade (pages above it stay closed) and
// the race-and-sex index. The login handlers will fill it; tests set it.
#pragma once
#include <cstdint>

struct ITEM_OWNER {
  uint8_t record_received;
  uint8_t bag_grade;  // 0-3
  uint8_t race_sex;   // 0-7
};
extern ITEM_OWNER item_owner;
