#!/usr/bin/env bash
# check_layers.sh <check_layers> : the layer check on scratch trees. An include that points up, or
# between the codecs, or from the updater into the game, fails with its file and line, however the
# compiler would reach it (a relative path, angle brackets, any file kind, a macro, a continued
# line, a link, a forced include); so do a top folder with code outside the order, a library
# linked or a source compiled against the order, however CMake is told so. Includes and libraries
# that point down pass.
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# tree <name> <file> <include line>...: a scratch tree of one file.
tree() {
  local dir="$work/$1" file=$2
  shift 2
  mkdir -p "$dir/$(dirname "$file")"
  printf '%s\n' "$@" > "$dir/$file"
  echo "$dir"
}

# add <tree> <file> <line>...: one more file in a scratch tree.
add() {
  local dir="$work/$1" file=$2
  shift 2
  mkdir -p "$dir/$(dirname "$file")"
  printf '%s\n' "$@" > "$dir/$file"
  echo "$dir"
}

expect() {  # expect <ok|fail> <tree> [text the report must hold]
  local want=$1 dir=$2 text=${3:-}
  out=$(bash "$check" "$dir" 2>&1); rc=$?
  if [ "$want" = ok ] && [ $rc -ne 0 ]; then echo "FAIL: $dir should pass: $out"; fail=1; fi
  if [ "$want" = fail ] && [ $rc -eq 0 ]; then echo "FAIL: $dir should fail"; fail=1; fi
  if [ -n "$text" ] && ! grep -qF "$text" <<<"$out"; then echo "FAIL: $dir: no \"$text\" in: $out"; fail=1; fi
}

expect fail "$(tree up graphics/bmp/x.cpp '#include "graphics/bmp/x.h"' '#include "engine/system/system.h"')" \
  "graphics/bmp/x.cpp:2: graphics must not include engine/"
expect fail "$(tree core_up core/pak/p.cpp '#include "base/common/utils.h"')" "core/pak/p.cpp:1:"
expect fail "$(tree platform_up platform/common/f.cpp '  #  include "core/log/log.h"')" "platform/common/f.cpp:1:"
expect fail "$(tree codecs audio/w.cpp '#include "jpeg/jcodec.h"')" "audio/w.cpp:1: audio must not include jpeg/"
expect fail "$(tree updater updater/u.cpp '#include "client/game/game_run.h"')" "updater/u.cpp:1:"
expect fail "$(tree updater_base updater/engine/u.cpp '#include "base/state/core_state.h"')" "updater/engine/u.cpp:1:"
expect fail "$(tree updater_engine updater/net/n.cpp '#include "engine/system/system.h"')" "updater/net/n.cpp:1:"
# Inside the game the order is strict: base < world < social < ui < items < client.
expect fail "$(tree world_up world/w.cpp '#include "ui/hud/hud.h"')" "world/w.cpp:1: world must not include ui/"
expect fail "$(tree base_up base/b.cpp '#include "world/scene/scene_chars.h"')" "base/b.cpp:1: base must not include world/"
expect fail "$(tree ui_items ui/u.cpp '#include "items/bag/bag.h"')" "ui/u.cpp:1: ui must not include items/"
expect fail "$(tree feature_app items/i.cpp '#include "client/game/game_main.h"')" "items/i.cpp:1: items must not include client/"
expect fail "$(tree game_on_updater client/x.cpp '#include "updater/u.h"')" "client/x.cpp:1:"
expect ok "$(tree down engine/e.cpp '#include "graphics/x.h"' '#include "core/log/log.h"' '#include "plat/platform.h"')"
expect ok "$(tree game_down client/c.cpp '#include "items/x.h"' '#include "ui/x.h"' '#include "social/x.h"' '#include "world/x.h"' '#include "base/net/payload.h"')"
expect ok "$(tree updater_down updater/net/n.cpp '#include "core/settings/settings.h"' '#include "jpeg/jcodec.h"')"
expect ok "$(tree programs programs/main/m.cpp '#include "client/startup/client_hooks.h"')"
expect ok "$(tree system_header graphics/g.cpp '#include <cstdint>' '#include "graphics/g.h"')"

