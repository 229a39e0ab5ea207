# One line a fact from a target of CMake's file API (codemodel v2), tab-separated; "site" is the
# file and line of the call in a folder's CMake file behind the fact (a helper function's own
# lines are followed out to their caller):
#   T name type folder site     a target, its type and the folder that defines it
#   A name path                 a file the target makes
#   S name path site            a source it compiles
#   F name text site            a compile flag group or precompiled header
#   L name text site            a link item (programs only)
def site($g; $i):
  if $i == null then "\t0"
  else $g.nodes[$i] as $n
    | if $n.parent != null and $g.nodes[$n.parent].line != null then site($g; $n.parent)
      else "\($g.files[$n.file])\t\($n.line // 0)" end
  end;

. as $t | .backtraceGraph as $g
| "T\t\(.name)\t\(.type)\t\(.paths.source)\t\(site($g; .backtrace))",
  (.artifacts[]? | "A\t\($t.name)\t\(.path)"),
  (.sources[]? | select(.compileGroupIndex != null) | "S\t\($t.name)\t\(.path)\t\(site($g; .backtrace))"),
  (.compileGroups[]? | (.compileCommandFragments[]? | "F\t\($t.name)\t\(.fragment)\t\(site($g; .backtrace))"),
                       (.precompileHeaders[]? | "F\t\($t.name)\t\(.header)\t\(site($g; .backtrace))")),
  (.link.commandFragments[]? | select(.role == "libraries") | "L\t\($t.name)\t\(.fragment)\t\(site($g; .backtrace))")
