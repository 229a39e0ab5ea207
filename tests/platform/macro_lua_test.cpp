// The built-in macro library: the Lua sandbox, its limits, the chunk cache, the error log and the
// host-function calling convention.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>


#include "plat/macrosystem.h"
#include "plat/platform.h"
#include "plat/test.h"
#include "plat/thread_clock.h"
#include "tests/support/cpu_pin.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/run_cost.h"
#include "tests/support/runaway_scripts.h"

namespace macro_lua_test {

plat::IMacroSystem* g_sys = nullptr;
std::vector<std::string> g_seen;  // what record() was called with

// record(...): each argument as its strict type sees it.
int32_t hostRecord(plat::MacroCallContext* ctx) {
  for (int32_t i = 1; i <= g_sys->argCount(ctx); ++i) {
    if (g_sys->argIsNumber(ctx, i)) {
      g_seen.push_back("n:" + std::to_string(static_cast<long long>(g_sys->argNumber(ctx, i))));
    } else if (g_sys->argIsString(ctx, i)) {
      g_seen.push_back(std::string("s:") + g_sys->argString(ctx, i));
    } else {
      g_seen.push_back(g_sys->argString(ctx, i) == nullptr ? "other" : "?");
    }
  }
  return 1;
}
int32_t hostNone(plat::MacroCallContext*) { return 1; }
int32_t hostOne(plat::MacroCallContext* ctx) {
  g_sys->pushNumber(ctx, 7);
  return 1;
}
int32_t hostThrow(plat::MacroCallContext*) {
  throw std::runtime_error(std::string(200, 'x'));  // a heap-held message: ASan sees a leak
}
// slow(): a host that works a millisecond of CPU time, whatever its arguments.
int32_t hostSlow(plat::MacroCallContext*) {
  const uint64_t until = plat::threadCpuNs() + 1'000'000;
  while (plat::threadCpuNs() < until) {
  }
  return 1;
}
// nap(): waits three run deadlines without working.
int32_t hostNap(plat::MacroCallContext*) {
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * plat::kMacroRunDeadlineMs));
  return 1;
}
// exec(name, n): runs another file with n as its argument and pushes the byte.
int32_t hostExec(plat::MacroCallContext* ctx) {
  const char* name = g_sys->argString(ctx, 1);
  const double n = g_sys->argNumber(ctx, 2);
  g_sys->pushNumber(ctx, g_sys->runFile(name ? name : "", static_cast<int32_t>(n)));
  return 1;
}

