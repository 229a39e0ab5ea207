// The holds that keep an end from outside waiting (see plat::EndHold).
#include <atomic>

#include "common/common.h"
#include "plat/platform.h"

namespace plat {

namespace {

std::atomic<int> g_holds{0};

}  // namespace

EndHold::EndHold() { g_holds.fetch_add(1); }
EndHold::~EndHold() { g_holds.fetch_sub(1); }

bool common::endHeld() { return g_holds.load() > 0; }

}  // namespace plat