# Reached as the compiler reaches it: relative, in angle brackets, from an .inc file.
add rel ui/ui_hooks.h '#pragma once' >/dev/null
expect fail "$(add rel base/net/d.cpp '#include "../../ui/ui_hooks.h"')" "base/net/d.cpp:1: base must not include ui/"
expect fail "$(add rel_side base/d.cpp '#include "../ui/ui_hooks.h"')" "base/d.cpp:1: base must not include ui/"
expect fail "$(add angle base/net/d.cpp '#include <ui/ui_hooks.h>')" "base/net/d.cpp:1: base must not include ui/"
expect fail "$(add inc base/net/rows.inc '#include "ui/ui_hooks.h"')" "base/net/rows.inc:1: base must not include ui/"
expect fail "$(add layer_uses_tools engine/e.cpp '#include "tools/mkgame/mkgame.h"')" "engine/e.cpp:1: engine must not include tools/"
# The file's own folder comes first: base/ui/x.h is base's own.
add local base/ui/x.h '#pragma once' >/dev/null
expect ok "$(add local base/b.cpp '#include "ui/x.h"')"
add plat platform/include/plat/bytes.h '#pragma once' >/dev/null
add plat platform/common/log.h '#pragma once' >/dev/null
add plat platform/common/f.cpp '#include "common/log.h"' '#include <plat/bytes.h>' >/dev/null
expect ok "$(add plat core/c.cpp '#include "plat/bytes.h"' '#include <sys/types.h>' '#include "../core/c.h"')"
# Every top folder with code has a place; build trees and the free folders are known.
expect fail "$(add newtop gadgets/g.cpp 'int g() { return 0; }')" "gadgets/: a top folder with code"
expect fail "$(add newtop_cmake gadgets/CMakeLists.txt 'add_library(g STATIC g.c)')" "gadgets/:"
add known build/asan/CMakeCache.txt '' >/dev/null
add known build/asan/gen/x.cpp '#include "client/x.h"' >/dev/null
add known tools/t/t.cpp '#include "client/x.h"' >/dev/null
expect ok "$(add known fuzz/f.cpp '#include "client/x.h"')"
# CMake's libraries against the order, by the folder that defines them.
libs() {  # libs <tree>: every layer's library, each linking what is below it
  add "$1" platform/CMakeLists.txt 'add_library(veldra_platform STATIC x.cpp)' >/dev/null
  add "$1" core/CMakeLists.txt 'veldra_library(veldra_core DEPS veldra_platform)' >/dev/null
  add "$1" jpeg/CMakeLists.txt 'veldra_library(veldra_jpeg DEPS veldra_platform)' >/dev/null
  add "$1" audio/CMakeLists.txt 'veldra_library(veldra_audio DEPS veldra_core veldra_platform)' >/dev/null
  add "$1" engine/CMakeLists.txt 'veldra_library(veldra_engine DEPS veldra_audio veldra_core)' >/dev/null
  add "$1" ui/CMakeLists.txt 'veldra_library(veldra_ui DEPS veldra_engine veldra_core)' >/dev/null
  add "$1" tools/mkgame/CMakeLists.txt 'add_library(veldra_mkgame STATIC m.cpp)' >/dev/null
  add "$1" programs/CMakeLists.txt 'add_library(veldra_client_all INTERFACE)' \
    'target_link_libraries(veldra_client_all INTERFACE veldra_ui)' >/dev/null
  add "$1" updater/CMakeLists.txt '# the updater' 'veldra_library(veldra_updater DEPS veldra_core veldra_jpeg' \
    '  veldra_platform PRIVATE_DEPS PkgConfig::MINIZIP)'
}
expect ok "$(libs deps_down)"
libs deps_updater >/dev/null
expect fail "$(add deps_updater updater/CMakeLists.txt 'veldra_library(veldra_updater DEPS veldra_engine veldra_core)')" \
  "updater/CMakeLists.txt:1: updater must not link veldra_engine (engine/"
libs deps_up >/dev/null
expect fail "$(add deps_up core/CMakeLists.txt 'veldra_library(veldra_core DEPS veldra_platform)' \
  'target_link_libraries(veldra_core' '  PRIVATE veldra_ui)  # the HUD')" "core/CMakeLists.txt:2: core must not link veldra_ui"
libs deps_codecs >/dev/null
expect fail "$(add deps_codecs jpeg/CMakeLists.txt 'veldra_library(veldra_jpeg DEPS veldra_audio)')" "jpeg must not link veldra_audio"
libs deps_tools >/dev/null
expect fail "$(add deps_tools engine/CMakeLists.txt 'veldra_library(veldra_engine DEPS veldra_mkgame veldra_core)')" \
  "engine must not link veldra_mkgame (tools/"