class MacroLua : public veldra_test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    plat::ModuleHandle h = plat::get().modules().load("macrosystem.dll");
    ASSERT_NE(h, 0u);
    int rc = -1;
    g_sys = static_cast<plat::IMacroSystem*>(plat::get().modules().factory(h)("macrosystem_001", &rc));
    ASSERT_NE(g_sys, nullptr);
    EXPECT_EQ(rc, 0);
    plat::MacroHooks hooks;
    hooks.reader = [this](const char* name) -> std::optional<std::string> {
      ++reads[name];
      auto it = files.find(name);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
    hooks.log = [this](const char* line) { log.push_back(line); };
    g_sys->setHooks(hooks);
    startWithHosts();
    g_seen.clear();
    // Runs end on their budget or their own faults here; the deadline's own test puts it back.
    plat::test::setMacroRunDeadlineMs(60000);
  }
  void TearDown() override {
    plat::test::setMacroRunDeadlineMs(0);
    g_sys = nullptr;
    HeadlessTest::TearDown();
  }
  void startWithHosts() {
    g_sys->start();
    g_sys->registerHost("record", hostRecord);
    g_sys->registerHost("none", hostNone);
    g_sys->registerHost("one", hostOne);
    g_sys->registerHost("boom", hostThrow);
    g_sys->registerHost("exec", hostExec);
    g_sys->registerHost("slow", hostSlow);
  }
  uint8_t run(const std::string& text) {
    files["t.mda"] = text;
    g_sys->start();  // a fresh chunk cache for the new text
    g_sys->registerHost("record", hostRecord);
    g_sys->registerHost("none", hostNone);
    g_sys->registerHost("one", hostOne);
    g_sys->registerHost("boom", hostThrow);
    g_sys->registerHost("exec", hostExec);
    g_sys->registerHost("slow", hostSlow);
    return g_sys->runFile("t.mda", 0);
  }
  bool logged(const std::string& part) const {
    for (const std::string& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::map<std::string, std::string> files;
  std::map<std::string, int> reads;
  std::vector<std::string> log;
};

TEST_F(MacroLua, FactoryAnswersOnlyItsInterface) {
  plat::ModuleHandle h = plat::get().modules().load("MACROSYSTEM");
  ASSERT_NE(h, 0u);
  int rc = 0;
  EXPECT_EQ(plat::get().modules().factory(h)("macrosystem_002", &rc), nullptr);
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(plat::get().modules().factory(h)("macrosystem_001", nullptr), g_sys);
}

TEST_F(MacroLua, SandboxRemovesEverythingThatReachesOutOrEscapesTheLimits) {
  ASSERT_EQ(run("for _, n in ipairs({'dofile','loadfile','load','require','pcall','xpcall','collectgarbage','warn',"
                "'io','os','package','debug','coroutine'}) do record(n .. '=' .. type(_G[n])) end\n"
                "for _, n in ipairs({'find','gsub','gmatch','match','dump','pack','unpack'}) do\n"
                "  record('string.' .. n .. '=' .. type(string[n])) end\n"
                "record(type(getmetatable('')), ('ab'):upper(), string.rep('ab', 2, ','), utf8.char(72, 105))"),
            1);
  std::vector<std::string> expected;
  for (const char* n : {"dofile", "loadfile", "load", "require", "pcall", "xpcall", "collectgarbage", "warn", "io",
                        "os", "package", "debug", "coroutine"})
    expected.push_back(std::string("s:") + n + "=nil");
  for (const char* n : {"find", "gsub", "gmatch", "match", "dump", "pack", "unpack"})
    expected.push_back(std::string("s:string.") + n + "=nil");
  expected.insert(expected.end(), {"s:boolean", "s:AB", "s:ab,ab", "s:Hi"});
  EXPECT_EQ(g_seen, expected);
}

TEST_F(MacroLua, FailuresReturnZeroAndAreLoggedOnce) {
  struct Case {
    const char* what;
    std::string text;
    const char* inLog;
  };
  const std::vector<Case> cases = {
      {"bytecode", std::string("\x1bLuaT\x00\x19\x93\r\n", 10), "attempt to load a binary chunk"},
      {"syntax error", "record(", "expected"},
      {"binary media file", std::string("MDA\x01\x00\xff\xfe\x10 junk", 14), "t.mda"},
      {"run-time error", "local t = nil; t.x = 1", "attempt to index"},
      {"endless loop", "while true do end", "instruction budget"},
      {"endless loop through calls", "local function f() return f() end while true do f() end", "instruction budget"},
      {"table past the memory cap",
       "local s = string.rep(string.rep('x', 1024), 1024) s = s .. s .. s .. s .. s .. s .. s .. s\n"
       "local t = {s, s .. 'y'}",
       "not enough memory"},
      {"__gc metatable", "setmetatable({}, {__gc = function() end})", "__gc"},
      {"string.rep of an empty string", "string.rep('', 1 << 40)", "count too large"},
      {"string.rep past its result cap", "string.rep('ab', (1 << 19) + 1)", "result too large"},
      {"table.move over a huge range", "table.move({}, 1, 1 << 40, 2)", "too many elements"},
      {"a throwing host", "boom()", "xxxx"},
      {"a huge error text", "error(string.rep('e', 100000))", "eeee"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    files["t.mda"] = c.text;
    startWithHosts();
    for (int i = 0; i < 100; ++i) ASSERT_EQ(g_sys->runFile("t.mda", 0), 0);
    ASSERT_EQ(log.size(), 1u) << (log.empty() ? "" : log[0]) << (log.size() > 1 ? log[1] : "");
    EXPECT_TRUE(logged(c.inLog)) << log[0];
    EXPECT_LT(log[0].size(), 400u);
  }
  // A harmless metatable is still allowed, and the state still runs after all those errors.
  EXPECT_EQ(run("local t = setmetatable({}, {__index = function() return 3 end}) record(t.x)"), 1);
  EXPECT_EQ(g_seen, std::vector<std::string>{"n:3"});
}

TEST_F(MacroLua, ErrorLogEndsWithOneLineAfterItsLastRememberedError) {
  // 300 distinct (file, message) pairs: 200 missing files, then one file failing with 100 messages.
  log.clear();
  files["err.mda"] = "error('failure ' .. ...)";
  for (int i = 0; i < 200; ++i) ASSERT_EQ(g_sys->runFile(("missing" + std::to_string(i) + ".mda").c_str(), 0), 0);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(g_sys->runFile("err.mda", i), 0);
  ASSERT_EQ(log.size(), plat::kMacroErrorsRemembered + 1);
  EXPECT_TRUE(logged("missing0.mda"));
  EXPECT_TRUE(logged("missing199.mda"));
  EXPECT_NE(log[plat::kMacroErrorsRemembered - 1].find("failure 55"), std::string::npos)
      << log[plat::kMacroErrorsRemembered - 1];
  EXPECT_FALSE(logged("failure 56"));
  EXPECT_EQ(log.back(), "macro errors no longer logged");

  // Repeats, new files and new messages alike stay silent; the library still runs files.
  EXPECT_EQ(g_sys->runFile("missing0.mda", 0), 0);
  EXPECT_EQ(g_sys->runFile("never.mda", 0), 0);
  EXPECT_EQ(g_sys->runFile("err.mda", 1000), 0);
  files["ok.mda"] = "record('still')";
  EXPECT_EQ(g_sys->runFile("ok.mda", 0), 1);
  EXPECT_EQ(g_seen, std::vector<std::string>{"s:still"});
  EXPECT_EQ(log.size(), plat::kMacroErrorsRemembered + 1);
}

TEST_F(MacroLua, MissingFileReturnsZeroAndIsNotCached) {
  EXPECT_EQ(g_sys->runFile("later.mda", 0), 0);
  files["later.mda"] = "record('here')";
  EXPECT_EQ(g_sys->runFile("later.mda", 0), 1);
  EXPECT_EQ(g_seen, std::vector<std::string>{"s:here"});
  EXPECT_EQ(reads["later.mda"], 2);
}

TEST_F(MacroLua, ChunksAreReadOnceAndNamesNormalised) {
  files["System\\Main.mda"] = "record(...)";
  for (int i = 0; i < 100; ++i) ASSERT_EQ(g_sys->runFile("System\\Main.mda", i), 1);
  EXPECT_EQ(g_sys->runFile("system/MAIN.MDA", 5), 1);
  EXPECT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads["System\\Main.mda"], 1);
  EXPECT_EQ(g_seen.size(), 101u);
  EXPECT_EQ(g_seen.front(), "n:0");
  EXPECT_EQ(g_seen.back(), "n:5");
  // A fresh state compiles again.
  g_sys->start();
  g_sys->registerHost("record", hostRecord);
  EXPECT_EQ(g_sys->runFile("System\\Main.mda", 0), 1);
  EXPECT_EQ(reads["System\\Main.mda"], 2);
}

TEST_F(MacroLua, NestingStopsBelowNineRuns) {
  files["deep.mda"] = "local d = ... record(d) record(exec('deep.mda', d + 1))";
  EXPECT_EQ(g_sys->runFile("deep.mda", 1), 1);
  // Runs 1..8 record their depth; the ninth is refused (0), the others finish (1).
  std::vector<std::string> expected;
  for (int d = 1; d <= 8; ++d) expected.push_back("n:" + std::to_string(d));
  expected.push_back("n:0");
  for (int d = 1; d < 8; ++d) expected.push_back("n:1");
  EXPECT_EQ(g_seen, expected);
  EXPECT_TRUE(logged("nested deeper than 8"));
  g_seen.clear();
  EXPECT_EQ(g_sys->runFile("deep.mda", 8), 1);  // the depth went back to 0
  EXPECT_EQ(g_seen.front(), "n:8");
}

TEST_F(MacroLua, BudgetCoversNestedRunsAndResetsPerOutermostRun) {
  files["spin.mda"] = "for i = 1, 200000 do end";  // well inside the budget alone
  files["outer.mda"] = "for i = 1, 20 do exec('spin.mda', 0) end record('unreachable')";
  EXPECT_EQ(g_sys->runFile("outer.mda", 0), 0);
  EXPECT_TRUE(logged("instruction budget"));
  EXPECT_TRUE(g_seen.empty());
  // Each outermost run starts with the whole budget.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g_sys->runFile("spin.mda", 0), 1);
}

// Library calls loop in C where no instruction is counted: each is charged for its bytes and
// elements, host calls for their string arguments, and a run also ends at its CPU deadline, which
// is checked after every host call and, while long strings exist, every few instructions. Every
// runaway run below ends with the budget line (string.rep past its cap with its own) long before
// it would finish, and the state runs the next file. The bounds on CPU and wall time are far above
// the deadline, for slow (sanitizer) builds, and hold for the cheaper of two runs, so that a stall
// of the machine's does not fail them.
TEST_F(MacroLua, RunawayLibraryWorkEndsWithinTheDeadline) {
  plat::test::setMacroRunDeadlineMs(0);
  std::vector<veldra_test::RunawayScript> cases(std::begin(veldra_test::kRunawayScripts),
                                                std::end(veldra_test::kRunawayScripts));
  cases.insert(
      cases.end(),
      {
          {"string.rep under its cap", "for i = 1, 1e9 do string.rep('x', 1 << 20) end", "instruction budget"},
          {"string.format",
           "local s = string.rep(string.rep('x', 1024), 1024) for i = 1, 1e9 do string.format('%s', s) end",
           "instruction budget"},
          {"string.byte", "local s = string.rep('x', 100000) for i = 1, 1e9 do s:byte(1, -1) end",
           "instruction budget"},
          {"table.unpack", "local t = {} for i = 1, 50000 do t[i] = i end for i = 1, 1e9 do table.unpack(t) end",
           "instruction budget"},
          {"table.insert at the front", "local t = {} for i = 1, 1e9 do table.insert(t, 1, i) end",
           "instruction budget"},
          {"utf8.len", "local s = string.rep(string.rep('a', 1024), 1024) for i = 1, 1e9 do utf8.len(s) end",
           "instruction budget"},
          {"concatenation",
           "local s = string.rep(string.rep('x', 1024), 1024) for i = 1, 1e9 do local _ = s .. s end",
           "instruction budget"},
          // Each comparison of two 1 MiB strings is one instruction and no allocation: only the
          // clock sees it.
          {"long comparisons", "local s = string.rep(string.rep('x', 1024), 1024) while true do local _ = s < s end",
           "instruction budget"},
          {"a host given 1 MiB", "local s = string.rep(string.rep('x', 1024), 1024) while true do none(s) end",
           "instruction budget"},
          {"a slow host", "while true do slow() end", "instruction budget"},
      });
  for (const veldra_test::RunawayScript& c : cases) {
    SCOPED_TRACE(c.what);
    const veldra_test::RunCost cost = veldra_test::cheaperOfTwo([&] {
      log.clear();
      EXPECT_EQ(run(c.text), 0);
    });
    EXPECT_LT(cost.cpuNs, 250'000'000u);
    EXPECT_LT(cost.wall.count(), 2000);
    // The run's own line is the last (a printing run's lines come before it).
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("macro t.mda: ", 0), 0u) << log.back();
    EXPECT_NE(log.back().find(c.line), std::string::npos) << log.back();
    for (size_t i = 0; i + 1 < log.size(); ++i) ASSERT_EQ(log[i], "spam");
    files["next.mda"] = "record('next')";
    g_seen.clear();
    EXPECT_EQ(g_sys->runFile("next.mda", 0), 1);
    EXPECT_EQ(g_seen, std::vector<std::string>{"s:next"});
  }
}

