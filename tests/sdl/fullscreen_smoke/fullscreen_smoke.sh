#!/usr/bin/env bash
# fullscreen_smoke.sh BIN: sdl_fullscreen_smoke on a 1280 x 1024 Xvfb screen without a window
# manager. Full screen, the 800 x 600 picture is scaled 1.6 times to 1280 x 960 and centred between
# black bands of 32 rows: its four corners read at the screen's corners inside the bands, and a
# click at screen (160, 832) lands on the picture's point (100, 500). Back in a window at (100, 80)
# the picture shows 1:1 there, the screen around it black.
set -u
bin=$1
source "$(dirname "$0")/../xvfb_screen.sh"
env -u VELDRA_PLATFORM -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$bin" > "$work/out.txt" 2>&1 &
prog_pid=$!
# A pixel's colour as three levels, one a channel: 0 dark, 1 bright, m between (the renderer's
# widening of the 16-bit colours may differ in the low bits).
level() {
  local v=$((16#$1))
  if [ "$v" -lt 64 ]; then echo 0; elif [ "$v" -gt 192 ]; then echo 1; else echo m; fi
}
colour() {
  local p
  p=$(pixel "$1" "$2")
  [ -n "$p" ] && echo "$(level "${p:1:2}")$(level "${p:3:2}")$(level "${p:5:2}")"
}
# expect NAME X Y COLOUR ...: each point of the screen reads its colour. The X server may show the
# picture a little after the program says it presented it, so the screen is read again while the
# program runs (a cap of 50 reads) until every point holds; the last read's misses are the report.
expect() {
  local name=$1 p got misses
  shift
  local points=("$@")
  for _ in $(seq 50); do
    shot
    misses=()
    for ((p = 0; p + 2 < ${#points[@]}; p += 3)); do
      got=$(colour "${points[p]}" "${points[p + 1]}")
      [ "$got" = "${points[p + 2]}" ] ||
        misses+=("$name: (${points[p]}, ${points[p + 1]}) reads '$got', expected ${points[p + 2]}")
    done
    [ ${#misses[@]} -eq 0 ] && return 0
    kill -0 "$prog_pid" 2>/dev/null || break
    sleep 0.2
  done
  printf '%s\n' "${misses[@]}"
  fail=1
}
red=100 green=010 blue=001 white=111 grey=mmm black=000
if wait_line "full screen"; then
  expect "full screen" 2 34 $red 1277 34 $green 2 989 $blue 1277 989 $white 640 512 $grey \
    640 31 $black 640 992 $black 66 100 $grey 1213 950 $grey
  xdotool mousemove 160 832 click 1
  if wait_line "click"; then
    grep -q '^click 100 500$' "$work/out.txt" || { echo "the click at (160, 832) landed elsewhere"; fail=1; }
  fi
else
  echo "the program never went full screen"
  fail=1
  finish sdl_fullscreen_smoke
fi
if wait_line windowed; then
  expect windowed 102 82 $red 897 82 $green 102 677 $blue 897 677 $white 500 380 $grey \
    98 380 $black 902 380 $black 500 78 $black 500 682 $black
else
  echo "the program never went back to a window"
  fail=1
fi
finish sdl_fullscreen_smoke
