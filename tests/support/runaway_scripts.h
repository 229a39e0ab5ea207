// Macro scripts that would hold the game for good if only Lua instructions were counted: each
// loops a library call that does its work in C, a step on long strings, a print, or loops
// forever. `line` is a part of the one log line the run ends with.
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
    // A comparison or an equality test of two long strings is one instruction that allocates
    // nothing; over embedded zeros the comparison steps one byte at a time.
    {"5 MiB comparisons",
     "local s = string.rep(string.rep('x', 1024), 1024) local a, b = s .. s .. s .. s .. s .. 'y', s .. s .. s .. s .. s .. 'y'\n"
     "while true do local _ = a < b end",
     "instruction budget"},
    {"5 MiB equality tests",
     "local s = string.rep(string.rep('x', 1024), 1024) local a, b = s .. s .. s .. s .. s .. 'y', s .. s .. s .. s .. s .. 'y'\n"
     "while true do local _ = a == b end",
     "instruction budget"},
    {"comparisons over zero bytes",
     "local z = string.rep(string.rep('\\0', 1024), 1024) local a, b = z .. 'y', z .. 'y' while true do local _ = a <= b end",
     "instruction budget"},
    {"4 MiB concatenations",
     "local s = string.rep(string.rep('x', 1024), 1024) while true do local _ = s .. s .. s .. s end",
     "instruction budget"},
    {"print of 1 MiB lines", "local s = string.rep(string.rep('p', 1024), 1024) while true do print(s) end",
     "instruction budget"},
    {"print in a loop", "while true do print('spam') end", "instruction budget"},
};

// The same through the game's host functions (draw text, a new missing file each call).
inline constexpr RunawayScript kRunawayHostScripts[] = {
    {"marco_draw_text of 1 MiB",
     "local s = string.rep(string.rep('t', 1024), 1024) while true do marco_draw_text(10, 10, s, 12, 0) end",
     "instruction budget"},
    {"marco_draw_text of 60,000 bytes",
     "local s = string.rep('t', 60000) while true do marco_draw_text(10, 10, s, 12, 0) end", "instruction budget"},
    {"marco_show_message_text of 50,000 bytes",
     "local s = string.rep('m', 50000) while true do marco_show_message_text('t', s, 0, 10, 10) end",
     "instruction budget"},
    {"marco_draw_icon of a new missing file each call",
     "local i = 0 while true do i = i + 1 marco_draw_icon(0, 0, 'system\\\\none' .. i .. '.mda', 'MainCommand0') end",
     "instruction budget"},
};

}  // namespace veldra_test