# What the build resolves. A small tree on the project's own CMake helpers, configured once in its
# build/layers and planted one form at a time: each fails with its file and layer, however the
# compiler or CMake reaches the higher layer, and the tree passes with nothing planted.
fixture() {  # fixture <dir>: platform, core, base, ui and the updater, each linking what is below it
  local d=$1 lib deps repo
  repo=$(cd "$(dirname "$check")/.." && pwd)
  mkdir -p "$d"/{cmake,platform/include/plat,platform/common,core,base,ui,updater,programs/main}
  cp "$repo/cmake/veldra.cmake" "$d/cmake/"
  printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(layers LANGUAGES CXX)' 'include(cmake/veldra.cmake)' \
    'foreach(dir platform core base ui updater programs/main)' '  add_subdirectory(${dir})' 'endforeach()' >"$d/CMakeLists.txt"
  printf '%s\n' 'add_library(veldra_platform STATIC common/p.cpp)' \
    'target_include_directories(veldra_platform PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)' >"$d/platform/CMakeLists.txt"
  echo '#pragma once' >"$d/platform/include/plat/p.h"
  echo '#include "plat/p.h"' >"$d/platform/common/p.cpp"
  for lib in core:veldra_platform base:veldra_core ui:"veldra_base veldra_core" updater:veldra_core; do
    deps=${lib#*:}
    lib=${lib%%:*}
    echo "veldra_library(veldra_$lib NO_PCH DEPS $deps)" >"$d/$lib/CMakeLists.txt"
    echo '#pragma once' >"$d/$lib/$lib.h"
    printf '#include "%s/%s.h"\n#include "plat/p.h"\n' "$lib" "$lib" >"$d/$lib/$lib.cpp"
  done
  printf '%s\n' 'add_executable(main main.cpp)' 'target_link_libraries(main PRIVATE veldra_ui veldra_updater)' \
    >"$d/programs/main/CMakeLists.txt"
  printf '%s\n' '#include "ui/ui.h"' '#include "updater/updater.h"' 'int main() { return 0; }' >"$d/programs/main/main.cpp"
}
fixture "$work/pristine"
cp -a "$work/pristine" "$work/built"
expect ok "$work/built"
# Each row: the line the report must hold | the form, planted from the tree's root.
while IFS='|' read -r text plant; do
  find "$work/built" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
  cp -a "$work/pristine/." "$work/built/"
  (cd "$work/built" && eval "$plant")
  expect fail "$work/built" "$text"
done <<'EOF'
base/p.cpp:3: base must not include ui/|printf '%s\n' '// a macro' '#define UI_HEADER "ui/ui.h"' '#include UI_HEADER' >base/p.cpp
base/p.cpp:2: base must not include ui/|printf '%s\n' '// a continued line' '#include \' '  "ui/ui.h"' >base/p.cpp
base/p.cpp:1: base must not include ui/|ln -s ../ui base/look && echo '#include "base/look/ui.h"' >base/p.cpp
base/p.cpp:1: base must not include ui/|ln -s ../ui/ui.h base/look.h && echo '#include "base/look.h"' >base/p.cpp
base/CMakeLists.txt:1: base must not compile ui/ui.cpp (ui/, a higher or separate layer; through base/p.cpp)|ln -s ../ui/ui.cpp base/p.cpp
base/CMakeLists.txt:2: base must not include ui/|echo 'target_compile_options(veldra_base PRIVATE -include ui/ui.h)' >>base/CMakeLists.txt
base/CMakeLists.txt:2: base must not compile ui/ui.cpp|echo 'target_sources(veldra_base PRIVATE ${CMAKE_SOURCE_DIR}/ui/ui.cpp)' >>base/CMakeLists.txt
CMakeLists.txt:7: base must not link veldra_ui (ui/|echo 'target_link_libraries(veldra_base PUBLIC veldra_ui)' >>CMakeLists.txt
updater/CMakeLists.txt:3: updater must not link veldra_base (base/|printf '%s\n' 'set(game veldra_base)' 'target_link_libraries(veldra_updater PRIVATE ${game})' >>updater/CMakeLists.txt
base/CMakeLists.txt:2: base must not link veldra_ui (ui/|printf '%s\n' 'link_libraries(veldra_ui)' 'veldra_library(veldra_base NO_PCH DEPS veldra_core)' >base/CMakeLists.txt
base/m.h:2: base must not include ui/|printf '%s\n' '#define UI_HEADER "ui/ui.h"' '#include UI_HEADER' >base/m.h && echo '#include "base/m.h"' >>ui/ui.cpp
CMakeLists.txt:8: base must not link veldra_ui (ui/|printf '%s\n' 'if(FALSE)' 'target_link_libraries(veldra_base PUBLIC veldra_ui)' 'endif()' >>CMakeLists.txt
check_layers: CMake cannot configure the tree|echo 'add_library(' >>base/CMakeLists.txt
EOF

[ $fail -eq 0 ] && echo "check_layers.sh: all cases held"
exit $fail
