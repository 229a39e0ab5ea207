/*
 * Runs the in-game window for picking another server line. Opening fills rows 0..9 with the first
 * table indices, or fewer when the table is short. Each draw and input pass works on a fresh
 * server_lines_snapshot, so a row whose line is gone or unavailable reads as empty. A left release
 * on a row stores it in server_switch.selected, and OK hands that line to switch_to, which records
 * it as the reconnect target and asks the world server to switch. The closed hook clears the
 * selection on every close, and switch_to puts it back after its own close.
 */
#include "ui/windows/server_switch_window.h"

#include <cstdio>
#include <cstring>

#include "base/game/frame_input.h"
#include "base/game/system_media.h"
#include "base/game/task_state.h"
#include "base/handover/server_lines.h"
#include "base/net/net_link.h"
#include "base/state/login_state.h"
#include "base/windows/item_window_art.h"
#include "base/windows/message_box.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "core/settings/settings.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "ui/window_control/media_frames.h"
#include "ui/windows/char/char_window_art.h"

SERVER_SWITCH_STATE server_switch{};

namespace {

constexpr const char* kFramesFile = "system\\c1meu010.mda";
constexpr const char* kCommandsFile = "system\\c1meu010.MDA";
constexpr int32_t kPicture = 23;
constexpr WINDOW_RECT kDefaultRect = {216, 150, 216 + 368, 150 + 290};
constexpr int32_t k_row_tops[] = {47, 88, 129, 170, 211};
constexpr int32_t kRowHeight = 28, kLeftX0 = 15, kLeftX1 = 172, kRightX0 = 195, kRightX1 = 352;
// Row entries at or above this value are treated as empty, like -1.
constexpr int32_t kNoLine = 9999;

constexpr WINDOW_HIT_RECT k_controls[] = {
    {334, 5, 362, 33, SWITCH_CLOSE}, {110, 256, 173, 277, SWITCH_OK}, {198, 257, 261, 278, SWITCH_CANCEL}};

// Runs on module reset and leaves no rows and no selection.
void reset() {
  for (int32_t& r : server_switch.rows) r = -1;
  server_switch.selected = -1;
}
MODULE_RESET("server switch window", reset);

// Rows 0..4 form the left column and 5..9 the right, with the same tops. Example: k 7 gives x
// 195..352, y 129..157 and hit id 7.
WINDOW_HIT_RECT row_rect(int32_t k) {
  const int32_t top = k_row_tops[k % 5];
  return k < 5 ? WINDOW_HIT_RECT{kLeftX0, top, kLeftX1, top + kRowHeight, k}
               : WINDOW_HIT_RECT{kRightX0, top, kRightX1, top + kRowHeight, k};
}

// The line a row names, read from this frame's copy of the table; null for an empty row, a row
// past the table's count or an unavailable line.
const SERVER_LINE_RECORD* row_line(const SERVER_LINE_TABLE& table, int32_t k) {
  if (k < 0 || k >= SERVER_SWITCH_SHOWN) return nullptr;
  const int32_t e = server_switch.rows[k];
  // The entry must lie inside both the snapshot's count and its fixed capacity.
  if (e < 0 || e >= kNoLine || e >= table.count || e >= SERVER_LINE_ROWS) return nullptr;
  const SERVER_LINE_RECORD& line = table.rows[e];
  return line.available ? &line : nullptr;
}

// The selected line when OK may switch to it: available and not the line in use.
const SERVER_LINE_RECORD* switch_target(const SERVER_LINE_TABLE& table) {
  const SERVER_LINE_RECORD* line = row_line(table, server_switch.selected);
  // Choosing the line already in use gives OK nothing to do.
  return line && line->line_id != settings.last_server_id ? line : nullptr;
}

void close_window() { window_close_self(WindowKind::ServerSwitch); }

void switch_to(const SERVER_LINE_RECORD& line) {
  // OK keeps the line it chose; every other close clears it.
  const int32_t chosen = server_switch.selected;
  close_window();
  server_switch.selected = chosen;
  show_system_message("Switching server connection, please wait.", 0);
  settings.last_server_id = line.line_id;
  reconnect_host = line.address;
  // Only the low 16 bits are kept as the port.
  reconnect_port = line.port & 0xFFFF;
  // One byte larger than the field and zeroed, so a name that fills the whole field still ends in
  // NUL.
  char name[plat::SERVER_LINE_NAME_SIZE + 1] = {};
  std::memcpy(name, line.name, plat::SERVER_LINE_NAME_SIZE);
  std::snprintf(current_server_name, sizeof current_server_name, "%s", name);
  net_send_world(MSG_LINE_SWITCH, 2, nullptr, 0);
  link_lost_word = 0;
}

}  // namespace

