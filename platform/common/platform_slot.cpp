// The one platform slot and the environment read once at start. The choice of backend is a file of
// its own (backend_choice.cpp), so that a program that installs its own platform links no SDL.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "plat/headless.h"
#include "plat/platform.h"

namespace plat {

namespace {

// g_owner keeps the platform alive, and g_current holds its raw pointer so get() can read it
// without taking the mutex; the mutex only orders installs.
std::mutex g_slotMutex;
std::unique_ptr<Platform> g_owner;
std::atomic<Platform*> g_current{nullptr};

std::mutex g_envMutex;
Environment g_env;
// Set once the environment has been read, so environment() reads it just once until
// reloadEnvironment.
bool g_envLoaded = false;

std::string envText(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// A positive 32-bit count; anything else keeps the default.
uint32_t envCount(const char* name, uint32_t fallback) {
  // "12" gives 12, while "0", "12x", "-3" and "4294967296" each print a message and keep the
  // fallback. The leading-minus test is needed because strtoull accepts a sign and negates.
  std::string text = envText(name);
  if (text.empty()) return fallback;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || text[0] == '-' || v == 0 || v > 0xFFFFFFFFull) {
    std::fprintf(stderr, "%s: not a positive number, ignored\n", name);
    return fallback;
  }
  return static_cast<uint32_t>(v);
}

Environment readEnvironment() {
  // Starts from Environment's defaults, so every rejected or absent count keeps its default.
  Environment e;
  e.platform = envText("VELDRA_PLATFORM");
  e.gameDir = envText("VELDRA_GAME_DIR");
  e.eventScript = envText("VELDRA_EVENT_SCRIPT");
  e.registryFile = envText("VELDRA_REGISTRY");
  e.pixelFormat = envText("VELDRA_PIXEL_FORMAT");
  // These flags are true only for exactly "1".
  e.testPattern = envText("VELDRA_TEST_PATTERN") == "1";
  e.debugOut = envText("VELDRA_DEBUG_OUT") == "1";
  e.keepTmp = envText("VELDRA_KEEP_TMP") == "1";
  e.testDump = envText("VELDRA_TEST_DUMP");
  e.testDumpFrames = envCount("VELDRA_TEST_DUMP_FRAMES", e.testDumpFrames);
  const std::string clock = envText("VELDRA_HEADLESS_CLOCK");
  e.headlessRealClock = clock == "real";
  if (!clock.empty() && clock != "real" && clock != "fake")
    std::fprintf(stderr, "VELDRA_HEADLESS_CLOCK: \"%s\" is neither real nor fake, using fake\n", clock.c_str());
  e.headlessSpeed = envCount("VELDRA_HEADLESS_SPEED", e.headlessSpeed);
  e.headlessWorkSpeed = envCount("VELDRA_HEADLESS_WORK_SPEED", e.headlessWorkSpeed);
  e.headlessSkipFile = envText("VELDRA_HEADLESS_SKIP_FILE");
  const std::string screen = envText("VELDRA_HEADLESS_SCREEN");
  if (!screen.empty()) {
    int w = 0, h = 0;
    char tail = 0;
    // The trailing %c makes sscanf return 3 when anything follows the height, so "800x600" is
    // accepted and "800x600p" is rejected; a rejected value keeps the default size.
    if (std::sscanf(screen.c_str(), "%dx%d%c", &w, &h, &tail) == 2 && w >= 640 && w <= 16384 && h >= 480 && h <= 16384)
      e.headlessScreen = Size{w, h};
    else std::fprintf(stderr, "VELDRA_HEADLESS_SCREEN: \"%s\" is not WxH, using 1024x768\n", screen.c_str());
  }
  e.netConnectTimeoutMs = envCount("VELDRA_NET_CONNECT_TIMEOUT_MS", e.netConnectTimeoutMs);
  e.netMaxPayload = envCount("VELDRA_NET_MAX_PAYLOAD", e.netMaxPayload);
  const std::string first = envText("VELDRA_FIRST_TASK");
  if (!first.empty()) {
    char* end = nullptr;
    const long v = std::strtol(first.c_str(), &end, 10);
    // Unlike envCount, zero is accepted as a task id.
    if (end == first.c_str() || *end != '\0' || v < 0 || v > 0x7FFFFFFFL) {
      std::fprintf(stderr, "VELDRA_FIRST_TASK: not a task id, ignored\n");
    } else {
      e.firstTask = static_cast<int32_t>(v);
    }
  }
  std::string limit = envText("VELDRA_FRAME_LIMIT");
  if (!limit.empty()) {
    char* end = nullptr;
    unsigned long long v = std::strtoull(limit.c_str(), &end, 10);
    // Zero is accepted here, unlike envCount.
    if (end == limit.c_str() || *end != '\0' || limit[0] == '-' || v > 0xFFFFFFFFull) {
      std::fprintf(stderr, "VELDRA_FRAME_LIMIT: not a number of pumps, ignored\n");
    } else {
      e.frameLimit = static_cast<uint32_t>(v);
    }
  }
  return e;
}

}  // namespace

Platform& get() {
  // Acquire pairs with install's release store, so a fully built platform is seen.
  Platform* p = g_current.load(std::memory_order_acquire);
  if (!p) {
    std::fprintf(stderr, "platform used before plat::install\n");
    std::abort();
  }
  return *p;
}

// Installing nullptr empties the slot; get() then aborts.
void install(std::unique_ptr<Platform> p) {
  std::unique_ptr<Platform> old;
  {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    old = std::move(g_owner);
    g_owner = std::move(p);
    g_current.store(g_owner.get(), std::memory_order_release);
  }
  old.reset();  // outside the lock: a backend's teardown may reach the slot
}

bool installed() { return g_current.load(std::memory_order_acquire) != nullptr; }

HeadlessPlatform* headless() { return dynamic_cast<HeadlessPlatform*>(g_current.load(std::memory_order_acquire)); }

// Reading is lazy. The returned reference is g_env itself, so reloadEnvironment rewrites the same
// object a caller may still hold.
const Environment& environment() {
  std::lock_guard<std::mutex> lock(g_envMutex);
  if (!g_envLoaded) {
    g_env = readEnvironment();
    g_envLoaded = true;
  }
  return g_env;
}

void reloadEnvironment() {
  std::lock_guard<std::mutex> lock(g_envMutex);
  g_env = readEnvironment();
  g_envLoaded = true;
}

}  // namespace plat