// The charges leave room for what a script does in a frame, and string.rep reaches its cap.
TEST_F(MacroLua, OrdinaryLibraryWorkFitsTheBudget) {
  ASSERT_EQ(run("local t = {} for i = 1, 500 do t[i] = string.format('%05d:%s', i, ('ab'):rep(10)) end\n"
                "table.sort(t, function(a, b) return a > b end) table.sort(t)\n"
                "table.insert(t, 1, 'first') table.remove(t, 1)\n"
                "local s = table.concat(t, ',')\n"
                "record(#s, #s:upper(), utf8.len(s), select('#', s:byte(1, 100)), select('#', table.unpack(t)))\n"
                "record(#string.rep(string.rep('x', 1024), 1024), #string.rep('ab', 3, '--'), #string.rep('', 1000))"),
            1)
      << (log.empty() ? "" : log[0]);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"n:13499", "n:13499", "n:13499", "n:100", "n:500", "n:1048576", "n:10",
                                              "n:0"}));
}

// The deadline counts the run's own CPU time: a harmless run is never cut, however long its thread
// waits. Some runs wait in a host call three deadlines long, and busy threads share the test's
// processor with it (pinned to it where the machine allows), so that runs are also preempted
// half-way; a wall-clock deadline cut at least the waiting ones. A run is short (a thirtieth of the
// deadline in the sanitizer tree), so that a slow or busy machine, where its CPU time was seen to
// grow threefold, does not bring it to the deadline by itself. One of two rounds has no cut run.
TEST_F(MacroLua, HarmlessRunsAreNotCutWhileTheirThreadWaits) {
  plat::test::setMacroRunDeadlineMs(0);
  g_sys->registerHost("nap", hostNap);
  files["harmless.mda"] =
      "print('start', ...)\n"
      "local t = {} for i = 1, 300 do t[i] = (i * 7919) % 300 end\n"
      "if ... % 20 == 0 then nap() end\n"
      "table.sort(t, function(a, b) return a > b end)\n"
      "print('end', t[1], t[300])";
  auto pin = std::make_unique<test_support::CpuPin>();
  const bool pinned = pin->pinned();
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  const unsigned threads = pinned ? 12 : 2 * std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < threads; ++i) {
    busy.emplace_back([&stop, &pin] {
      pin->join();
      while (!stop.load(std::memory_order_relaxed)) {
      }
    });
  }
  constexpr int kRuns = 200;
  struct Round {
    int tries = 0, completed = 0;
    int64_t ms = 0;
    bool cut = false;
  };
  const auto runRound = [&] {
    log.clear();
    Round r;
    const auto start = std::chrono::steady_clock::now();
    for (; r.tries < kRuns && std::chrono::steady_clock::now() - start < std::chrono::seconds(15); ++r.tries) {
      r.completed += g_sys->runFile("harmless.mda", r.tries);
    }
    r.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    r.cut = logged("instruction budget");
    return r;
  };
  // A stall of the machine's that the thread's clock is charged with (a host that takes the virtual
  // processor away, a page fault waiting on reclaim) may cut a run of one round; a deadline that
  // counts the waits cuts the napping runs of every round.
  Round r = runRound();
  if (r.cut || r.completed != r.tries) r = runRound();
  stop = true;
  for (std::thread& t : busy) t.join();
  pin.reset();
  EXPECT_GE(r.tries, 50);
  EXPECT_EQ(r.completed, r.tries) << "within " << r.ms << " ms, in both rounds";
  EXPECT_FALSE(r.cut);
  EXPECT_EQ(log.back(), "end\t299\t0");
}

