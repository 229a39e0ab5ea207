// What the processor offers beyond the x86-64 baseline, asked once per process: the vector
// kernels of the codecs and the map's labelling pick their widths by it.
#pragma once

namespace plat {

// Both count the operating system's support for the registers as well.
bool cpuHasSsse3();
bool cpuHasAvx2();

}  // namespace plat
