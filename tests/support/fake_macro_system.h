// A stand-in for "macrosystem.dll": records the binding (init, start, registrations, runs) and
// calls host functions with argument vectors of nil, numbers and strings, capturing their pushes.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plat/macrosystem.h"

namespace veldra_test {

struct MacroArg {
  enum Kind { Nil, Number, String } kind = Nil;
  double number = 0;
  std::string text;
};
inline MacroArg mnil() { return {}; }
inline MacroArg mnum(double v) { return {MacroArg::Number, v, {}}; }
inline MacroArg mstr(std::string s) { return {MacroArg::String, 0, std::move(s)}; }

class FakeMacroSystem final : public plat::IMacroSystem {
 public:
  // Registers the fake as "macrosystem.dll" in the installed platform's registry, fresh.
  static FakeMacroSystem& install();

  // What the client did.
  int inits = 0;
  int starts = 0;
  plat::CreateInterfaceFn factory = nullptr;
  std::vector<std::pair<std::string, plat::MacroHostFn>> hosts;  // in registration order
  std::vector<std::pair<std::string, int32_t>> runs;
  bool hooksSet = false;
  plat::MacroHooks hooks;
  // What it answers.
  uint8_t runResult = 1;

  // Calls fn with the arguments; the numbers it pushed.
  std::vector<double> call(plat::MacroHostFn fn, const std::vector<MacroArg>& args);
  // The same by registered name (a failed test when absent).
  std::vector<double> call(const std::string& name, const std::vector<MacroArg>& args);

  void init(plat::CreateInterfaceFn f) override {
    ++inits;
    factory = f;
  }
  void start() override {
    ++starts;
    hosts.clear();
  }
  uint8_t runFile(const char* name, int32_t arg) override {
    runs.emplace_back(name, arg);
    return runResult;
  }
  void registerHost(const char* name, plat::MacroHostFn fn) override { hosts.emplace_back(name, fn); }
  uint8_t argIsString(plat::MacroCallContext* ctx, int32_t i) override;
  uint8_t argIsNumber(plat::MacroCallContext* ctx, int32_t i) override;
  double argNumber(plat::MacroCallContext* ctx, int32_t i) override;
  const char* argString(plat::MacroCallContext* ctx, int32_t i) override;
  int32_t argCount(plat::MacroCallContext* ctx) override;
  void pushNumber(plat::MacroCallContext* ctx, double value) override;
  void setHooks(plat::MacroHooks h) override {
    hooksSet = true;
    hooks = std::move(h);
  }
};

}  // namespace veldra_test
