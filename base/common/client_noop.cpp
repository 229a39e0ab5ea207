/*
 * Provides an empty routine for hooks that need one.
 */
#include "base/common/client_noop.h"

void client_noop() {}
