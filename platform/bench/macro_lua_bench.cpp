// The macro benchmark's plain Lua yardstick (see macro_lua_bench.h).
#include "bench/macro_lua_bench.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstring>

namespace plat::macro::detail {

// Made once, at the first call: later calls rerun the chunk stored as bench_chunk, whatever text
// they pass, and a compile failure makes every call return 0.
int runPlainLuaForBench(const char* chunk) {
  static lua_State* L = [chunk] {
    lua_State* s = luaL_newstate();
    luaL_openlibs(s);
    if (luaL_loadbufferx(s, chunk, std::strlen(chunk), "bench", "t") != LUA_OK) return static_cast<lua_State*>(nullptr);
    lua_setglobal(s, "bench_chunk");
    return s;
  }();
  if (!L) return 0;
  lua_getglobal(L, "bench_chunk");
  const int ok = lua_pcall(L, 0, 0, 0) == LUA_OK;
  // Pops the error value so repeated failures do not grow the stack.
  if (!ok) lua_pop(L, 1);
  return ok;
}

}  // namespace plat::macro::detail
