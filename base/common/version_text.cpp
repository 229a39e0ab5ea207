/*
 * Formats the client's version text, with the build number appended.
 */
#include <cstdio>

#include "base/common/version_text.h"

void version_text_format(char* buffer, int major, int minor, int patch) {
  // snprintf cuts the text at VERSION_TEXT_SIZE bytes and ends it with a null; e.g. 1, 2, 3 gives
  // "1.2.3 - 6137".
  std::snprintf(buffer, VERSION_TEXT_SIZE, "%d.%d.%d - %d", major, minor, patch, CLIENT_BUILD_NUMBER);
}
