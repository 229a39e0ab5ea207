// What a macro run costs: the Lua state's allocator and count hook charge its account, and the
// library functions that loop in C are wrapped to charge the work they are about to do. A run
// ends ("instruction budget exhausted") once its cost passes the instruction budget or the wall
// clock passes its deadline.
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
  size_t used = 0;          // bytes the state holds
  uint64_t cost = 0;        // the current outermost run's cost, in instructions
  uint64_t allocated = 0;   // bytes its allocations grew by (charged at the copy rate)
  bool metering = false;    // a run is under way: its work and time count
  bool exhausted = false;   // the budget ran out: every run up to the outermost one ends
  std::chrono::steady_clock::time_point deadline;

  // The start and the end of an outermost run.
  void begin();
  void end() { metering = false; }
  // Past the budget or the deadline (reads the clock).
  bool over() const;
};

MacroAccount* macroAccountOf(lua_State* L);
// The state's allocator: caps the bytes held and, during a run, charges every growth.
void* macroAlloc(void* ud, void* ptr, size_t osize, size_t nsize);
// Installs the count hook that charges instructions and checks the deadline.
void macroSetHook(lua_State* L);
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
