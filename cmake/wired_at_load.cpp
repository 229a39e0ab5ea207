// Linked into every fuzz target and benchmark, which have no main of ours: the game's hooks are
// filled before the first input or run, as the program fills them first thing in main.
#include "client/wiring/game_wiring.h"

namespace {
const bool g_wired = (game_wire(), true);
}  // namespace
