// The system disk's serial number.
#pragma once
#include <cstdint>

namespace plat {

// The root file system's id (`stat -f -c %i /`, 64 bits) with its two halves folded together;
// 0 when it cannot be read.
uint32_t volumeSerial();

}  // namespace plat
