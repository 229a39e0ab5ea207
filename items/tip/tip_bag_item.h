// The shared tooltip filled from a bag slot: the item windows' hover over the bag page.
#pragma once
#include <cstdint>

// After the delay, shows the tooltip of the current bag page's hovered slot; before that the
// shown flag is cleared.
void tip_show_bag_item(uint8_t kind);
