// What the processor offers beyond the x86-64 baseline, asked once per process: the vector
// kernels of the codecs and the map's labelling pick their widths by it.
#pragma once

namespace plat {

// Both count the operating system's support for the registers as well.
bool cpuHasSsse3();
bool cpuHasAvx2();

// Vendor string and display family and model (the extended fields folded in) of a processor.
struct CpuIdentity {
  char vendor[13] = {};
  int family = 0, model = 0;
};
CpuIdentity cpuIdentity();

// True for cores that run each 256-bit operation as two 128-bit halves (AMD families 15h and
// 16h, the first Zen cores of family 17h before model 30h, Hygon's family 18h): there the
// 128-bit members are as fast or faster, and 256-bit code only adds its switching costs.
bool cpuSplitsWideOps(const CpuIdentity& id);

// AVX2 is there and runs at full width: the 256-bit members are the faster choice. Chosen by
// what the processor is, never by a timing at start-up.
bool cpuPrefersAvx2();

}  // namespace plat
