/*
 * Keeps the help window's model in help_state. help_list_rebuild derives the visible rows from
 * start_id, open_id and expanded, and the click, scroll and search functions change those fields
 * and then rebuild. show loads a topic's body into lines through help_split_body. Search matches
 * count only when they begin on a whole CP936 character.
 */
#include "ui/windows/help_topics.h"

#include <cstring>
#include <string_view>

#include "base/res/res_tables.h"
#include "core/reset/module_resets.h"
#include "plat/cp936.h"

HELP_STATE help_state;

namespace {

constexpr std::string_view kLineBreak = "#E#L";
constexpr size_t kListPage = 16;

MODULE_RESET("help window", [] { help_state = HELP_STATE{}; });

const RES_HELP_ENTRY* entry(int32_t i) { return res_help_entry(i); }
bool top_level(const RES_HELP_ENTRY* e) { return e->parent_id == 0; }

void show(const RES_HELP_ENTRY* e) {
  help_state.shown_id = static_cast<int32_t>(e->id);
  // Showing a topic always scrolls its body back to the first line.
  help_state.lines = help_split_body(e->body, sizeof e->body);
  help_state.first_line = 0;
}

// Byte offsets at which a character starts, up to the end.
bool starts_character(std::string_view text, size_t at) {
  size_t i = 0;
  while (i < at) i += plat::cp936::isLead(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
  return i == at;
}

bool body_holds(const RES_HELP_ENTRY* e, std::string_view needle) {
  const std::string_view body(e->body, strnlen(e->body, sizeof e->body));
  // A hit that starts inside a two-byte character is passed over, and the next occurrence, one
  // byte on, is tried.
  for (size_t at = body.find(needle); at != std::string_view::npos; at = body.find(needle, at + 1))
    if (starts_character(body, at)) return true;
  return false;
}

}  // namespace

std::vector<std::string> help_split_body(const char* body, size_t field_size) {
  std::vector<std::string> lines;
  const std::string_view text(body, strnlen(body, field_size));
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(kLineBreak, from);
    const std::string_view piece = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    // A trailing marker leaves an empty last line: "ab#E#L" gives "ab" and "".
    lines.emplace_back(piece.substr(0, plat::cp936::wholeLength(piece, HELP_LINE_MAX)));
    if (at == std::string_view::npos) break;
    from = at + kLineBreak.size();
  }
  return lines;
}

void help_list_rebuild() {
  HELP_STATE& s = help_state;
  s.visible.clear();
  const int32_t n = res_help_count();
  int32_t first = 0;
  while (first < n && static_cast<int32_t>(entry(first)->id) < s.start_id) ++first;
  for (int32_t i = first; i < n; ++i) {
    const RES_HELP_ENTRY* e = entry(i);
    if (!top_level(e)) continue;
    s.visible.push_back(i);
    if (static_cast<int32_t>(e->id) != s.open_id || !s.expanded) continue;
    // Children are collected from the whole table, whether or not they lie before the start.
    for (int32_t j = 0; j < n; ++j)
      if (j != i && entry(j)->parent_id == e->id) s.visible.push_back(j);
  }
}

bool help_click_row(int32_t k) {
  HELP_STATE& s = help_state;
  if (k < 0 || k >= static_cast<int32_t>(s.visible.size())) return false;
  const RES_HELP_ENTRY* e = entry(s.visible[static_cast<size_t>(k)]);
  if (!e) return false;
  if (!top_level(e)) {
    show(e);
    return true;
  }
  const int32_t id = static_cast<int32_t>(e->id);
  // With topic 3 open and expanded, clicking 3 collapses it; clicking 5 opens 5, expanded.
  s.expanded = id == s.open_id ? !s.expanded : 1;
  s.open_id = id;
  show(e);
  help_list_rebuild();
  return true;
}

void help_list_up() {
  HELP_STATE& s = help_state;
  if (s.visible.empty()) return;
  const RES_HELP_ENTRY* first = entry(s.visible[0]);
  const int32_t first_id = static_cast<int32_t>(first->id);
  // When topic id 1 is at the top, the list cannot go further back.
  if (first_id == 1) return;
  if (top_level(first)) {
    // The last top-level topic with a smaller id; none keeps the start.
    int32_t best = -1;
    for (int32_t i = 0; i < res_help_count(); ++i) {
      const RES_HELP_ENTRY* e = entry(i);
      if (top_level(e) && static_cast<int32_t>(e->id) < first_id) best = static_cast<int32_t>(e->id);
    }
    if (best < 0) return;
    s.start_id = best;
  } else {
    // When a child is on top, the start steps back by one id.
    s.start_id = first_id - 1;
  }
  help_list_rebuild();
}

void help_list_down() {
  HELP_STATE& s = help_state;
  if (s.visible.size() < kListPage) return;
  s.start_id = static_cast<int32_t>(entry(s.visible[1])->id);
  help_list_rebuild();
}

bool help_search(const std::string& text) {
  HELP_STATE& s = help_state;
  if (text.empty()) return false;
  if (text != s.search_text) {
    s.search_text = text;
    s.search_next = 0;
  }
  const int32_t n = res_help_count();
  if (n <= 0) return false;
  // search_next equals the count after a hit on the last entry, and it then wraps to 0: with 10
  // topics and the last hit at 9, the next search starts at 0.
  const int32_t from = s.search_next >= 0 && s.search_next < n ? s.search_next : 0;
  for (int32_t step = 0; step < n; ++step) {
    const int32_t i = (from + step) % n;
    const RES_HELP_ENTRY* e = entry(i);
    if (!body_holds(e, text)) continue;
    show(e);
    s.search_next = i + 1;
    s.open_id = top_level(e) ? static_cast<int32_t>(e->id) : static_cast<int32_t>(e->parent_id);
    s.expanded = 1;
    // A start of 0 rebuilds the list from the top of the table.
    s.start_id = 0;
    help_list_rebuild();
    return true;
  }
  return false;
}
