// Reading a host function's arguments: exact counts, strict types and one number conversion
// (NaN and the infinities are bad arguments; finite values truncate toward zero and saturate to
// the 32-bit range).
#pragma once
#include <cstdint>
#include <optional>

#include "plat/macrosystem.h"

class MacroArgs {
 public:
  MacroArgs(plat::IMacroSystem* sys, plat::MacroCallContext* ctx) : sys_(sys), ctx_(ctx) {}
  bool bound() const { return sys_ != nullptr; }
  int32_t count() const { return sys_ ? sys_->argCount(ctx_) : 0; }
  // Argument i (from 1) as a number into out; false when it is not a finite number.
  bool number(int32_t i, int32_t& out) const;
  // Arguments first.. as numbers, all of them or false.
  template <size_t N>
  bool numbers(int32_t first, int32_t (&out)[N]) const {
    for (size_t k = 0; k < N; ++k)
      if (!number(first + static_cast<int32_t>(k), out[k])) return false;
    return true;
  }
  // Argument i as a string; null when it is not one.
  const char* string(int32_t i) const;
  bool is_number(int32_t i) const { return sys_ && sys_->argIsNumber(ctx_, i); }
  void push(int32_t value) const {
    if (sys_) sys_->pushNumber(ctx_, value);
  }

 private:
  plat::IMacroSystem* sys_;
  plat::MacroCallContext* ctx_;
};

// The arguments of a call to a host function of the bound macro system.
MacroArgs macro_args_of(plat::MacroCallContext* ctx);

// The conversion on its own: nullopt for NaN and the infinities.
std::optional<int32_t> macro_number_to_int(double value);
