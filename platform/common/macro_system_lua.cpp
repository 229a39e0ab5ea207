// The built-in "macrosystem.dll": macro scripts are Lua 5.4 text run in a sandbox.
//
// Lua here is the C build, which unwinds its errors with longjmp. So no Lua call that can raise
// runs while a C++ object with a destructor lives between it and the protected call that catches
// it: every fallible step runs inside lua_pcall of a plain C function, the host trampoline
// reserves its stack before entering C++, and a host's exception becomes a Lua error only after
// its try block has closed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "common/common.h"
#include "common/debug_out.h"
#include "common/macro_lua_meter.h"
#include "plat/cp936.h"
#include "plat/macrosystem.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

struct plat::MacroCallContext {
  lua_State* L;
  int argc;
  int pushes;
};

namespace plat::common {

namespace {

constexpr int kHostStack = 8;  // slots a host may push into
constexpr const char* kCacheKey = "veldra.macro.chunks";
constexpr size_t kMessageMax = 300;         // bytes of an error message or printed line logged
constexpr uint64_t kHostByteUnits = 16;     // a host's string argument, per byte (drawing text is slow)
constexpr uint64_t kPrintLineUnits = 1000;  // a printed line: the log's file is opened and appended to

// ---- the sandbox's replacements -------------------------------------------------------------

int safeSetmetatable(lua_State* L) {
  const int t = lua_type(L, 2);
  luaL_argexpected(L, t == LUA_TNIL || t == LUA_TTABLE, 2, "nil or table");
  if (t == LUA_TTABLE) {
    lua_pushliteral(L, "__gc");
    if (lua_rawget(L, 2) != LUA_TNIL) return luaL_error(L, "setmetatable: __gc is not allowed");
    lua_pop(L, 1);
  }
  return macroCallWrapped(L);
}

void wrapField(lua_State* L, int table, const char* name, lua_CFunction wrapper) {
  lua_getfield(L, table, name);
  lua_pushcclosure(L, wrapper, 1);
  lua_setfield(L, table, name);
}

class LuaMacroSystem;
int sandboxPrint(lua_State* L);

// Builds the sandbox in a fresh state (called protected).
int buildSandbox(lua_State* L) {
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 0);  // string library, not made global
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
  lua_settop(L, 0);

  lua_pushglobaltable(L);  // 1
  for (const char* name : {"dofile", "loadfile", "load", "require", "pcall", "xpcall", "collectgarbage", "warn"}) {
    lua_pushnil(L);
    lua_setfield(L, 1, name);
  }
  wrapField(L, 1, "setmetatable", safeSetmetatable);
  lua_pushlightuserdata(L, lua_touserdata(L, lua_upvalueindex(1)));
  lua_pushcclosure(L, sandboxPrint, 1);
  lua_setfield(L, 1, "print");

  // The string table holds only the byte and case functions; the pattern functions are gone.
  lua_getfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  lua_getfield(L, -1, LUA_STRLIBNAME);  // 3: the full library
  lua_remove(L, 2);
  lua_newtable(L);  // 3: the sandbox's string table
  for (const char* name : {"byte", "char", "format", "len", "lower", "rep", "reverse", "sub", "upper"}) {
    lua_getfield(L, 2, name);
    lua_setfield(L, 3, name);
  }
  lua_pushvalue(L, 3);
  lua_setfield(L, 1, LUA_STRLIBNAME);

  // Strings index the sandbox's table, and their metatable cannot be read or replaced.
  lua_pushliteral(L, "");
  lua_getmetatable(L, -1);  // 5
  lua_pushvalue(L, 3);
  lua_setfield(L, 5, "__index");
  lua_pushboolean(L, 0);
  lua_setfield(L, 5, "__metatable");
  lua_settop(L, 0);
  macroMeterLibraries(L);

  lua_newtable(L);
  lua_setfield(L, LUA_REGISTRYINDEX, kCacheKey);
  return 0;
}

// ---- protected steps of a run ---------------------------------------------------------------

struct ChunkRequest {
  const char* key;        // the normalised name
  const char* chunkName;  // for messages
  const char* text = nullptr;
  size_t length = 0;
  int loadStatus = LUA_OK;
};

// Leaves the cached chunk of the key, or nil.
int fetchChunk(lua_State* L) {
  auto* req = static_cast<ChunkRequest*>(lua_touserdata(L, 1));
  lua_getfield(L, LUA_REGISTRYINDEX, kCacheKey);
  lua_getfield(L, -1, req->key);
  return 1;
}

// Compiles the text (never bytecode) and caches it: the chunk, or the compile message.
int compileChunk(lua_State* L) {
  auto* req = static_cast<ChunkRequest*>(lua_touserdata(L, 1));
  req->loadStatus = luaL_loadbufferx(L, req->text, req->length, req->chunkName, "t");
  if (req->loadStatus != LUA_OK) return 1;
  lua_getfield(L, LUA_REGISTRYINDEX, kCacheKey);
  lua_pushvalue(L, -2);
  lua_setfield(L, -2, req->key);
  lua_pop(L, 1);
  return 1;
}

class LuaMacroSystem final : public IMacroSystem {
 public:
  ~LuaMacroSystem() { closeState(); }

