// The player's pets as the server last described them, in slot order, and the state beside them.
// The pet handlers fill the table; the party, the chat line and the pet windows read it.
#pragma once
#include <cstdint>

#include "base/state/point_allocation.h"
#include "plat/bytes.h"

constexpr int32_t PET_COUNT = 14;
constexpr int32_t PET_NAME_SIZE = 16;  // 15 characters and a NUL
constexpr int32_t PET_RECORD_SIZE = 140;
constexpr int32_t PET_VALUE_COUNT = 10;
constexpr int32_t PET_BLOCK_WORDS = 18;  // 68..139, which the level and block messages replace whole
constexpr int32_t PET_ATTRIBUTES = 4;
constexpr int32_t PET_STAR_ROWS = 4;

struct PET_RECORD {
  uint32_t id;  // 0: an empty slot
  char name[PET_NAME_SIZE];
  uint16_t level_bits;  // its low byte is the pet's counter, whose low 7 bits are shown
  uint16_t word_22;     // the tooltip's feature word: bit 7 eye, bits 8-11 bone, 12-15 crystal
  uint32_t word_24;
  int32_t values[PET_VALUE_COUNT];     // 28..67: the level first; 36 and 44 restored by 0xd0003/4;
                                       // 56, 60 and 64 (values[7..9]) the experience words
  int32_t free_points;                 // 68
  int16_t attributes[PET_ATTRIBUTES];  // 72: Stamina, Intellect, Strength, Speed
  float growth;                        // 80
  int16_t race;                        // 84: 1..6
  uint8_t rebirth;                     // 86: a signed count
  uint8_t flags;                       // 87: bit 0 locked
  uint8_t stars[PET_STAR_ROWS];        // 88
  uint8_t bytes_92[18];
  int16_t look;       // 110: the picture and follower number
  uint8_t pet_class;  // 112
  uint8_t bytes_113[19];
  uint32_t value;  // 132: the low 24 bits are the pet's value
  uint32_t word_136;
};

// Where the values hold the pet's HP and MP, each maximum first.
constexpr int32_t PET_VALUE_HP_MAX = 1, PET_VALUE_HP = 2, PET_VALUE_MP_MAX = 3, PET_VALUE_MP = 4;
constexpr int32_t PET_FLAG_LOCKED = 0x01;

constexpr plat::FieldSpec PET_RECORD_FIELDS[] = {
    {"id", 0, 4},       {"name", 4, 16},        {"level bits", 20, 2}, {"word 22", 22, 2},   {"word 24", 24, 4},
    {"values", 28, 40}, {"free points", 68, 4}, {"stamina", 72, 2},    {"intellect", 74, 2}, {"strength", 76, 2},
    {"speed", 78, 2},   {"growth", 80, 4},      {"race", 84, 2},       {"rebirth", 86, 1},   {"flags", 87, 1},
    {"stars", 88, 4},   {"bytes 92", 92, 18},   {"look", 110, 2},      {"class", 112, 1},    {"bytes 113", 113, 19},
    {"value", 132, 4},  {"word 136", 136, 4},
};
static_assert(plat::checkLayout(PET_RECORD_FIELDS, PET_RECORD_SIZE));
// The block from 68: its own walk, so the block messages' words go through the same fields.
constexpr auto PET_BLOCK_WALK = [](auto& r, auto& v) {
  v.i32(r.free_points);
  for (auto& a : r.attributes) v.i16(a);
  v.f32(r.growth);
  v.i16(r.race);
  v.u8(r.rebirth);
  v.u8(r.flags);
  v.bytes(r.stars, PET_STAR_ROWS);
  v.bytes(r.bytes_92, sizeof r.bytes_92);
  v.i16(r.look);
  v.u8(r.pet_class);
  v.bytes(r.bytes_113, sizeof r.bytes_113);
  v.u32(r.value);
  v.u32(r.word_136);
};
constexpr auto PET_RECORD_WALK = [](auto& r, auto& v) {
  v.u32(r.id);
  v.bytes(r.name, PET_NAME_SIZE);
  v.u16(r.level_bits);
  v.u16(r.word_22);
  v.u32(r.word_24);
  v.i32s(r.values, PET_VALUE_COUNT);
  PET_BLOCK_WALK(r, v);
};
static_assert(plat::walkMatchesLayout<PET_RECORD>(PET_RECORD_FIELDS, PET_RECORD_WALK));

constexpr int32_t PET_DETAIL_WORDS = 15;

// One slot's detail entry: a valid byte and fifteen details.
struct PET_DETAIL {
  uint8_t valid;
  uint32_t details[PET_DETAIL_WORDS];
};

constexpr uint16_t PET_NO_INDEX = 0xFFFF;

struct PET_STATE {
  uint8_t loaded;  // the pet list has arrived
  uint32_t active_id;
  uint16_t active_index;  // PET_NO_INDEX: none
  uint8_t following[PET_COUNT];
  uint8_t some_follows;  // set while some pet follows
  uint32_t count;
  uint8_t pending[PET_COUNT][POINT_ALLOCATION_SIZE];  // point allocations not sent yet
  PET_DETAIL details[PET_COUNT];
};

extern PET_RECORD pet_table[PET_COUNT];
extern PET_STATE pet_state;
// The shown pet's slot; -1: none.
extern int32_t pet_current_index;
// The media object showing the shown pet; -1: none.
extern int32_t pet_shown_media;

// The pet slots the interface lists, in its order.
struct PET_SLOT_LIST {
  int32_t slots[PET_COUNT];
  int32_t count;
};
extern PET_SLOT_LIST pet_slot_list;

// The table and its state empty, as at start.
void pet_state_reset();

// The slot (0..13) holding that non-zero id, else -1.
int32_t pet_index_by_id(uint32_t id);
// The pet count from the filled slots; the active index from the active id (PET_NO_INDEX when no
// slot below the count holds it).
void pet_slots_rebuild();
// The block from 68 replaced by the words, as the server sends them.
void pet_block_set(PET_RECORD& record, const uint32_t (&words)[PET_BLOCK_WORDS]);
// Copies the record into the first empty slot: the slot, or -1 when the table is full.
int32_t pet_record_store(const PET_RECORD& record);
// pet_record_store, and on a full table the box "BAOBAO STACK OVERFLOW !!!" (nested frames).
int32_t pet_record_add(const PET_RECORD& record);
// Empties the pet's slot, moves the later pets (records, details, following flags) forward and
// forgets the shown pet. Nothing for an id not in the table.
void pet_record_remove(uint32_t id);
