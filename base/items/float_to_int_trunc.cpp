/*
 * Converts through double, where both int32 limits are exact, and clamps before the cast so no
 * input is out of range.
 */
#include "base/items/float_to_int_trunc.h"

#include <cmath>

int32_t float_to_int_trunc(float value) {
  if (std::isnan(value)) return 0;
  const double v = static_cast<double>(value);
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}
