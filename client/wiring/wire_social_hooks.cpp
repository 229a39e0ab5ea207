// The social layer's hooks, filled with the operations of the layers above it.
#include "client/wiring/game_wiring.h"

void wire_social_hooks() {}
