/*
 * Keeps the server line table and takes one function-local mutex in every accessor, including the
 * reset. A store of a row and its count therefore can never be seen half done by the count or the
 * snapshot.
 */
#include "base/handover/server_lines.h"

#include "core/reset/module_resets.h"

SERVER_LINE_TABLE server_lines = {};

std::mutex& server_lines_mutex() {
  static std::mutex m;
  return m;
}

int32_t server_line_count() {
  std::lock_guard lock(server_lines_mutex());
  return server_lines.count;
}

SERVER_LINE_TABLE server_lines_snapshot() {
  std::lock_guard lock(server_lines_mutex());
  return server_lines;
}

void server_lines_store(int row, const SERVER_LINE_RECORD& record, int32_t count) {
  // A row outside 0-99 is dropped before the lock is taken, and the count stays unchanged as well.
  if (row < 0 || row >= SERVER_LINE_ROWS) return;
  std::lock_guard lock(server_lines_mutex());
  server_lines.rows[row] = record;
  server_lines.count = count;
}

void server_lines_clear() {
  std::lock_guard lock(server_lines_mutex());
  server_lines.count = 0;
}

MODULE_RESET("server lines", [] {
  std::lock_guard lock(server_lines_mutex());
  server_lines = SERVER_LINE_TABLE{};
});
