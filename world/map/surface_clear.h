// Clears the scene's work bitmap, the surface the scene draws its off-screen parts on.
#pragma once

// Fills the scene work bitmap with the clear pattern, four pixels at a time (width / 4 blocks a
// row); nothing while there is none.
void surface_clear();
