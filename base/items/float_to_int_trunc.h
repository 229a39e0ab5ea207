// A float (from the network) to a 32-bit integer toward zero, defined for every input: NaN is 0
// and values beyond the range are clamped to it.
#pragma once
#include <cstdint>

int32_t float_to_int_trunc(float value);