// print writes one line: the arguments as tostring gives them, tab-separated, cut to whole
// characters within 300 bytes, and nothing else.
TEST_F(MacroLua, PrintWritesExactlyItsArgumentsCutAt300Bytes) {
  const std::string dbcs = "\xb0\xa1";  // one double-byte character
  struct Case {
    const char* what;
    std::string text;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"numbers and strings", "print('hello', 3)", "hello\t3"},
      {"no arguments", "print()", ""},
      {"other values", "print(nil, true, 1.5)", "nil\ttrue\t1.5"},
      {"__tostring", "print(setmetatable({}, {__tostring = function() return 'obj' end}))", "obj"},
      {"a long line", "print(string.rep('x', 1000))", std::string(300, 'x')},
      {"long arguments", "print(string.rep('a', 200), string.rep('b', 200), 'c')",
       std::string(200, 'a') + "\t" + std::string(99, 'b')},
      {"a character across the cut", "print(string.rep('a', 299) .. '" + dbcs + "')", std::string(299, 'a')},
      {"a character just within", "print(string.rep('a', 298) .. '" + dbcs + "' .. 'z')",
       std::string(298, 'a') + dbcs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    ASSERT_EQ(run(c.text), 1) << (log.empty() ? "" : log[0]);
    EXPECT_EQ(log, std::vector<std::string>{c.line});
  }
}

