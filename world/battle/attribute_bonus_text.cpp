/*
 * Builds the attribute-bonus text from a table that pairs row indices with formats, appending one
 * formatted line per entry whose values are not all zero into a single static buffer.
 */
#include "world/battle/attribute_bonus_text.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kLineSize = 128;
constexpr int kNone = -1;

// The colon of these lines is code page 936's full-width colon (A3 BA).
#define FW_COLON "\xA3\xBA"

struct BonusLine {
  // Indices into the 30-value row.
  int first, second;  // second kNone: a single value
  const char* format;
};
// Listed in the tooltip's order, not in row order.
constexpr BonusLine kLines[] = {
    {24, kNone, "Physical" FW_COLON "%d#E"},
    {13, 14, "Pierce" FW_COLON "%d%% %d#E"},
    {4, 5, "Berserk" FW_COLON "%d%% %d#E"},
    {6, 7, "Critical" FW_COLON "%d%% %d#E"},
    {8, kNone, "Critical Resistance" FW_COLON "%d%%#E"},
    {9, 10, "Combo Hit" FW_COLON "%d%% %d#E"},
    {11, 12, "Counter" FW_COLON "%d%% %d#E"},
    {19, kNone, "Death Resistance" FW_COLON "%d%%#E"},
    {25, kNone, "Poison" FW_COLON "%d#E"},
    {26, kNone, "Chaos" FW_COLON "%d#E"},
    {27, kNone, "Stun" FW_COLON "%d#E"},
    {28, kNone, "Hypnotize" FW_COLON "%d#E"},
    {29, kNone, "Frailty" FW_COLON "%d#E"},
    {20, kNone, "Dark" FW_COLON "%d#E"},
    {21, kNone, "Flash" FW_COLON "%d#E"},
    {22, kNone, "Ice" FW_COLON "%d#E"},
    {23, kNone, "Fire" FW_COLON "%d#E"},
    {3, kNone, "Drain Resistance" FW_COLON "%d#E"},
    {17, 18, "Physical Reflect" FW_COLON "%d%% %d#E"},
    {15, 16, "Magical Reflect" FW_COLON "%d%% %d#E"},
};
#undef FW_COLON

// Each call overwrites the text the previous call returned.
char bonus_text[ATTRIBUTE_BONUS_TEXT_SIZE];

}  // namespace

const char* format_attribute_bonus_text(const int16_t (&row)[ATTRIBUTE_BONUS_VALUES]) {
  bonus_text[0] = '\0';
  size_t used = 0;
  for (const BonusLine& l : kLines) {
    // A single-value line still passes b as 0; its format has one conversion and ignores it.
    const int a = row[l.first], b = l.second == kNone ? 0 : row[l.second];
    // A pair is printed if either value is set: Pierce with row[13] = 0 and row[14] = 5 still
    // prints its 0 percent.
    if (a == 0 && b == 0) continue;
    char line[kLineSize];
    // Each format is a literal of the table above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(line, sizeof line, l.format, a, b);
#pragma GCC diagnostic pop
    const size_t n = std::strlen(line);
    // Stops at the first line that no longer fits with its NUL, so no line is cut: with 2040 used
    // and an 8-byte line, 2048 reaches the size and the rest are left out.
    if (used + n >= sizeof bonus_text) break;
    // Copies the NUL as well, so the buffer ends terminated after every line.
    std::memcpy(bonus_text + used, line, n + 1);
    used += n;
  }
  return bonus_text;
}
