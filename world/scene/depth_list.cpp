/*
 * Keeps the per-frame depth list in one heap block. The block starts at 256 entries and doubles
 * whenever it is full, with the old entries copied over before the old block is freed. If
 * allocation fails, the entry is dropped, and the error text is shown only once until a later
 * growth succeeds. Sorting is stable on the key. Clearing keeps the block for the next frame,
 * while freeing gives it back. A test hook can make a chosen allocation fail.
 */
#include "world/scene/depth_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/windows/message_box.h"
#include "core/reset/module_resets.h"

DEPTH_LIST depth_list = {};

namespace {

constexpr int32_t kFirstCapacity = 256;
int32_t g_fail_at = 0;

DEPTH_ENTRY* allocate(int32_t capacity) {
  // g_fail_at counts allocations down. With 2, the first call allocates and the second returns
  // null, after which the counter stays at 0.
  if (g_fail_at > 0 && --g_fail_at == 0) return nullptr;
  return static_cast<DEPTH_ENTRY*>(std::malloc(sizeof(DEPTH_ENTRY) * static_cast<size_t>(capacity)));
}

// A box would run nested frames inside the drawing: the text goes to a window instead.
void report(const char* text) {
  if (depth_list.failed) return;
  depth_list.failed = 1;
  show_system_message(text, 0);
}

bool grow() {
  const bool first = depth_list.entries == nullptr;
  const int32_t capacity = first ? kFirstCapacity : depth_list.capacity * 2;
  // A capacity that is not positive is treated as a failed allocation.
  DEPTH_ENTRY* block = capacity > 0 ? allocate(capacity) : nullptr;
  if (!block) {
    report(first ? "Memory Error (FIGHT_NPC_SORT)" : "Memory Error (NPC_SORT)");
    return false;
  }
  if (depth_list.count > 0)
    std::memcpy(block, depth_list.entries, sizeof(DEPTH_ENTRY) * static_cast<size_t>(depth_list.count));
  std::free(depth_list.entries);
  depth_list.entries = block;
  depth_list.capacity = capacity;
  // A successful growth lets the next failure report again.
  depth_list.failed = 0;
  return true;
}

}  // namespace

void depth_list_add(int32_t kind, int32_t index, int32_t key) {
  // The list grows only when it is full, so the block survives clears across frames.
  if (depth_list.count >= depth_list.capacity && !grow()) return;
  depth_list.entries[depth_list.count++] = {kind, index, key};
}

void depth_list_sort() {
  if (depth_list.count < 2) return;
  std::stable_sort(depth_list.entries, depth_list.entries + depth_list.count,
                   [](const DEPTH_ENTRY& a, const DEPTH_ENTRY& b) { return a.key < b.key; });
}

void depth_list_clear() { depth_list.count = 0; }

void depth_list_free() {
  std::free(depth_list.entries);
  depth_list = {};
}

void depth_list_alloc_fail_at(int32_t n) { g_fail_at = n; }

MODULE_RESET("depth list", [] {
  depth_list_free();
  g_fail_at = 0;
});
