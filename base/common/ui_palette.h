// The interface colours of the chat panels, as 0xRRGGBB; ui_colour packs one for the screen.
#pragma once
#include <cstdint>

enum class UiColour : int {
  Panel,      // the in-game panel's translucent fill
  System,     // the held panel's fill; System and Message lines
  Stripe,     // every other line's stripe; Whisper lines
  Hint,       // the drag hint
  Separator,  // the chat window's pane separator
  Local,
  Party,
  Guild,
  Trade,
  World,
  Count,
};

extern const uint32_t ui_palette_rgb[static_cast<int>(UiColour::Count)];

// The colour in the screen's pixel format.
uint16_t ui_colour(UiColour c);
