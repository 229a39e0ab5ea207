// The two configuration tables the game run loads before the task loop: the item definitions
// and the scene names. Both files are a 256-byte header, a 32-bit record count and the records.
#pragma once
#include <cstdint>
#include <string_view>

#include "plat/bytes.h"

constexpr size_t ITEM_TABLE_HEADER_SIZE = 256;
constexpr size_t ITEM_TABLE_FIRST_RECORD = ITEM_TABLE_HEADER_SIZE + 4;
constexpr size_t SCENE_NAME_RECORD_SIZE = 36;
constexpr size_t SCENE_NAME_SIZE = 32;

constexpr plat::FieldSpec SCENE_NAME_FIELDS[] = {{"id", 0, 4}, {"name", 4, SCENE_NAME_SIZE}};
static_assert(plat::checkLayout(SCENE_NAME_FIELDS, SCENE_NAME_RECORD_SIZE));

struct SCENE_NAME_RECORD {
  uint32_t id;
  char name[SCENE_NAME_SIZE];
};

// "config/item_bin.cfg": appends the records to the definition table. A file that does not open
// leaves the table as it is, silently; a count above the records the file holds, or a short
// read, keeps the complete records and logs one line.
void item_load_item_bin(const char* path);
// "config/scene.bin": empties the scene table, then loads it as above. 0 when the file opened,
// -1 when it did not.
int scene_load_scene_bin(const char* path);

const SCENE_NAME_RECORD* scene_names();
int32_t scene_name_count();
// The name of a record, read within its 32 bytes.
std::string_view scene_name_text(const SCENE_NAME_RECORD& record);
