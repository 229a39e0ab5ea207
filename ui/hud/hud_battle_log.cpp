// The battle log line's breaks, its cut and its drawing.
#include "ui/hud/hud_battle_log.h"

#include "engine/winfont/winfont.h"
#include "graphics/bitmap/bitmap16.h"

namespace {

constexpr const char* kEllipsis = "...";

// Measuring applies the text's codes: the colour and size the font had are set again after it.
void restore_font(int32_t colour, int32_t slot) {
  const std::string codes = "~C" + std::to_string(colour) + "~Z" + static_cast<char>('1' + slot);
  font_draw_text(0, 0, codes.c_str(), 1, nullptr);
}

// The x the text reaches from x.
int32_t reach(int32_t x, const std::string& text) {
  const WINFONT_STATE& s = winfont_state();
  const int32_t colour = s.colour_index, slot = s.font_slot;
  const int32_t end = font_draw_text(x, 0, text.c_str(), 1, nullptr);
  restore_font(colour, slot);
  return end;
}

// Where a line may end, ascending: before a space, or after a character (a double-byte one and a
// code with its two bytes are one each).
struct Breaks {
  std::vector<size_t> spaces, characters;
};
Breaks breaks_of(const std::string& s) {
  Breaks b;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == ' ' && i > 0) b.spaces.push_back(i);
    const auto c = static_cast<uint8_t>(s[i]);
    if (c == '~' && i + 2 < s.size()) {
      i += 3;
    } else if (c >= 0x80 && i + 1 < s.size()) {
      i += 2;
    } else {
      i += 1;
    }
    b.characters.push_back(i);
  }
  return b;
}

// The longest cut whose text and tail end by right (widths grow with the text); 0 when none does.
size_t longest_fit(const std::string& s, const std::vector<size_t>& cuts, const char* tail, int32_t x, int32_t right) {
  size_t fit = 0, beyond = cuts.size();
  while (fit < beyond) {
    const size_t mid = (fit + beyond) / 2;
    if (reach(x, s.substr(0, cuts[mid]) + tail) <= right) {
      fit = mid + 1;
    } else {
      beyond = mid;
    }
  }
  return fit == 0 ? 0 : cuts[fit - 1];
}

}  // namespace

std::vector<std::string> hud_battle_log_lines(int32_t ox, int32_t oy, int32_t width, const char* text) {
  std::vector<std::string> lines;
  if (!text) return lines;
  const WINFONT_STATE& s = winfont_state();
  const int32_t colour = s.colour_index, slot = s.font_slot;
  const int32_t cell = font_char_width();
  const int32_t x = ox + HUD_BATTLE_LOG_X;
  std::string rest = text;
  // A glyph's outline reaches one pixel round its cell.
  for (int32_t y = oy + HUD_BATTLE_LOG_Y; !rest.empty() && y + cell < oy + HUD_BATTLE_LOG_BOTTOM;
       y += HUD_BATTLE_LOG_LINE_STEP) {
    const bool last = y + HUD_BATTLE_LOG_LINE_STEP + cell >= oy + HUD_BATTLE_LOG_BOTTOM;
    const bool beside_row = y + cell >= oy + HUD_BATTLE_LOG_ROW_TOP;
    const int32_t right = beside_row ? ox + HUD_BATTLE_LOG_ROW_LEFT - 1 : width;
    size_t cut = rest.size();
    const char* tail = "";
    if (reach(x, rest) > right) {
      if (last) tail = kEllipsis;
      const Breaks b = breaks_of(rest);
      cut = longest_fit(rest, b.spaces, tail, x, right);
      if (cut == 0) cut = longest_fit(rest, b.characters, tail, x, right);
    }
    if (cut == 0) break;  // not one character fits
    const std::string line = rest.substr(0, cut) + tail;
    // The next line starts in the colour this one ends in.
    font_draw_text(0, 0, line.c_str(), 1, nullptr);
    lines.push_back(line);
    if (*tail) break;
    rest.erase(0, cut);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  }
  restore_font(colour, slot);
  return lines;
}

void hud_draw_battle_log(int32_t ox, int32_t oy, const char* text, BITMAP16* target) {
  if (!text || !text[0] || !target) return;
  font_draw_text(0, 0, "~Z1", 1, target);
  int32_t y = oy + HUD_BATTLE_LOG_Y;
  for (const std::string& line : hud_battle_log_lines(ox, oy, static_cast<int32_t>(target->width), text)) {
    font_draw_text(ox + HUD_BATTLE_LOG_X, y, line.c_str(), 1, target);
    y += HUD_BATTLE_LOG_LINE_STEP;
  }
}
