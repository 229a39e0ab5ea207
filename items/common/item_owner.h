// What the item windows read of the player's own character record that the client core does not
// keep: the bag-page grade (pages above it stay closed), the race-and-sex index and the extra pet
// places. Nothing the server sends fills it, so the program keeps its zeros (a placeholder); tests
// set it. Whether the record has arrived is the client core's own flag (the character details'
// valid byte).
#pragma once
#include <cstdint>

struct ITEM_OWNER {
  uint8_t bag_grade;  // 0-3
  uint8_t race_sex;   // 0-7
  int8_t pet_places;  // the extra pet places (two pets each)
};
extern ITEM_OWNER item_owner;
