// What the item windows read of the player's own character record that the client core does not
// keep yet: the bag-page grade (pages above it stay closed) and the race-and-sex index. The login
// handlers will fill it; tests set it. Whether the record has arrived is the client core's own
// flag (the character details' valid byte).
#pragma once
#include <cstdint>

struct ITEM_OWNER {
  uint8_t bag_grade;  // 0-3
  uint8_t race_sex;   // 0-7
  int8_t pet_places;  // the extra pet places (two pets each)
};
extern ITEM_OWNER item_owner;
