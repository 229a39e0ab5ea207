#include "base/common/ui_palette.h"

#include "graphics/pixel_ops/pixel_ops.h"

const uint32_t ui_palette_rgb[static_cast<int>(UiColour::Count)] = {
    0x000010,  // panel
    0x402000,  // system
    0x8080C0,  // stripe
    0xFFFF80,  // hint
    0x808080,  // separator
    0x80FF80,  // Local
    0xFF6600,  // Party
    0x8080FF,  // Guild
    0xFFFF00,  // Trade
    0xFF00FF,  // World
};

uint16_t ui_colour(UiColour c) { return pixel_ops.pack_rgb(ui_palette_rgb[static_cast<int>(c)]); }
