// The server line's population and the loads of the other lines, and the server clock.
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "base/chat/chat_log.h"
#include "base/game/frame_input.h"
#include "base/handover/server_lines.h"
#include "base/state/core_state.h"
#include "base/windows/window_kinds.h"
#include "social/handlers/social_handlers.h"

namespace {

// "Players on this line: %d" in the game's code page.
constexpr const char* kPopulation = "\xB5\xB1\xC7\xB0\xCF\xDF\xC8\xCB\xCA\xFD%d";
constexpr uint64_t kLineLoadSize = 8;  // {u32 line id, i16 load, 2 bytes}

struct LINE_LOAD {
  int32_t line_id;
  int16_t load;
};

}  // namespace

void line_on_population(uint32_t, int32_t count, net_msg::Payload) {
  char line[64];
  std::snprintf(line, sizeof line, kPopulation, count);
  chat_log_add(7, 0, "", line, 0);
}

void line_on_loads(uint32_t, int32_t count, net_msg::Payload payload) {
  // records(count, 8) sizes the reader for count records of 8 bytes, and the loop below reads
  // exactly 4 + 2 + 2 bytes from each one.
  plat::ByteReader r = payload.records(count, kLineLoadSize);
  std::vector<LINE_LOAD> loads(static_cast<size_t>(count));
  for (LINE_LOAD& l : loads) {
    l.line_id = r.i32("line id");
    l.load = r.i16("load");
    r.skip(2, "pad");
  }
  {
    std::lock_guard<std::mutex> lock(server_lines_mutex());
    // The count is clamped to 0..SERVER_LINE_ROWS, so a count outside that range never indexes
    // past rows[].
    const int32_t lines = std::clamp(server_lines.count, 0, SERVER_LINE_ROWS);
    for (int32_t i = 0; i < lines; ++i) {
      SERVER_LINE_RECORD& line = server_lines.rows[i];
      // Every row starts unavailable with load 0 and becomes available only when a record names
      // its line id. If an id appears twice, the last record's load is kept.
      line.load = 0;
      line.available = 0;
      for (const LINE_LOAD& l : loads) {
        if (l.line_id != line.line_id) continue;
        line.available = 1;
        line.load = l.load;
      }
    }
  }
  // The window toggles after the lock scope has ended and the table is already updated.
  window_kind_toggle(WindowKind::ServerSwitch);
}

void clock_on_server_time(uint32_t, int32_t server_seconds, net_msg::Payload) {
  // The offset is the server seconds minus the frame time in whole seconds, subtracted in unsigned
  // 32 bits. For example, 5000 server seconds at frame_time 1,200,000 gives 5000 - 1200 = 3800.
  server_clock.offset = static_cast<int32_t>(static_cast<uint32_t>(server_seconds) - frame_input.frame_time / 1000);
  server_clock.valid = 0;
}
