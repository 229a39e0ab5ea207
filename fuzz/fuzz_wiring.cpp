// Linked into every fuzz target: the game's hooks are filled before the first input, as the
// program fills them first thing in main.
#include "client/wiring/game_wiring.h"

namespace {
const bool g_wired = (game_wire(), true);
}  // namespace
