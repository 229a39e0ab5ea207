// The one tooltip state all windows share, and the hover contract's operations.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t TIP_TEXT_SIZE = 1024;
constexpr size_t TIP_ITEM_COPY_SIZE = 512;
constexpr uint8_t TIP_NO_ROW = 255;
constexpr uint32_t TIP_DELAY_MS = 500;

// The tip kinds: which list the hovered row belongs to.
constexpr uint8_t TIP_KIND_BAG = 0;
constexpr uint8_t TIP_KIND_OFFER_ITEM = 1;
constexpr uint8_t TIP_KIND_OFFER_OTHER = 2;
constexpr uint8_t TIP_KIND_BANK = 3;
constexpr uint8_t TIP_KIND_SHOP = 4;
constexpr uint8_t TIP_KIND_EQUIPPED = 5;
constexpr uint8_t TIP_KIND_PET = 6;
constexpr uint8_t TIP_KIND_SKILL = 7;
constexpr uint8_t TIP_KIND_TITLE = 8;
constexpr uint8_t TIP_KIND_STORAGE = 13;

struct TIP_STATE {
  uint8_t shown;
  uint8_t kind;
  uint8_t hovered_row;
  uint8_t shown_row;
  char text[TIP_TEXT_SIZE];
  uint32_t changed_at;  // frame time of the last change
};
extern TIP_STATE tip_state;

// Wrap-safe: more than the delay has passed since the last change.
bool tip_delay_passed();
// A rest on the shown row keeps the tooltip: the time of change becomes now.
void tip_refresh();
// Copies a text into the tooltip (at most max bytes, never half a character), shows it with
// the kind and the hovered row, and tells the debugger "tip KIND ROW".
void tip_show_text(const char* text, size_t max, uint8_t kind);
