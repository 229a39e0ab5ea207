// The objects an area skill's script shows on the field: the frame sorts them with the units by y.
#pragma once
#include <cstdint>
#include <vector>

struct BATTLE_SCRIPT_OBJECT {
  int32_t media_id;
  int32_t command;  // "MainCommand%d"
  uint32_t mode;
  int32_t zoom_offset;  // added to the view's zoom
  int32_t x, y;         // field position
};

extern std::vector<BATTLE_SCRIPT_OBJECT> battle_script_objects;