int32_t server_switch_load_icon(int32_t load) {
  // Example: a load of 650 fails the first two tests and returns 19.
  if (load < 201) return 17;
  if (load < 501) return 18;
  if (load < 801) return 19;
  return 20;
}

int32_t server_switch_hit(int32_t x, int32_t y) {
  WINDOW_HIT_RECT rows[SERVER_SWITCH_SHOWN];
  for (int32_t k = 0; k < SERVER_SWITCH_SHOWN; ++k) rows[k] = row_rect(k);
  // Rows are tested first, so their ids 0..9 take precedence over the control ids 10..12.
  const int32_t row = window_hit({rows}, x, y);
  return row >= 0 ? row : window_hit({k_controls}, x, y);
}

void server_switch_window_toggle() {
  if (window_slots[WindowKind::ServerSwitch] >= 0) {
    // With the window open, this toggle closes it.
    window_toggle(WindowKind::ServerSwitch, kDefaultRect, nullptr, nullptr, 0, 0);
    return;
  }
  // Every open starts from empty rows and then fills the first min(count, 10); with no lines a
  // message shows and the window stays closed.
  for (int32_t& r : server_switch.rows) r = -1;
  const int32_t count = server_line_count();
  if (count <= 0) {
    show_system_message("Unable to connect to the designated server, please run update.exe", 0);
    return;
  }
  for (int32_t k = 0; k < SERVER_SWITCH_SHOWN && k < count; ++k) server_switch.rows[k] = k;
  window_toggle(WindowKind::ServerSwitch, media_frame_rect(kFramesFile, kPicture, kDefaultRect),
                server_switch_window_draw, server_switch_window_input, 1, 0);
  item_window_say(true, "server switch");
}

void server_switch_window_draw() {
  WINDOW_RECT r{};
  if (!screen_back || !char_window_current_rect(&r)) return;
  media_frame_draw(kFramesFile, kPicture, r.x0, r.y0);
  const SERVER_LINE_TABLE table = server_lines_snapshot();
  for (int32_t k = 0; k < SERVER_SWITCH_SHOWN; ++k) {
    const SERVER_LINE_RECORD* line = row_line(table, k);
    if (!line) continue;
    const WINDOW_HIT_RECT row = row_rect(k);
    const int32_t x = r.x0 + row.x0, y = r.y0 + row.y0;
    // With nothing selected, the line in use is highlighted; once a row is chosen, only that row
    // is.
    const bool chosen = server_switch.selected < 0 ? line->line_id == settings.last_server_id
                                                   : k == server_switch.selected;
    if (chosen) char_window_command(kCommandsFile, 16, x, y, MDA_ADVANCE);
    char name[plat::SERVER_LINE_NAME_SIZE + 1] = {};
    std::memcpy(name, line->name, plat::SERVER_LINE_NAME_SIZE);
    font_draw_text(0, 0, "~Z1", 1, nullptr);
    font_draw_text(x + 32, y + 5, name, 1, screen_back);
    // The icon command follows the line's load on every draw, so a load change in the snapshot
    // shows at once.
    char_window_command(kCommandsFile, server_switch_load_icon(line->load), x + 6, y + 8, MDA_ADVANCE | MDA_LOOP);
  }
}

void server_switch_window_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t hit = server_switch_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  const uint8_t event = frame_input.event_code;
  const SERVER_LINE_TABLE table = server_lines_snapshot();
  // Hover and press show the looks; OK lights only when switch_target would accept the selection.
  if (event == EVENT_HOVER || event == EVENT_LEFT_PRESS) {
    if (hit == SWITCH_CLOSE) char_window_button(1, r.x0 + 334, r.y0 + 5);
    if (hit == SWITCH_OK && switch_target(table)) char_window_button(27, r.x0 + 110, r.y0 + 256);
    if (hit == SWITCH_CANCEL) char_window_button(29, r.x0 + 198, r.y0 + 257);
  } else if (event == EVENT_LEFT_HELD && hit < 0) {
    window_start_drag(r);
  } else if (event == EVENT_LEFT_RELEASE) {
    // A row is selected only when it names an available line; a release on an empty row keeps the
    // old selection.
    if (hit >= 0 && hit < SERVER_SWITCH_SHOWN && row_line(table, hit)) server_switch.selected = hit;
    if (hit == SWITCH_CLOSE || hit == SWITCH_CANCEL) close_window();
    if (hit == SWITCH_OK) {
      if (const SERVER_LINE_RECORD* line = switch_target(table)) switch_to(*line);
    }
  }
  // A right release closes the window unless it lands on a control, and Escape closes it from
  // anywhere.
  if ((event == EVENT_RIGHT_RELEASE && hit < SERVER_SWITCH_SHOWN) || frame_input.scan_code == KEY_ESCAPE)
    close_window();
  window_input_end();
}

void server_switch_window_closed(WindowCloseBy) { server_switch.selected = -1; }
