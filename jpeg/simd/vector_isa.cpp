// Instruction-set choice below the processor class: SSE2 always, the AVX2 members only where the
// processor and the system support AVX2 and the processor runs them at full width (on cores that
// split 256-bit operations the SSE2 members are the faster ones). Checked once per process.
#include <atomic>

#include "jpeg/simd/vector_isa.h"
#include "plat/cpu_features.h"

namespace jcodec {
void vector_clear_upper_avx2();  // vector_avx2.cpp
}

namespace {

enum Forced : int { kNone, kSse2, kAvx2 };
std::atomic<int> g_forced{kNone};

}  // namespace

void jpeg_force_sse2(bool on) { g_forced.store(on ? kSse2 : kNone); }
void jpeg_force_avx2(bool on) { g_forced.store(on && plat::cpuHasAvx2() ? kAvx2 : kNone); }
bool jpeg_avx2_available() { return plat::cpuHasAvx2(); }
bool jpeg_avx2_default() { return plat::cpuPrefersAvx2(); }

namespace jcodec {

bool vector_use_avx2() {
  switch (g_forced.load(std::memory_order_relaxed)) {
    case kSse2: return false;
    case kAvx2: return true;
    default: return plat::cpuPrefersAvx2();
  }
}

void vector_kernel_leave() {
  if (plat::cpuHasAvx2()) vector_clear_upper_avx2();
}

}  // namespace jcodec