  void init(CreateInterfaceFn factory) override { factory_ = factory; }

  void start() override {
    closeState();
    errorsSeen_.clear();
    errorsSilenced_ = false;
    auto account = std::make_unique<MacroAccount>();
    lua_State* L = lua_newstate(macroAlloc, account.get());
    if (!L) {
      log("macro state cannot be created");
      return;
    }
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, buildSandbox, 1);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
      lua_close(L);
      log("macro state cannot be created");
      return;
    }
    macroSetHook(L);
    L_ = L;
    account_ = std::move(account);
  }

  uint8_t runFile(const char* name, int32_t arg) override {
    if (!L_ || !name) return 0;
    if (depth_ >= kMacroMaxDepth) {
      logError(name, "nested deeper than 8 runs");
      return 0;
    }
    lua_State* L = L_;
    if (!lua_checkstack(L, 4)) return 0;
    if (depth_ > 0 && account_->exhausted) return 0;
    if (depth_ == 0) account_->exhausted = false;  // a failure before the run is not the last run's budget
    const std::string key = normalise(name);
    const std::string chunkName = std::string("=") + name;
    ChunkRequest req{key.c_str(), chunkName.c_str()};

    // The cached chunk, else the file compiled and cached.
    lua_pushcfunction(L, fetchChunk);
    lua_pushlightuserdata(L, &req);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) return failWith(name);
    if (lua_type(L, -1) != LUA_TFUNCTION) {
      lua_pop(L, 1);
      std::optional<std::string> text = read(name);
      if (!text) {
        logError(name, "cannot be read");
        return 0;
      }
      req.text = text->data();
      req.length = text->size();
      lua_pushcfunction(L, compileChunk);
      lua_pushlightuserdata(L, &req);
      if (lua_pcall(L, 1, 1, 0) != LUA_OK || req.loadStatus != LUA_OK) return failWith(name);
    }

    if (depth_ == 0) account_->begin();
    ++depth_;
    lua_pushinteger(L, arg);
    const int status = lua_pcall(L, 1, 0, 0);
    --depth_;
    if (depth_ == 0) account_->end();
    if (status != LUA_OK) return failWith(name);
    return 1;
  }

  void registerHost(const char* name, MacroHostFn fn) override {
    if (!L_ || !name || !fn) return;
    HostRegistration reg{name, fn};
    lua_State* L = L_;
    if (!lua_checkstack(L, 4)) return;
    lua_pushcfunction(L, registerProtected);
    lua_pushlightuserdata(L, &reg);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
      lua_pop(L, 1);
      log("macro host function cannot be registered");
    }
  }

  uint8_t argIsString(MacroCallContext* ctx, int32_t i) override {
    return inRange(ctx, i) && lua_type(ctx->L, i) == LUA_TSTRING ? 1 : 0;
  }
  uint8_t argIsNumber(MacroCallContext* ctx, int32_t i) override {
    return inRange(ctx, i) && lua_type(ctx->L, i) == LUA_TNUMBER ? 1 : 0;
  }
  double argNumber(MacroCallContext* ctx, int32_t i) override {
    return inRange(ctx, i) ? lua_tonumber(ctx->L, i) : 0.0;
  }
  const char* argString(MacroCallContext* ctx, int32_t i) override {
    if (!inRange(ctx, i) || lua_type(ctx->L, i) != LUA_TSTRING) return nullptr;
    return lua_tostring(ctx->L, i);
  }
  int32_t argCount(MacroCallContext* ctx) override { return ctx ? ctx->argc : 0; }
  void pushNumber(MacroCallContext* ctx, double value) override {
    if (!ctx || ctx->pushes >= kHostStack) return;
    lua_pushnumber(ctx->L, value);
    ++ctx->pushes;
  }

  void setHooks(MacroHooks hooks) override { hooks_ = std::move(hooks); }

  void log(const char* line) {
    if (hooks_.log) {
      hooks_.log(line);
    } else {
      debugLine(line);
    }
  }

  // Back to the state of a freshly loaded library.
  void reset() {
    closeState();
    hooks_ = MacroHooks{};
    factory_ = nullptr;
    errorsSeen_.clear();
    errorsSilenced_ = false;
  }

 private:
  struct HostRegistration {
    const char* name;
    MacroHostFn fn;
  };

  static int registerProtected(lua_State* L) {
    auto* reg = static_cast<HostRegistration*>(lua_touserdata(L, 1));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(reg->fn));
    lua_pushstring(L, reg->name);
    lua_pushcclosure(L, trampoline, 2);
    lua_setglobal(L, reg->name);
    return 0;
  }

  // Calls the host with a context of the arguments; its pushes are the results. The call is
  // charged for its string arguments' bytes first, and the budget and the deadline are checked
  // again after it, whatever it did.
  static int trampoline(lua_State* L) {
    MacroCallContext ctx{L, lua_gettop(L), 0};
    uint64_t units = static_cast<uint64_t>(ctx.argc);
    for (int i = 1; i <= ctx.argc; ++i) {
      if (lua_type(L, i) == LUA_TSTRING) units += kHostByteUnits * lua_rawlen(L, i);
    }
    macroCharge(L, units);
    if (!lua_checkstack(L, kHostStack)) return luaL_error(L, "stack overflow in a host function");
    auto fn = reinterpret_cast<MacroHostFn>(lua_touserdata(L, lua_upvalueindex(1)));
    char failure[160] = {};
    bool failed = false;
    try {
      fn(&ctx);
    } catch (const std::exception& e) {
      failed = true;
      std::snprintf(failure, sizeof failure, "%s", e.what());
    }
    if (failed) return luaL_error(L, "%s: %s", lua_tostring(L, lua_upvalueindex(2)), failure);
    // A nested run that ran out of budget ends its callers too: the error is raised here, in the
    // caller's frame, where nothing can catch it.
    if (macroAccountOf(L)->exhausted) return luaL_error(L, "%s", kMacroBudgetMessage);
    macroCheck(L);
    return ctx.pushes;
  }

  static bool inRange(MacroCallContext* ctx, int32_t i) { return ctx && i >= 1 && i <= ctx->argc; }

  static std::string normalise(const char* name) {
    std::string key = cp936::asciiLower(name);
    for (char& c : key)
      if (c == '/') c = '\\';
    return key;
  }

  std::optional<std::string> read(const char* name) {
    if (hooks_.reader) return hooks_.reader(name);
    std::unique_ptr<File> f = get().files().open(name, "rb");
    if (!f) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
      const size_t n = f->read(buffer, sizeof buffer);
      if (n == 0) break;
      text.append(buffer, n);
      if (text.size() > kMacroMemoryCap) return std::nullopt;
    }
    return text;
  }

  // Takes the error value off the stack and logs it once per file; always 0. A run that ran out
  // of budget may end on any error (a refused allocation is a memory error): it is the budget.
  uint8_t failWith(const char* name) {
    std::string message = "error object is not a string";
    if (account_ && account_->exhausted) {
      message = kMacroBudgetMessage;
    } else if (lua_type(L_, -1) == LUA_TSTRING) {
      size_t length = 0;
      const char* text = lua_tolstring(L_, -1, &length);
      message.assign(text, std::min(length, kMessageMax));  // a script's own error text may be huge
    }
    lua_pop(L_, 1);
    logError(name, message);
    return 0;
  }

  void logError(const char* name, const std::string& message) {
    if (errorsSilenced_) return;
    std::string entry = std::string(name) + '\n' + message;
    if (errorsSeen_.count(entry)) return;
    if (errorsSeen_.size() >= kMacroErrorsRemembered) {
      errorsSilenced_ = true;
      log("macro errors no longer logged");
      return;
    }
    errorsSeen_.insert(std::move(entry));
    const std::string line = "macro " + std::string(name) + ": " + message;
    log(line.c_str());
  }

  void closeState() {
    if (L_) lua_close(L_);
    L_ = nullptr;
    account_.reset();
    depth_ = 0;
  }

  lua_State* L_ = nullptr;
  std::unique_ptr<MacroAccount> account_;
  CreateInterfaceFn factory_ = nullptr;
  MacroHooks hooks_;
  int depth_ = 0;
  std::set<std::string> errorsSeen_;
  bool errorsSilenced_ = false;
};

