// The choice of backend from the environment: SDL, or headless with the VELDRA_* options.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "common/common.h"
#include "plat/headless.h"
#include "plat/platform.h"
#include "sdl/sdl_platform.h"

namespace plat {

namespace {

[[noreturn]] void startFailure(const std::string& text) {
  // No platform yet, so no exit hooks to run.
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(nullptr);
  std::_Exit(2);
}

EventScript loadEventScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) startFailure("VELDRA_EVENT_SCRIPT: cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return EventScript::parse(text.str());
  } catch (const std::invalid_argument& e) {
    startFailure(std::string("VELDRA_EVENT_SCRIPT: ") + e.what());
  }
}

}  // namespace

void installFromEnvironment(int argc, char** argv) {
  const Environment& env = environment();
  common::setProgramArgs(argc, argv);
  if (env.platform == "headless") {
    HeadlessOptions o;  // the backend resolves the game folder
    o.frameLimit = env.frameLimit;
    o.realClock = env.headlessRealClock;
    o.clockSpeed = env.headlessSpeed;
    o.workSpeed = env.headlessWorkSpeed;
    o.skipFile = env.headlessSkipFile;
    o.screen = env.headlessScreen;
    o.dumpDir = env.testDump;
    o.dumpFrames = env.testDumpFrames;
    if (!env.eventScript.empty()) o.script = loadEventScript(env.eventScript);
    install(makeHeadlessPlatform(std::move(o)));
    return;
  }
  if (!env.platform.empty() && env.platform != "sdl")
    std::fprintf(stderr, "VELDRA_PLATFORM: unknown backend \"%s\", using sdl\n", env.platform.c_str());
  // The old SDL platform must end before a new one starts: SDL is one per process.
  if (installed()) install(nullptr);
  install(sdl::makeSdlPlatform());
}

}  // namespace plat
