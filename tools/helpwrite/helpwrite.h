// helpwrite: the help topic table res/help.res from a plain-text outline, and deliberately
// damaged tables for tests. Test and sample-folder tool; never linked into the programs.
//
// Outline, one line each ('#' lines and blank lines are skipped):
//   = [ID] TITLE     a top-level topic
//   == [ID] TITLE    a child of the last top-level topic
//     text           an indented line: one line of the last topic's body (lines are joined
//                    with "#E#L")
// Text is UTF-8 and is written as code page 936; \xNN writes the byte NN and \\ a backslash.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace helpw {

struct Topic {
  int32_t id = 0;
  int32_t parent = 0;  // 0: top level
  std::string title;   // code page 936 bytes, at most 32 written
  std::string body;    // code page 936 bytes, at most 2,048 written
};

// Throws std::runtime_error naming the line on a bad outline.
std::vector<Topic> parse_outline(const std::string& text);
std::vector<Topic> read_outline(const std::string& host_path);

// The table as res/help.res (type codes 3201, 3201, 3204, 204804); a full field has no NUL.
std::vector<uint8_t> write_table(const std::vector<Topic>& topics);

// The damaged forms the loader and the window must bear.
enum class Damage {
  MissingParent,  // a child naming no topic
  OwnParent,      // a topic its own parent
  DuplicateIds,   // two topics with one id
  OutOfOrder,     // ids falling
  Unterminated,   // every title and body filling its field
  Cut,            // the file ends inside a record
};
std::vector<uint8_t> write_damaged(Damage damage);

// The rows and the tree as the window lists it (every top-level topic followed by its children),
// read back through the client's field reader. Throws std::runtime_error when the header or a
// record does not fit.
std::string list_table(std::span<const uint8_t> bytes);

}  // namespace helpw