TEST_F(MacroLua, StartForgetsGlobalsAndHosts) {
  files["set.mda"] = "g = 5";
  files["get.mda"] = "record(type(g))";
  ASSERT_EQ(g_sys->runFile("set.mda", 0), 1);
  ASSERT_EQ(g_sys->runFile("get.mda", 0), 1);
  g_sys->start();
  EXPECT_EQ(g_sys->runFile("get.mda", 0), 0);  // record is gone too
  g_sys->registerHost("record", hostRecord);
  EXPECT_EQ(g_sys->runFile("get.mda", 0), 1);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"s:number", "s:nil"}));
}

TEST_F(MacroLua, HostArgumentsAreStrictlyTypedAndPushesAreResults) {
  ASSERT_EQ(run("record('12', 12, 1.5, nil, {})\n"
                "local v = none() record(type(v), select('#', none()))\n"
                "record(one(), select('#', one()))\n"
                "print('hello', 3)"),
            1);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"s:12", "n:12", "n:1", "other", "other", "s:nil", "n:0", "n:7", "n:1"}));
  EXPECT_EQ(log, std::vector<std::string>{"hello\t3"});
}

TEST_F(MacroLua, ReRegisteringReplacesTheHost) {
  files["t.mda"] = "record(one())";
  g_sys->registerHost("one", hostNone);
  EXPECT_EQ(g_sys->runFile("t.mda", 0), 1);
  EXPECT_EQ(g_seen, std::vector<std::string>{});
}

TEST_F(MacroLua, WithoutReaderHookFilesComeThroughThePathResolver) {
  g_sys->setHooks({});
  g_sys->start();
  g_sys->registerHost("record", hostRecord);
  dir.write("system/help.mda", "record('disk')");
  EXPECT_EQ(g_sys->runFile("SYSTEM\\Help.mda", 0), 1);
  EXPECT_EQ(g_seen, std::vector<std::string>{"s:disk"});
  EXPECT_EQ(g_sys->runFile("..\\..\\etc\\passwd", 0), 0);
}

}  // namespace macro_lua_test
