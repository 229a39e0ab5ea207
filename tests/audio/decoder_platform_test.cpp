// The command-line decoder's platform: its message box is a line on stderr, answered OK, and its
// debugger lines reach stderr only under VELDRA_DEBUG_OUT=1, each a line of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "plat/platform.h"
#include "plat/winmsg.h"
#include "tools/mpa2wav/decoder_platform.h"

namespace {

TEST(DecoderPlatform, MessageBoxIsALineOnStderr) {
  struct Case {
    const char* caption;
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"Error", "Plat_Alloc: out of memory (64 bytes)", "mpa2wav: Error: Plat_Alloc: out of memory (64 bytes)\n"},
      {"", "Unable to collocate memory", "mpa2wav: Unable to collocate memory\n"},
  };
  mpa2wav::DecoderPlatform platform;
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const int answer = platform.messageBox().show(plat::kNoWindow, c.text, c.caption, plat::MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(answer, 1);  // IDOK
  }
}

TEST(DecoderPlatform, DebuggerLinesOnlyUnderTheSetting) {
  struct Case {
    const char* setting;  // nullptr: unset
    const char* printed;
  };
  const Case cases[] = {{nullptr, ""}, {"0", ""}, {"1", "first\nsecond\n"}};
  mpa2wav::DecoderPlatform platform;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "unset");
    if (c.setting) setenv("VELDRA_DEBUG_OUT", c.setting, 1);
    else unsetenv("VELDRA_DEBUG_OUT");
    plat::reloadEnvironment();
    testing::internal::CaptureStderr();
    platform.debugOut("first");
    platform.debugOut("second\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
  }
  unsetenv("VELDRA_DEBUG_OUT");
  plat::reloadEnvironment();
}

}  // namespace