LuaMacroSystem& macroSystem() {
  static LuaMacroSystem system;
  return system;
}

// print: the arguments as tostring gives them, tab-separated, as one log line cut to whole
// characters within kMessageMax bytes. Charged per line and per byte of the whole text, cut or not.
int sandboxPrint(lua_State* L) {
  auto* system = static_cast<LuaMacroSystem*>(lua_touserdata(L, lua_upvalueindex(1)));
  const int n = lua_gettop(L);
  char line[kMessageMax + 1];
  size_t used = 0;
  uint64_t bytes = 0;
  for (int i = 1; i <= n; ++i) {
    size_t length = 0;
    const char* text = luaL_tolstring(L, i, &length);
    bytes += length + (i > 1 ? 1 : 0);
    if (i > 1 && used < kMessageMax) line[used++] = '\t';
    const size_t take = std::min(length, kMessageMax - used);
    std::memcpy(line + used, text, take);
    used += take;
    lua_pop(L, 1);
  }
  if (bytes > used) used = cp936::wholeLength(std::string_view(line, used), used);  // no half character
  line[used] = '\0';
  macroCharge(L, kPrintLineUnits + bytes);
  system->log(line);
  return 0;
}

void* macroSystemFactory(const char* name, int* rc) {
  if (name && std::strcmp(name, kMacroSystemInterface) == 0) {
    if (rc) *rc = 0;
    IMacroSystem* system = &macroSystem();
    return system;
  }
  if (rc) *rc = 1;
  return nullptr;
}

}  // namespace

void registerMacroSystemModule(IModuleRegistry& reg) {
  macroSystem().reset();
  reg.add({kMacroSystemModule, macroSystemFactory, {}});
}

}  // namespace plat::common
