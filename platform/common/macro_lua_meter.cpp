// The macro sandbox's work account. The count hook sees Lua instructions only: one call into a
// library function, or one concatenation, is one instruction however many bytes or elements it
// goes through. So growth of the heap is charged by the allocator (a concatenation by the string
// it makes), and the library functions that loop in C charge their work before they start; a run
// that is still too slow for all that meets the CPU deadline at the next hook. A comparison of two
// long strings is one instruction that allocates nothing: once the state holds long strings the
// hook runs more often, so that the bytes compared between two checks stay bounded.
#include "common/macro_lua_meter.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "plat/macrosystem.h"
#include "plat/test.h"
#include "plat/thread_clock.h"

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

namespace plat::common {

namespace {

constexpr int kHookEvery = 1000;  // instructions between two checks of the account
// Bytes one instruction may compare, times the instructions between two checks, at most (strings
// up to 1 KiB keep the full interval): well under a millisecond of comparing ordinary text, about
// ten over embedded zeros, which the comparison steps through one at a time.
constexpr size_t kComparedBetweenChecks = 1 << 20;
constexpr uint64_t kCopyBytesPerUnit = 64;      // bytes allocated, copied or case-mapped per instruction
constexpr uint64_t kScanBytesPerUnit = 8;       // bytes decoded (UTF-8, numerals) per instruction
constexpr lua_Integer kRepPieceBytes = 8;       // a piece of string.rep costs as much as 8 bytes copied
constexpr lua_Integer kRepMax = 1 << 24;        // string.rep's count, also for empty strings
constexpr lua_Integer kRepResultMax = 1 << 20;  // bytes of a string.rep result
constexpr lua_Integer kMoveMax = 1 << 24;       // table.move's element count
constexpr uint64_t kUnbounded = std::numeric_limits<uint64_t>::max();

uint64_t copied(uint64_t bytes) { return bytes / kCopyBytesPerUnit; }
uint64_t scanned(uint64_t bytes) { return bytes / kScanBytesPerUnit; }

// Elements from i to j inclusive, saturated.
uint64_t span(lua_Integer i, lua_Integer j) {
  if (i > j) return 0;
  const uint64_t d = static_cast<uint64_t>(j) - static_cast<uint64_t>(i);
  return d == kUnbounded ? kUnbounded : d + 1;
}

// A string position as the string functions read it: negative counts from the end.
lua_Integer position(lua_Integer p, lua_Integer len) {
  if (p >= 0) return p;
  if (p < -len) return 0;
  return len + p + 1;
}

// Bytes from i to j of a string of len bytes, the positions corrected into 1..len.
uint64_t stringSpan(lua_Integer len, lua_Integer i, lua_Integer j) {
  return span(std::max<lua_Integer>(1, position(i, len)), std::min(len, position(j, len)));
}

lua_Integer stringArg(lua_State* L, int arg) {
  size_t len = 0;
  luaL_checklstring(L, arg, &len);
  return static_cast<lua_Integer>(len);
}

// The length the table functions use (its __len included); 0 for what is no table, which the
// library itself refuses or reads nothing of.
lua_Integer tableLength(lua_State* L) { return lua_type(L, 1) == LUA_TTABLE ? luaL_len(L, 1) : 0; }

uint64_t costArgs(lua_State* L) { return static_cast<uint64_t>(lua_gettop(L)); }

uint64_t costRep(lua_State* L) {
  size_t len = 0, sepLen = 0;
  luaL_checklstring(L, 1, &len);
  const lua_Integer n = luaL_checkinteger(L, 2);
  luaL_optlstring(L, 3, "", &sepLen);
  if (n <= 0) return 0;
  if (n > kRepMax) return luaL_error(L, "string.rep: count too large");
  const auto piece = static_cast<lua_Integer>(len + sepLen);
  if (piece > 0 && n > (kRepResultMax + static_cast<lua_Integer>(sepLen)) / piece) {
    return luaL_error(L, "string.rep: result too large");
  }
  return copied(static_cast<uint64_t>(n * piece + n * kRepPieceBytes));
}

uint64_t costWholeString(lua_State* L) { return copied(static_cast<uint64_t>(stringArg(L, 1))); }

uint64_t costFormat(lua_State* L) {
  uint64_t bytes = 0;
  for (int i = 1; i <= lua_gettop(L); ++i) {
    if (lua_type(L, i) == LUA_TSTRING) bytes += lua_rawlen(L, i);
  }
  return copied(bytes);
}

uint64_t costByte(lua_State* L) {
  const lua_Integer len = stringArg(L, 1);
  const lua_Integer i = luaL_optinteger(L, 2, 1);
  return stringSpan(len, i, luaL_optinteger(L, 3, i));
}

uint64_t costConcat(lua_State* L) {
  const lua_Integer i = luaL_optinteger(L, 3, 1);
  if (lua_type(L, 1) != LUA_TTABLE) return 0;
  return span(i, lua_isnoneornil(L, 4) ? tableLength(L) : luaL_checkinteger(L, 4));
}

// Inserting at a position moves the elements above it up (a position out of bounds is the
// library's error).
uint64_t costInsert(lua_State* L) {
  if (lua_gettop(L) != 3) return 0;
  const lua_Integer size = tableLength(L);
  const lua_Integer pos = luaL_checkinteger(L, 2);
  return pos >= 1 && pos - 1 <= size ? span(pos, size) : 0;
}

// Removing below the end moves the elements above it down.
uint64_t costRemove(lua_State* L) {
  const lua_Integer size = tableLength(L);
  const lua_Integer pos = luaL_optinteger(L, 2, size);
  return pos >= 1 && pos <= size ? span(pos, size - 1) : 0;
}

uint64_t costMove(lua_State* L) {
  const lua_Integer f = luaL_checkinteger(L, 2);
  const lua_Integer e = luaL_checkinteger(L, 3);
  if (e >= f && (f < 0 ? e > kMoveMax + f : e - f >= kMoveMax)) return luaL_error(L, "table.move: too many elements");
  return span(f, e);
}

// A sort compares about n log n times; without a comparator no hook sees any of it.
uint64_t costSort(lua_State* L) {
  const lua_Integer n = tableLength(L);
  if (n < 2) return 0;
  if (static_cast<uint64_t>(n) > kMacroInstructionBudget) return kUnbounded;
  uint64_t log2 = 0;
  for (uint64_t v = static_cast<uint64_t>(n); v > 1; v >>= 1) ++log2;
  return static_cast<uint64_t>(n) * (log2 + 1);
}

uint64_t costUnpack(lua_State* L) {
  const lua_Integer i = luaL_optinteger(L, 2, 1);
  return span(i, lua_isnoneornil(L, 3) ? tableLength(L) : luaL_checkinteger(L, 3));
}

uint64_t costToNumber(lua_State* L) { return lua_type(L, 1) == LUA_TSTRING ? scanned(lua_rawlen(L, 1)) : 0; }

uint64_t costUtf8Len(lua_State* L) {
  const lua_Integer len = stringArg(L, 1);
  return scanned(stringSpan(len, luaL_optinteger(L, 2, 1), luaL_optinteger(L, 3, -1)));
}

uint64_t costUtf8Codepoint(lua_State* L) {
  const lua_Integer len = stringArg(L, 1);
  const lua_Integer i = luaL_optinteger(L, 2, 1);
  return stringSpan(len, i, luaL_optinteger(L, 3, i));
}

// utf8.offset and the steps of utf8.codes may walk the whole string.
uint64_t costUtf8Walk(lua_State* L) { return scanned(static_cast<uint64_t>(stringArg(L, 1))); }

struct Metered {
  const char* table;  // null: a global function
  const char* name;
  uint64_t (*cost)(lua_State*);
};

const Metered kMetered[] = {
    {LUA_STRLIBNAME, "rep", costRep},
    {LUA_STRLIBNAME, "upper", costWholeString},
    {LUA_STRLIBNAME, "lower", costWholeString},
    {LUA_STRLIBNAME, "reverse", costWholeString},
    {LUA_STRLIBNAME, "format", costFormat},
    {LUA_STRLIBNAME, "byte", costByte},
    {LUA_STRLIBNAME, "char", costArgs},
    {LUA_TABLIBNAME, "concat", costConcat},
    {LUA_TABLIBNAME, "insert", costInsert},
    {LUA_TABLIBNAME, "remove", costRemove},
    {LUA_TABLIBNAME, "move", costMove},
    {LUA_TABLIBNAME, "sort", costSort},
    {LUA_TABLIBNAME, "unpack", costUnpack},
    {LUA_TABLIBNAME, "pack", costArgs},
    {LUA_UTF8LIBNAME, "char", costArgs},
    {LUA_UTF8LIBNAME, "len", costUtf8Len},
    {LUA_UTF8LIBNAME, "codepoint", costUtf8Codepoint},
    {LUA_UTF8LIBNAME, "offset", costUtf8Walk},
    {LUA_UTF8LIBNAME, "codes", costUtf8Walk},
    {nullptr, "tonumber", costToNumber},
};

[[noreturn]] void exhaust(lua_State* L, MacroAccount* account) {
  account->exhausted = true;
  luaL_error(L, "%s", kMacroBudgetMessage);
  std::abort();  // luaL_error does not return
}

void countHook(lua_State* L, lua_Debug* /*ar*/) { macroCharge(L, static_cast<uint64_t>(macroAccountOf(L)->hookEvery)); }

int hookInterval(size_t longestString) {
  return static_cast<int>(
      std::clamp<size_t>(kComparedBetweenChecks / std::max<size_t>(longestString, 1), 1, kHookEvery));
}

// A string longer than any before shortens the hook's interval (from within the allocator: setting
// a hook is allowed at any point).
void noteString(MacroAccount* account, size_t bytes) {
  account->longestString = bytes;
  const int every = hookInterval(bytes);
  if (every == account->hookEvery) return;
  account->hookEvery = every;
  if (account->state) lua_sethook(account->state, countHook, LUA_MASKCOUNT, every);
}

int meteredCall(lua_State* L) {
  const Metered& m = kMetered[lua_tointeger(L, lua_upvalueindex(2))];
  macroCharge(L, m.cost(L));
  return macroCallWrapped(L);
}

}  // namespace

void MacroAccount::begin() {
  cost = 0;
  allocated = 0;
  exhausted = false;
  metering = true;
  const std::chrono::nanoseconds limit = std::chrono::milliseconds(test::macroRunDeadlineMs());
  cpuLimit = static_cast<uint64_t>(limit.count());
  cpuStart = threadCpuNs();
  cpuCheck = std::chrono::steady_clock::now() + limit;
}

bool MacroAccount::over() {
  if (cost + copied(allocated) > kMacroInstructionBudget) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now <= cpuCheck) return false;
  // The wall clock passed the limit: the thread may have been preempted, so ask its CPU clock.
  const uint64_t used = threadCpuNs() - cpuStart;
  if (used >= cpuLimit) return true;
  cpuCheck = now + std::chrono::nanoseconds(cpuLimit - used);
  return false;
}

