// Message sequences over group 0x10 through the real world dispatcher, each followed by a guild
// chat line through the chat link's dispatcher: counts, sizes and texts from the server must never
// be trusted.
//
// Input: as fuzz/fuzz_dispatch.h gives it, the row index taken over the guild rows; the bytes
// left after the sequence are one chat line (u32 sender, then the text and what follows it).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/net/net_msg_table.h"
#include "fuzz/fuzz_dispatch.h"
#include "social/chat_msg/chat_msg_dispatch.h"
#include "social/guild/guild_chat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint32_t> rows = [] {
    fuzz_dispatch::setUp("guild");
    std::vector<uint32_t> ids;
    for (const NET_MSG_ROW& row : net_msg_table())
      if ((static_cast<uint32_t>(row.id) >> 16) == 0x10) ids.push_back(static_cast<uint32_t>(row.id));
    if (ids.empty()) std::abort();
    return ids;
  }();
  // The chat line comes from the input's tail: its last byte says how long it is.
  size_t line = 0;
  if (size > 0) line = std::min<size_t>(data[size - 1], size - 1);
  const size_t head = size - (size > 0 ? 1 : 0) - line;
  plat::ByteReader in(data, head);
  try {
    fuzz_dispatch::runSequence(in, rows);  // the members first, so that a line can find its sender
  } catch (const plat::MalformedInput&) {
  } catch (const plat::test::ExitCalled&) {
  } catch (const plat::test::FrameBudgetExceeded&) {
  }
  if (line >= 4) {
    const uint8_t* tail = data + head;
    plat::ByteReader r(tail, line);
    const uint32_t sender = r.u32();
    std::vector<uint8_t> text(tail + 4, tail + line);
    chat_msg_dispatch(GUILD_CHAT_IN, static_cast<int32_t>(sender), text.empty() ? nullptr : text.data(),
                      static_cast<uint32_t>(text.size()), false);
  }
  module_resets_run_all();
  plat::headless()->debugLines().clear();
  return 0;
}
