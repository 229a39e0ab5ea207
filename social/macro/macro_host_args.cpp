/*
 * MacroArgs reads arguments from the bound macro system. macro_args_of pairs the bound interface
 * with the call's context, and number() checks the type before converting through
 * macro_number_to_int, so every numeric argument truncates and saturates the same way. An unbound
 * system or a wrong type reads as failure.
 */
#include "social/macro/macro_host_args.h"

#include <cmath>
#include <limits>

#include "social/macro/macro_system.h"

MacroArgs macro_args_of(plat::MacroCallContext* ctx) { return MacroArgs(macro_bound_system(), ctx); }

std::optional<int32_t> macro_number_to_int(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double t = std::trunc(value);
  // For example, 3e9 saturates to INT32_MAX and -7.9 truncates to -7.
  if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(t);
}

bool MacroArgs::number(int32_t i, int32_t& out) const {
  if (!sys_ || !sys_->argIsNumber(ctx_, i)) return false;
  const std::optional<int32_t> v = macro_number_to_int(sys_->argNumber(ctx_, i));
  if (!v) return false;
  out = *v;
  return true;
}

const char* MacroArgs::string(int32_t i) const {
  if (!sys_ || !sys_->argIsString(ctx_, i)) return nullptr;
  return sys_->argString(ctx_, i);
}
