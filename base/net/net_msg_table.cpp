// The world message table's rows as the base holds them: ids, groups, kinds and names from the
// message list, and the handlers the app installs.
#include "base/net/net_msg_table.h"

#include <algorithm>
#include <array>

#include "core/reset/module_resets.h"

namespace {

// What every row does until the app installs its handler.
void unwired(uint32_t, int32_t, net_msg::Payload) {}

// Each list entry becomes one row, and every row starts on unwired; adapter rows are named by
// their function, and inline rows by "inline: " joined to the effect text.
#define NET_MSG_ROW_OF_HANDLER(id, group, owner, handler) \
  {id, MSG_GROUP_##group, NetMsgKind::Handler, #handler, unwired},
#define NET_MSG_ROW_OF_ADAPTER(id, group, function) {id, MSG_GROUP_##group, NetMsgKind::Handler, #function, unwired},
#define NET_MSG_ROW_OF_INLINE(id, group, kind, handler, effect) \
  {id, MSG_GROUP_##group, NetMsgKind::kind, "inline: " effect, unwired},
constexpr std::array<NET_MSG_ROW, NET_MSG_TABLE_SIZE> kRows = {
    {NET_MSG_LIST(NET_MSG_ROW_OF_HANDLER, NET_MSG_ROW_OF_ADAPTER, NET_MSG_ROW_OF_INLINE)}};
#undef NET_MSG_ROW_OF_HANDLER
#undef NET_MSG_ROW_OF_ADAPTER
#undef NET_MSG_ROW_OF_INLINE

// Strictly ascending ids, so a duplicate id fails to compile as well as an out-of-order one.
constexpr bool rows_ascending() {
  for (size_t i = 1; i < kRows.size(); ++i)
    if (kRows[i - 1].id >= kRows[i].id) return false;
  return true;
}
// The high half must equal the row's group, and number 0 is refused, e.g. 0x19000c passes as group
// 0x19, number 0x0c.
constexpr bool rows_in_their_groups() {
  for (const NET_MSG_ROW& r : kRows)
    if ((r.id >> 16) != r.group || (r.id & 0xFFFF) == 0) return false;
  return true;
}
constexpr bool rows_complete() {
  for (const NET_MSG_ROW& r : kRows)
    if (!r.name || !r.name[0]) return false;
  return true;
}
static_assert(rows_ascending());
static_assert(rows_in_their_groups());
static_assert(rows_complete());

// A group's span is its highest number plus one, and the bases run on in group order, so a group
// without rows takes no slots; e.g. a first group whose numbers reach 5 takes slots 0..5 and the
// next starts at 6.
constexpr std::array<NET_MSG_GROUP_SLOTS, NET_MSG_GROUP_LIMIT> group_slots() {
  std::array<NET_MSG_GROUP_SLOTS, NET_MSG_GROUP_LIMIT> g{};
  for (const NET_MSG_ROW& r : kRows)
    g[r.group].span = static_cast<uint16_t>(std::max<uint32_t>(g[r.group].span, (r.id & 0xFFFF) + 1));
  uint32_t at = 0;
  for (NET_MSG_GROUP_SLOTS& s : g) {
    s.base = static_cast<uint16_t>(at);
    at += s.span;
  }
  return g;
}

// Slots no row claims keep NET_MSG_NO_ROW, which net_msg_find turns into nullptr.
constexpr std::array<NetMsgRowIndex, NET_MSG_SLOT_CAPACITY> row_slots() {
  constexpr std::array<NET_MSG_GROUP_SLOTS, NET_MSG_GROUP_LIMIT> g = group_slots();
  static_assert(g.back().base + g.back().span <= NET_MSG_SLOT_CAPACITY);
  std::array<NetMsgRowIndex, NET_MSG_SLOT_CAPACITY> slot{};
  for (NetMsgRowIndex& s : slot) s = NET_MSG_NO_ROW;
  for (size_t i = 0; i < kRows.size(); ++i)
    slot[g[kRows[i].group].base + (kRows[i].id & 0xFFFF)] = static_cast<NetMsgRowIndex>(i);
  return slot;
}

// The table's own rows: kRows with the installed handlers.
constinit std::array<NET_MSG_ROW, NET_MSG_TABLE_SIZE> g_own_rows = kRows;
// The copy of the rows that net_msg_swap_handler edits.
std::array<NET_MSG_ROW, NET_MSG_TABLE_SIZE> g_swapped_rows;

}  // namespace

constinit const std::array<NET_MSG_GROUP_SLOTS, NET_MSG_GROUP_LIMIT> net_msg_group_slots = group_slots();
constinit const std::array<NetMsgRowIndex, NET_MSG_SLOT_CAPACITY> net_msg_row_slot = row_slots();
constinit const NET_MSG_ROW* net_msg_rows_in_use = g_own_rows.data();

std::span<const NET_MSG_ROW, NET_MSG_TABLE_SIZE> net_msg_table() { return g_own_rows; }

void net_msg_install_handlers(std::span<const net_msg::Handler, NET_MSG_TABLE_SIZE> handlers) {
  // This edits the own rows only; while a test's rows are in use the lookup keeps answering from
  // those.
  for (size_t i = 0; i < g_own_rows.size(); ++i) g_own_rows[i].handler = handlers[i] ? handlers[i] : unwired;
}

// Only ids are compared; kinds, names and handlers may differ freely.
bool net_msg_use_rows(std::span<const NET_MSG_ROW, NET_MSG_TABLE_SIZE> rows) {
  // The lookup's slots hold row indexes: other rows must keep every id in its place.
  for (size_t i = 0; i < kRows.size(); ++i)
    if (rows[i].id != kRows[i].id) return false;
  net_msg_rows_in_use = rows.data();
  return true;
}

net_msg::Handler net_msg_swap_handler(MSG_ID id, net_msg::Handler handler) {
  const NET_MSG_ROW* row = net_msg_find(id);
  if (!row) return nullptr;
  // The index is taken before any copy, and a copy keeps every row at its index, so it stays
  // valid.
  const size_t index = static_cast<size_t>(row - net_msg_rows_in_use);
  // The first swap copies whatever rows are in use (the own rows or a test's) and moves the lookup
  // onto the copy; later swaps edit the copy in place.
  if (net_msg_rows_in_use != g_swapped_rows.data()) {
    std::copy_n(net_msg_rows_in_use, NET_MSG_TABLE_SIZE, g_swapped_rows.begin());
    net_msg_rows_in_use = g_swapped_rows.data();
  }
  const net_msg::Handler old = g_swapped_rows[index].handler;
  g_swapped_rows[index].handler = handler;
  return old;
}

// The swapped copy is left as it is; since the lookup no longer points at it, the next swap
// recopies from the own rows.
void net_msg_table_reset() { net_msg_rows_in_use = g_own_rows.data(); }

MODULE_RESET("message table", net_msg_table_reset);
