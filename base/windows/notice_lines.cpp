/*
 * Holds the single notice list behind an accessor and empties it on every module reset.
 */
#include "base/windows/notice_lines.h"

#include "core/reset/module_resets.h"

namespace {
NOTICE_LINES g_notice_lines;
}

NOTICE_LINES& notice_lines() { return g_notice_lines; }

void notice_lines_clear() { g_notice_lines = NOTICE_LINES{}; }

MODULE_RESET("notice lines", notice_lines_clear);
