// Instruction-set choice below the processor class: SSE2 always, the AVX2 members only where the
// processor and the system support AVX2. Checked once per process.
#include <atomic>

#include "jpeg/simd/vector_isa.h"
#include "plat/cpu_features.h"

namespace jcodec {
void vector_clear_upper_avx2();  // vector_avx2.cpp
}

namespace {

std::atomic<bool> g_force_sse2{false};

}  // namespace

void jpeg_force_sse2(bool on) { g_force_sse2.store(on); }
bool jpeg_avx2_available() { return plat::cpuHasAvx2(); }

namespace jcodec {

bool vector_use_avx2() { return plat::cpuHasAvx2() && !g_force_sse2.load(std::memory_order_relaxed); }

void vector_kernel_leave() {
  if (plat::cpuHasAvx2()) vector_clear_upper_avx2();
}

}  // namespace jcodec