MacroAccount* macroAccountOf(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return static_cast<MacroAccount*>(ud);
}

void* macroAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
  auto* account = static_cast<MacroAccount*>(ud);
  const size_t old = ptr ? osize : 0;
  // A new object's osize is its type; a string's size is its length and a small header.
  if (!ptr && osize == LUA_TSTRING && nsize > account->longestString) noteString(account, nsize);
  if (nsize == 0) {
    std::free(ptr);
    account->used -= old;
    return nullptr;
  }
  if (nsize > old) {
    if (account->used - old + nsize > kMacroMemoryCap) return nullptr;
    // A refused growth raises Lua's memory error, which the run's end reports as the budget.
    if (account->metering) {
      account->allocated += nsize - old;
      if (account->exhausted || account->cost + copied(account->allocated) > kMacroInstructionBudget) {
        account->exhausted = true;
        return nullptr;
      }
    }
  }
  void* grown = std::realloc(ptr, nsize);
  if (!grown) return nullptr;
  account->used = account->used - old + nsize;
  return grown;
}

void macroSetHook(lua_State* L) {
  MacroAccount* account = macroAccountOf(L);
  account->state = L;
  account->hookEvery = hookInterval(account->longestString);
  lua_sethook(L, countHook, LUA_MASKCOUNT, account->hookEvery);
}

void macroCheck(lua_State* L) { macroCharge(L, 0); }

void macroCharge(lua_State* L, uint64_t units) {
  MacroAccount* account = macroAccountOf(L);
  account->cost = units > kMacroInstructionBudget ? kUnbounded / 2 : account->cost + units;
  if (account->exhausted || account->over()) exhaust(L, account);
}

int macroCallWrapped(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

void macroMeterLibraries(lua_State* L) {
  for (size_t i = 0; i < std::size(kMetered); ++i) {
    const Metered& m = kMetered[i];
    if (m.table) {
      lua_getglobal(L, m.table);
    } else {
      lua_pushglobaltable(L);
    }
    lua_getfield(L, -1, m.name);
    lua_pushinteger(L, static_cast<lua_Integer>(i));
    lua_pushcclosure(L, meteredCall, 2);
    lua_setfield(L, -2, m.name);
    lua_pop(L, 1);
  }
}

}  // namespace plat::common
