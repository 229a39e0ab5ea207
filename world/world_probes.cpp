#include "world/world_probes.h"

// Not in the module resets: a test program installs its observers once, before its tests run.
WORLD_PROBES world_probes = {};
