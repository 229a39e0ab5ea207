#!/usr/bin/env bash
# check_layers.sh <check_layers> : the layer check on scratch trees. An include that points up, or
# between the codecs, or from the updater into the game, fails with its file and line, however the
# compiler would reach it (a relative path, angle brackets, any file kind); so do a top folder with
# code outside the order and a CMake file linking a library against the order. Includes and
# libraries that point down pass.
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

[ $fail -eq 0 ] && echo "check_layers.sh: all cases held"
exit $fail
