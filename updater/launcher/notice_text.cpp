/*
 * Turns a notice page's HTML into plain text in code page 936 bytes. NoticeText reads the page
 * once, dropping tags, comments and script or style bodies, turning block tags into line breaks
 * and runs of whitespace into one space. The page's own bytes are kept as pieces marked for UTF-8
 * conversion only when DeclaresUtf8 finds a UTF-8 mark or charset, while decoded entities are
 * always UTF-8 pieces. The pieces are joined through plat::cp936::fromUtf8 and the blank lines
 * tidied last.
 */
#include "updater/launcher/notice_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "plat/cp936.h"

namespace updater {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The tag's name, lower case, without a leading '/'.
std::string tagName(std::string_view tag) {
  // "/Div class=x" gives "div"; "!DOCTYPE" gives an empty name, since '!' is not alphanumeric.
  size_t i = 0;
  if (i < tag.size() && tag[i] == '/') ++i;
  size_t end = i;
  while (end < tag.size() && std::isalnum(static_cast<unsigned char>(tag[end]))) ++end;
  return lower(tag.substr(i, end - i));
}

// Opening and closing forms of these tags both break the line.
bool endsLine(const std::string& name) {
  static const char* const kBlocks[] = {"p",  "br", "div", "li",    "h1", "h2", "h3",   "h4",
                                        "h5", "h6", "tr",  "title", "ul", "ol", "table"};
  return std::any_of(std::begin(kBlocks), std::end(kBlocks), [&](const char* b) { return name == b; });
}

// UTF-8 of one code point.
void appendUtf8(std::string& out, uint32_t cp) {
  // Zero, surrogates and values past 0x10FFFF become '?'; 0x4E2D gives the bytes E4 B8 AD.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = '?';
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The entity at `s` (after '&', up to ';'), as UTF-8; empty when unknown.
std::string entity(std::string_view name) {
  if (name == "amp") return "&";
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "quot") return "\"";
  if (name == "apos" || name == "#39") return "'";
  if (name == "nbsp") return " ";
  // "#x41" and "#65" both give "A"; names over 10 bytes, bad digits or values past 0x10FFFF give
  // an empty result, which leaves the '&' as text.
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    uint32_t cp = 0;
    const size_t from = hex ? 2 : 1;
    if (from >= name.size() || name.size() > 10) return {};
    for (size_t i = from; i < name.size(); ++i) {
      const int c = static_cast<unsigned char>(name[i]);
      int digit;
      if (std::isdigit(c)) digit = c - '0';
      else if (hex && std::isxdigit(c)) digit = std::tolower(c) - 'a' + 10;
      else return {};
      cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
      if (cp > 0x10FFFF) return {};
    }
    std::string out;
    appendUtf8(out, cp);
    return out;
  }
  return {};
}

// The page's text in its own bytes, with entities as UTF-8 (marked for conversion later).
struct Piece {
  std::string text;
  bool utf8;  // an entity's UTF-8, converted whatever the page's charset
};

}  // namespace

// Only the first 4,096 bytes are searched, for a byte order mark or "charset" followed by blanks,
// '=' or quotes, then "utf-8" or "utf8".
bool DeclaresUtf8(std::string_view html) {
  html = html.substr(0, std::min(html.size(), NOTICE_PAGE_MAX));
  if (html.substr(0, 3) == "\xEF\xBB\xBF") return true;
  const std::string head = lower(html.substr(0, std::min<size_t>(html.size(), 4096)));
  const size_t at = head.find("charset");
  if (at == std::string::npos) return false;
  size_t i = at + 7;
  while (i < head.size() && (head[i] == ' ' || head[i] == '=' || head[i] == '"' || head[i] == '\'')) ++i;
  return head.compare(i, 5, "utf-8") == 0 || head.compare(i, 4, "utf8") == 0;
}

std::string NoticeText(std::string_view html) {
  html = html.substr(0, std::min(html.size(), NOTICE_PAGE_MAX));
  const bool utf8 = DeclaresUtf8(html);
  if (html.substr(0, 3) == "\xEF\xBB\xBF") html.remove_prefix(3);
  std::vector<Piece> pieces;
  std::string run;
  auto flush = [&] {
    if (!run.empty()) pieces.push_back({std::move(run), utf8});
    run.clear();
  };
  // A pending blank becomes one space only before the next visible character, and never at a line
  // start or after a space.
  bool blank = false;  // a blank is pending between words
  char last = '\n';    // the last character given out; the start counts as a line start
  auto newline = [&] {
    while (!run.empty() && run.back() == ' ') run.pop_back();
    run += '\n';
    last = '\n';
    blank = false;
  };
  auto space = [&] {
    if (blank && last != '\n' && last != ' ') {
      run += ' ';
      last = ' ';
    }
    blank = false;
  };
  size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<') {
      if (html.compare(i, 4, "<!--") == 0) {
        const size_t end = html.find("-->", i + 4);
        i = end == std::string_view::npos ? html.size() : end + 3;
        continue;
      }
      const size_t end = html.find('>', i + 1);
      // An unclosed '<' ends the text there.
      if (end == std::string_view::npos) break;
      const std::string_view tag = html.substr(i + 1, end - i - 1);
      const std::string name = tagName(tag);
      i = end + 1;
      if ((name == "script" || name == "style") && (tag.empty() || tag[0] != '/')) {
        // Everything up to the closing tag is not text.
        const std::string close = "</" + name;
        // The search ignores case by lowering a copy of the rest of the page; with no closing tag,
        // the rest is dropped.
        const std::string rest = lower(html.substr(i));
        const size_t stop = rest.find(close);
        if (stop == std::string::npos) break;
        const size_t gt = html.find('>', i + stop);
        i = gt == std::string_view::npos ? html.size() : gt + 1;
        continue;
      }
      // newline also trims trailing spaces, so a line never ends in a blank.
      if (endsLine(name) && last != '\n') newline();
      if (name == "li" && (tag.empty() || tag[0] != '/')) {
        run += "- ";
        last = ' ';
        blank = false;
      }
      continue;
    }
    if (c == '&') {
      const size_t semi = html.find(';', i + 1);
      // An entity must end within 12 bytes of its '&'; an unknown one falls through and the '&' is
      // kept as an ordinary character.
      if (semi != std::string_view::npos && semi - i <= 12) {
        const std::string value = entity(html.substr(i + 1, semi - i - 1));
        if (!value.empty()) {
          space();
          flush();
          pieces.push_back({value, true});
          // For "nbsp" last becomes ' ', so a following blank adds no second space.
          last = value.back();
          i = semi + 1;
          continue;
        }
      }
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      blank = true;
      ++i;
      continue;
    }
    space();
    run += c;
    last = c;
    ++i;
  }
  flush();
  std::string out;
  for (const Piece& p : pieces) out += p.utf8 ? plat::cp936::fromUtf8(p.text) : p.text;
  // No blank lines at either end, at most one empty line between paragraphs.
  std::string tidy;
  // Leading line breaks and any third break in a row are dropped, then trailing breaks and spaces:
  // "\n\nA\n\n\nB\n" gives "A\n\nB".
  for (char ch : out) {
    if (ch == '\n' && (tidy.empty() || (tidy.size() >= 2 && tidy.back() == '\n' && tidy[tidy.size() - 2] == '\n')))
      continue;
    tidy += ch;
  }
  while (!tidy.empty() && (tidy.back() == '\n' || tidy.back() == ' ')) tidy.pop_back();
  return tidy;
}

}  // namespace updater
