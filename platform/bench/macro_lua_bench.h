// A plain Lua 5.4 state without the sandbox's count hook, kept only as the yardstick of the
// macro benchmark's hook figure (the benchmark may not include the Lua headers itself).
#pragma once

namespace plat::macro::detail {

// Runs the chunk in a plain state made and compiled at the first call (later calls with another
// text still run the first): 1 when it ran to its end.
int runPlainLuaForBench(const char* chunk);

}  // namespace plat::macro::detail
