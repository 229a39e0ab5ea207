/*
 * Serves a host function's argument and push calls from a FakeCall that call() builds on its stack
 * and passes in as the opaque context. install resets the one static instance and registers a
 * factory that returns it only for the macro-system interface name. Arguments are read by 1-based
 * position, and pushes are collected and returned by call().
 */
#include "tests/support/fake_macro_system.h"

#include <gtest/gtest.h>

#include <cstring>

#include "plat/platform.h"

namespace veldra_test {

namespace {

struct FakeCall {
  const std::vector<MacroArg>* args;
  std::vector<double> pushes;
};

// The context is cast back without a check, so it must come from call().
FakeCall* callOf(plat::MacroCallContext* ctx) { return reinterpret_cast<FakeCall*>(ctx); }

const MacroArg* argOf(plat::MacroCallContext* ctx, int32_t i) {
  const FakeCall* c = callOf(ctx);
  // Positions start at 1: i = 1 is args[0], and 0 or any position past the end gives nullptr.
  if (!c || i < 1 || i > static_cast<int32_t>(c->args->size())) return nullptr;
  return &(*c->args)[i - 1];
}

FakeMacroSystem g_fake;

void* macroFactory(const char* name, int* rc) {
  if (name && std::strcmp(name, plat::kMacroSystemInterface) == 0) {
    if (rc) *rc = 0;
    plat::IMacroSystem* sys = &g_fake;
    return sys;
  }
  if (rc) *rc = 1;
  return nullptr;
}

}  // namespace

FakeMacroSystem& FakeMacroSystem::install() {
  // Assigning a fresh value keeps g_fake's address, so pointers handed out earlier still reach it,
  // now with zeroed counters.
  g_fake = FakeMacroSystem{};
  plat::get().modules().add({plat::kMacroSystemModule, macroFactory, {}});
  return g_fake;
}

std::vector<double> FakeMacroSystem::call(plat::MacroHostFn fn, const std::vector<MacroArg>& args) {
  FakeCall c{&args, {}};
  // A host function that does not return 1 fails the test, but its pushes are still returned.
  EXPECT_EQ(fn(reinterpret_cast<plat::MacroCallContext*>(&c)), 1);
  return c.pushes;
}

std::vector<double> FakeMacroSystem::call(const std::string& name, const std::vector<MacroArg>& args) {
  // When a name was registered twice, the first registration wins.
  for (const auto& [n, fn] : hosts)
    if (n == name) return call(fn, args);
  ADD_FAILURE() << "no host " << name;
  return {};
}

uint8_t FakeMacroSystem::argIsString(plat::MacroCallContext* ctx, int32_t i) {
  const MacroArg* a = argOf(ctx, i);
  return a && a->kind == MacroArg::String;
}
uint8_t FakeMacroSystem::argIsNumber(plat::MacroCallContext* ctx, int32_t i) {
  const MacroArg* a = argOf(ctx, i);
  return a && a->kind == MacroArg::Number;
}
double FakeMacroSystem::argNumber(plat::MacroCallContext* ctx, int32_t i) {
  const MacroArg* a = argOf(ctx, i);
  // Nil, strings and out-of-range positions all read as 0.
  return a && a->kind == MacroArg::Number ? a->number : 0;
}
const char* FakeMacroSystem::argString(plat::MacroCallContext* ctx, int32_t i) {
  const MacroArg* a = argOf(ctx, i);
  return a && a->kind == MacroArg::String ? a->text.c_str() : nullptr;
}
int32_t FakeMacroSystem::argCount(plat::MacroCallContext* ctx) {
  return callOf(ctx) ? static_cast<int32_t>(callOf(ctx)->args->size()) : 0;
}
void FakeMacroSystem::pushNumber(plat::MacroCallContext* ctx, double value) {
  if (callOf(ctx)) callOf(ctx)->pushes.push_back(value);
}

}  // namespace veldra_test
