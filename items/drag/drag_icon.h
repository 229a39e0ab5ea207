// The icon of the item the player drags, drawn above every window.
#pragma once

// While an item is picked up and has an icon: its small icon 10 px left of and above the mouse.
void item_draw_drag_icon();
