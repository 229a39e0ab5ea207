/*
 * Turns a plain-text outline into help topics, writes them as a four-column table through resw,
 * builds broken tables from a fixed three-topic sample, and reads tables back into a listing.
 * parse_outline walks the lines and calls heading for each '=' or '==' line and text_of for every
 * title and body line, so all text reaches the Topic fields already in code page 936. table_of is
 * the one place topics become a resw::Table, and both write_table and the Cut damage use it.
 */
#include "tools/helpwrite/helpwrite.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "plat/cp936.h"
#include "tools/reswrite/reswrite.h"

namespace helpw {

namespace {

// Goes between body lines when finish joins them, never before the first line or after the last.
constexpr const char* kLineBreak = "#E#L";
// Used only by the Unterminated damage, so each title and body fills its field exactly.
constexpr size_t kTitleBytes = 32, kBodyBytes = 2048;

// Every outline error passes through here, so the message always starts with the 1-based line
// number.
[[noreturn]] void fail(int line, const std::string& why) {
  throw std::runtime_error("outline line " + std::to_string(line) + ": " + why);
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// UTF-8 text as code page 936, with \xNN and \\ escapes.
std::string text_of(const std::string& s, int line) {
  std::string out, plain;
  // Converts the collected run of ordinary characters in one call; escaped bytes skip conversion,
  // so the run is flushed before each escape to keep the order. Example: "ab\x4a" gives
  // fromUtf8("ab") followed by the raw byte 0x4A.
  const auto flush = [&] {
    out += plat::cp936::fromUtf8(plain);
    plain.clear();
  };
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      plain += s[i];
      continue;
    }
    flush();
    if (i + 1 < s.size() && s[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (i + 3 < s.size() + 0 && s[i + 1] == 'x' && hex(s[i + 2]) >= 0 && hex(s[i + 3]) >= 0) {
      out += static_cast<char>(hex(s[i + 2]) * 16 + hex(s[i + 3]));
      i += 3;
    } else {
      fail(line, "bad escape");
    }
  }
  flush();
  return out;
}

// "[ID] TITLE" after the marks.
Topic heading(const std::string& rest, int line) {
  size_t i = rest.find_first_not_of(' ');
  if (i == std::string::npos || rest[i] != '[') fail(line, "expected [ID]");
  const size_t close = rest.find(']', i);
  if (close == std::string::npos) fail(line, "expected ]");
  Topic t;
  // std::stoi throws invalid_argument or out_of_range, both logic_errors, and the catch turns them
  // into "bad id". The runtime_error that fail throws is not a logic_error, so it passes through.
  // used must cover the whole bracket, so "[12a]" is rejected.
  try {
    size_t used = 0;
    t.id = std::stoi(rest.substr(i + 1, close - i - 1), &used);
    if (used != close - i - 1) fail(line, "bad id");
  } catch (const std::logic_error&) {
    fail(line, "bad id");
  }
  const size_t title = rest.find_first_not_of(' ', close + 1);
  t.title = title == std::string::npos ? std::string() : text_of(rest.substr(title), line);
  return t;
}

resw::Table table_of(const std::vector<Topic>& topics) {
  // The column order id, parent, title, body matches the cell order pushed for each row and the
  // indexes list_table reads.
  resw::Table t{{3201, 3201, 3204, 204804}, {"id", "parent", "title", "body"}, {}};
  for (const Topic& topic : topics)
    t.rows.push_back({int64_t{topic.id}, int64_t{topic.parent}, topic.title, topic.body});
  return t;
}

std::vector<Topic> sample() {
  return {{1, 0, "Start", "First steps"}, {2, 1, "Walk", "Click the ground"}, {3, 0, "Fight", "Battles"}};
}

// A cell of the other type reads as 0 or as an empty string instead of throwing, so list_table can
// still list oddly typed rows.
int64_t as_int(const resw::Cell& c) { return std::holds_alternative<int64_t>(c) ? std::get<int64_t>(c) : 0; }
std::string as_text(const resw::Cell& c) { return std::holds_alternative<std::string>(c) ? std::get<std::string>(c) : ""; }

}  // namespace

std::vector<Topic> parse_outline(const std::string& text) {
  std::vector<Topic> topics;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  int32_t last_top = 0;
  std::vector<std::string> body;
  // Hands the collected lines to the most recent topic. It runs before every new heading and once
  // at the end, so a topic's body is exactly the indented lines under its heading.
  const auto finish = [&] {
    if (topics.empty()) return;
    std::string joined;
    for (size_t i = 0; i < body.size(); ++i) joined += (i ? kLineBreak : "") + body[i];
    topics.back().body = joined;
    body.clear();
  };
  while (std::getline(in, raw)) {
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.empty() || raw[0] == '#') continue;
    if (raw[0] == ' ' || raw[0] == '\t') {
      if (topics.empty()) fail(line, "body before any topic");
      body.push_back(text_of(raw.substr(raw.find_first_not_of(" \t")), line));
      continue;
    }
    // The "==" test must come before the '=' test, because a child line also starts with '='.
    if (raw.rfind("==", 0) == 0) {
      if (last_top == 0) fail(line, "child before any top-level topic");
      finish();
      Topic t = heading(raw.substr(2), line);
      t.parent = last_top;
      topics.push_back(t);
    } else if (raw[0] == '=') {
      finish();
      Topic t = heading(raw.substr(1), line);
      // Id 0 is refused because last_top 0 means there is no top-level topic yet, and children
      // take last_top as their parent, where 0 means top level.
      if (t.id == 0) fail(line, "a top-level topic needs an id other than 0");
      last_top = t.id;
      topics.push_back(t);
    } else {
      fail(line, "expected '=', '==', an indented line or '#'");
    }
  }
  finish();
  return topics;
}

std::vector<Topic> read_outline(const std::string& host_path) {
  std::ifstream f(host_path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + host_path);
  std::ostringstream s;
  s << f.rdbuf();
  return parse_outline(s.str());
}

std::vector<uint8_t> write_table(const std::vector<Topic>& topics) { return resw::write_table(table_of(topics)); }

// Starts from ids 1, 2, 3 with parents 0, 1, 0. MissingParent points topic 2 at 77, OwnParent
// makes topic 3 its own parent, DuplicateIds gives ids 1, 2, 1, and OutOfOrder swaps to ids 3, 2,
// 1.
std::vector<uint8_t> write_damaged(Damage damage) {
  std::vector<Topic> t = sample();
  switch (damage) {
    case Damage::MissingParent: t[1].parent = 77; break;
    case Damage::OwnParent: t[2].parent = t[2].id; break;
    case Damage::DuplicateIds: t[2].id = t[0].id; break;
    case Damage::OutOfOrder: std::swap(t[0], t[2]); break;
    case Damage::Unterminated:
      for (Topic& topic : t) {
        topic.title = std::string(kTitleBytes, 'T');
        topic.body = std::string(kBodyBytes - 1, 'B') + "\xB0";  // a lead byte at the very end
      }
      break;
    // Returns resw's damaged bytes directly; the file ends 100 bytes past resw::row_offset for row
    // 2.
    case Damage::Cut: {
      const resw::Table table = table_of(t);
      resw::Damage d;
      d.cut_at = resw::row_offset(table, 2) + 100;
      return resw::write_damaged(table, d);
    }
  }
  return write_table(t);
}

std::string list_table(std::span<const uint8_t> bytes) {
  const resw::Table t = resw::read_table(bytes);
  if (t.types.size() < 4) throw std::runtime_error("not a help table: fewer than four fields");
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "%zu topics\n", t.rows.size());
  out += line;
  for (const auto& r : t.rows) {
    std::snprintf(line, sizeof line, "row id %lld parent %lld title \"%s\" body %zu bytes\n",
                  static_cast<long long>(as_int(r[0])), static_cast<long long>(as_int(r[1])),
                  plat::cp936::toUtf8(as_text(r[2])).c_str(), as_text(r[3]).size());
    out += line;
  }
  out += "tree\n";
  // Top-level rows are those with parent 0. Each is followed by every row whose parent equals its
  // id, in table order, so a row whose parent names no topic appears in the row list but never in
  // the tree.
  for (const auto& top : t.rows) {
    if (as_int(top[1]) != 0) continue;
    out += "= [" + std::to_string(as_int(top[0])) + "] " + plat::cp936::toUtf8(as_text(top[2])) + "\n";
    for (const auto& child : t.rows) {
      // Skipping the top row itself keeps a top-level row with id 0 from being listed under
      // itself.
      if (&child == &top || as_int(child[1]) != as_int(top[0])) continue;
      out += "== [" + std::to_string(as_int(child[0])) + "] " + plat::cp936::toUtf8(as_text(child[2])) + "\n";
    }
  }
  return out;
}

}  // namespace helpw
