// Macro scripts that would hold the game for good if only Lua instructions were counted: each
// loops a library call that does its work in C, or loops forever. `line` is a part of the one
// log line the run ends with.
#pragma once

namespace veldra_test {

struct RunawayScript {
  const char* what;
  const char* text;
  const char* line;
};

inline constexpr RunawayScript kRunawayScripts[] = {
    {"empty loop", "while true do end", "instruction budget"},
    {"string.rep", "local rep = string.rep for i = 1, 1e9 do rep('x', 4000000) end", "result too large"},
    {"string.upper", "local s = string.rep(string.rep('x', 1024), 1024) for i = 1, 1e9 do s:upper() end",
     "instruction budget"},
    {"table.sort without a comparator",
     "local t = {} for i = 1, 20000 do t[i] = -i end for i = 1, 1e9 do table.sort(t) end", "instruction budget"},
    {"table.concat",
     "local t = {} for i = 1, 1000 do t[i] = string.rep('y', 1000) end for i = 1, 1e9 do table.concat(t) end",
     "instruction budget"},
};

}  // namespace veldra_test
