#!/usr/bin/env bash
# no_display.sh BIN: main and update where there is no display (SDL falls back to a driver nobody
# sees) and main finds no game files. Neither waits for a box nobody can see: each ends within
# seconds with its box's text on stderr and a non-zero status, and main's error.txt says why
# instead of "Game Exit OK".
set -u
bin=$1
source "$(dirname "$0")/game_dir.sh"
fail=0
report() {
  echo "$1"
  fail=1
}
run() {  # run PROGRAM: bounded, its stderr kept
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u VELDRA_PLATFORM -u VELDRA_FRAME_LIMIT \
    SDL_AUDIODRIVER=dummy VELDRA_GAME_DIR="$game_dir" timeout -s KILL 20 "$bin/$1" > "$game_dir/$1.out" 2>&1
}
run main
code=$?
[ "$code" -ne 0 ] && [ "$code" -ne 137 ] || report "main ended with $code, expected a failure of its own"
grep -q '^\[message box\] Unable to launch ' "$game_dir/main.out" || report "main's box text is not on stderr"
log=$(tr -d '\r' < "$game_dir/error.txt" 2>/dev/null)
grep -q '^Game Exit OK' <<< "$log" && report "error.txt says Game Exit OK"
grep -q '^Unable to launch ' <<< "$log" || report "error.txt does not say which file was missing"
grep -Eq '^(Game Start Failed|Game Exit Failed)' <<< "$log" || report "error.txt does not say the start failed"
run update
code=$?
[ "$code" -ne 0 ] && [ "$code" -ne 137 ] || report "update ended with $code, expected a failure of its own"
grep -q '^\[message box\] .*No display' "$game_dir/update.out" || report "update's box text is not on stderr"
if [ "$fail" -ne 0 ]; then
  for f in main.out update.out error.txt; do echo "--- $f"; tail -n 20 "$game_dir/$f"; done
  exit 1
fi
echo "main and update ended at once without a display, each saying why"
