#include "ui/windows/window_close_all.h"

void window_close_topmost() {}
