// What a macro run costs: the Lua state's allocator and count hook charge its account, and the
// library functions that loop in C are wrapped to charge the work they are about to do. A run
// ends ("instruction budget exhausted") once its cost passes the instruction budget or the CPU
// time of its thread passes the deadline.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>

extern "C" {
#include <lua.h>
}

namespace plat::common {

inline constexpr const char* kMacroBudgetMessage = "instruction budget exhausted";

// One per state, the allocator's user data.
struct MacroAccount {
  size_t used = 0;         // bytes the state holds
  uint64_t cost = 0;       // the current outermost run's cost, in instructions
  uint64_t allocated = 0;  // bytes its allocations grew by (charged at the copy rate)
  bool metering = false;   // a run is under way: its work and time count
  bool exhausted = false;  // the budget ran out: every run up to the outermost one ends
  uint64_t cpuStart = 0;   // the thread's CPU time when the run began, in ns
  uint64_t cpuLimit = 0;   // CPU time the run may use, in ns
  // Before this instant the CPU limit cannot have been reached (a thread's CPU time grows no
  // faster than the wall clock), so most checks read the cheap wall clock only.
  std::chrono::steady_clock::time_point cpuCheck;
  size_t longestString = 0;    // bytes of the longest string the state has made
  int hookEvery = 0;           // instructions between two checks (fewer once long strings exist)
  lua_State* state = nullptr;  // whose count hook follows hookEvery

  // The start and the end of an outermost run.
  void begin();
  void end() { metering = false; }
  // Past the budget or the deadline (reads the clocks).
  bool over();
};

MacroAccount* macroAccountOf(lua_State* L);
// The state's allocator: caps the bytes held and, during a run, charges every growth.
void* macroAlloc(void* ud, void* ptr, size_t osize, size_t nsize);
// Installs the count hook that charges instructions and checks the deadline.
void macroSetHook(lua_State* L);
// Checks the budget and the deadline: raises the budget error past either.
void macroCheck(lua_State* L);
// Adds units to the run's cost; past the budget or the deadline raises the budget error.
void macroCharge(lua_State* L, uint64_t units);

// Calls the library function a wrapper holds (its first upvalue) with the wrapper's arguments;
// all its results.
int macroCallWrapped(lua_State* L);
// Replaces, in the global tables string, table and utf8 and in the globals, each library function
// whose work is not seen by the count hook with a wrapper that charges it first (called
// protected while the sandbox is built).
void macroMeterLibraries(lua_State* L);

}  // namespace plat::common
