#include "ui/ui_probes.h"

// Not in the module resets: a test program installs its observers once, before its tests run.
UI_PROBES ui_probes = {};
