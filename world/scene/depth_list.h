// The scene's depth list: what the frame draws in one order sorted by the feet's y.
#pragma once
#include <cstdint>

enum DEPTH_KIND : int32_t { DEPTH_CHAR = 0, DEPTH_OBJECT = 1, DEPTH_EFFECT = 2 };

struct DEPTH_ENTRY {
  int32_t kind;   // DEPTH_KIND
  int32_t index;  // into the character table, the map objects or the effect slots
  int32_t key;    // y of the feet
};

struct DEPTH_LIST {
  DEPTH_ENTRY* entries;
  int32_t count;
  int32_t capacity;  // kept across frames; grows rarely
  uint8_t failed;    // the last growth failed: its text is not shown again until one succeeds
};
extern DEPTH_LIST depth_list;

// Appends an entry; without memory shows "Memory Error (FIGHT_NPC_SORT)" (the first block) or
// "Memory Error (NPC_SORT)" (a larger one) and leaves the entry out.
void depth_list_add(int32_t kind, int32_t index, int32_t key);
// Ascending keys; equal keys keep the order they were added in.
void depth_list_sort();
// Empties the list and gives its block back.
void depth_list_free();
// Empties the list, keeping the block.
void depth_list_clear();
// Tests: the n-th block allocation from now fails (0 none).
void depth_list_alloc_fail_at(int32_t n);
