// "macrosystem_001": the help and tutorial script library, given by the built-in module
// "macrosystem.dll" (one object for the whole process). Scripts are Lua text under ".mda" names,
// run in a sandbox: no files, no loading of code, an instruction budget with a deadline on the
// run's own CPU time, and a memory cap.
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "plat/modules.h"

namespace plat {

inline constexpr const char* kMacroSystemModule = "macrosystem.dll";
inline constexpr const char* kMacroSystemInterface = "macrosystem_001";

// The call a host function serves: valid only while that host function runs.
struct MacroCallContext;
// A host function: reads its arguments and pushes at most one result through the accessors.
// The value it returns is not looked at.
using MacroHostFn = int32_t (*)(MacroCallContext*);

// How the library reaches files and the log. Without a reader it reads through the path
// resolver; without a log it writes to the debugger output.
struct MacroHooks {
  // The whole file by game path; nullopt when it cannot be read.
  std::function<std::optional<std::string>(const char* name)> reader;
  std::function<void(const char* line)> log;
};

class IMacroSystem {
 public:
  // Keeps the client's interface factory (nothing asks it for anything yet).
  virtual void init(CreateInterfaceFn factory) = 0;
  // Throws away every script state (globals, cached chunks, registered hosts) and starts afresh.
  virtual void start() = 0;
  // Runs the named script with arg as its `...`: 1 when it ran to its end, 0 for a missing file,
  // a compile or run-time error, the memory cap, the instruction budget (or the deadline) or
  // nesting deeper than 8.
  virtual uint8_t runFile(const char* name, int32_t arg) = 0;
  // Makes fn a global function of the current state under name (replacing one of that name).
  virtual void registerHost(const char* name, MacroHostFn fn) = 0;
  // Argument tests and reads, arguments counted from 1. Types are strict: the string "12" is
  // no number and 12 no string.
  virtual uint8_t argIsString(MacroCallContext* ctx, int32_t i) = 0;
  virtual uint8_t argIsNumber(MacroCallContext* ctx, int32_t i) = 0;
  virtual double argNumber(MacroCallContext* ctx, int32_t i) = 0;
  // The bytes of a string argument, valid during the call; null for anything else.
  virtual const char* argString(MacroCallContext* ctx, int32_t i) = 0;
  virtual int32_t argCount(MacroCallContext* ctx) = 0;
  virtual void pushNumber(MacroCallContext* ctx, double value) = 0;
  // Replaces the hooks (an empty member falls back to its default).
  virtual void setHooks(MacroHooks hooks) = 0;

 protected:
  ~IMacroSystem() = default;
};

// Limits of the sandbox.
// Per outermost run; the library's loops, the heap's growth, host calls (by their string
// arguments' bytes), printed lines and the deadline count against it.
inline constexpr uint64_t kMacroInstructionBudget = 1000000;
// CPU time of an outermost run on its thread (time the thread waits preempted does not count):
// half a frame at 60 Hz, so that the script the HUD runs every frame leaves the rest of the frame
// its time.
inline constexpr uint32_t kMacroRunDeadlineMs = 8;
inline constexpr size_t kMacroMemoryCap = 16u << 20;  // bytes per state
inline constexpr int kMacroMaxDepth = 8;              // nested runs
inline constexpr size_t kMacroErrorsRemembered = 256;

}  // namespace plat
