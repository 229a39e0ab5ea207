// The help window's model over the help topics (res/help.res): the visible two-level list, the
// shown topic's body split into lines, and the text search.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t HELP_LINE_MAX = 1023;  // bytes of one body line (a NUL makes 1,024)

struct HELP_STATE {
  std::vector<int32_t> visible;  // table indexes, in list order
  int32_t start_id;              // the list starts at the first topic whose id is at least this
  int32_t open_id;               // the open top-level topic, 0 none
  uint8_t expanded;              // the open topic shows its children
  int32_t shown_id;              // the topic whose body shows, 0 none
  std::vector<std::string> lines;
  int32_t first_line;
  int32_t search_next;      // the table index after the last hit
  std::string search_text;  // the last search's text
  uint8_t built;            // the list was built once (the window's first draw builds it)
};
extern HELP_STATE help_state;

// The body cut at every "#E#L": k markers give k + 1 lines of at most HELP_LINE_MAX bytes, each
// cut on a character boundary; the body's field ends at its NUL or at its 2,048 bytes.
std::vector<std::string> help_split_body(const char* body, size_t field_size);
// Every top-level topic from the start id on, in table order, each followed by its children
// while it is the open, expanded topic.
void help_list_rebuild();
// A click on visible row k: a child shows; a top-level topic opens (or, when it is the open
// one, flips its expanded flag) and shows. False when k names no visible row.
bool help_click_row(int32_t k);
// The list's start moves back (up) or to the second visible topic (down, with 16 or more rows).
void help_list_up();
void help_list_down();
// The next topic from the last hit whose body holds the text at a character boundary: shown,
// its parent opened and expanded, the list rebuilt from the first topic. False without a hit
// (nothing changes) or for an empty text.
bool help_search(const std::string& text);
