#!/usr/bin/env bash
# play_sdl_ends.sh MODE BIN: scripts/play --no-build under its own Xvfb, ended other than by the
# player's quit; no program of the road may be left running a few seconds later.
#   stall:   xdotool does nothing (a stand-in first on PATH), so the launcher never leaves its first
#            pages; with VELDRA_PLAY_WAIT=3 the command says the road stalled and exits non-zero.
#   display: the X server ends while the game screen runs; main ends within seconds saying the
#            display went away (in error.txt too), and so does the command, non-zero.
#   signal:  SIGTERM to the command while the game screen runs; main ends by its normal road (the
#            shutdown's lines in error.txt), the servers and Xvfb stop.
set -u
mode=$1
bin=$2
source "$(dirname "$0")/game_dir.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)
out=$game_dir
fail=0
report() {
  echo "$1"
  fail=1
}
path=$PATH
if [ "$mode" = stall ]; then
  mkdir -p "$out/fakebin"
  printf '#!/bin/sh\nexit 0\n' > "$out/fakebin/xdotool"
  chmod +x "$out/fakebin/xdotool"
  path=$out/fakebin:$PATH
fi
# --foreground: a signal to the command reaches the command alone, not every program of its group.
env -u VELDRA_PLATFORM -u VELDRA_FIRST_TASK -u VELDRA_FRAME_LIMIT -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  PATH="$path" SDL_AUDIODRIVER=dummy VELDRA_PLAY_BIN="$bin" VELDRA_PLAY_OUT="$out" VELDRA_PLAY_WAIT=3 \
  timeout --foreground 25 bash "$repo/scripts/play" --no-build > "$out/stdout.txt" 2>&1 &
play=$!
log=$out/play.log
main_pid() { sed -n 's/^update: client started, .* pid \([0-9]*\)$/\1/p' "$log" 2>/dev/null; }
# The ids of everything the road started, read while it runs.
pids=()
if [ "$mode" = stall ]; then
  for _ in $(seq 200); do
    [ -s "$out/play.update.pid" ] && break
    sleep 0.1
  done
  pids=("$(cat "$out/play.update.pid" 2>/dev/null)")
else
  for _ in $(seq 200); do
    grep -q '^task enter 100 ' "$log" 2>/dev/null && break
    sleep 0.1
  done
  grep -q '^task enter 100 ' "$log" 2>/dev/null || report "the road did not reach the game screen"
  pids=("$(main_pid)" "$(cat "$out/play.pid" 2>/dev/null)" "$(cat "$out/play.xvfb.pid" 2>/dev/null)"
        "$(cat "$out/web/nginx.pid" 2>/dev/null)")
  case $mode in
    display) kill "$(cat "$out/play.xvfb.pid")" ;;
    signal) kill -TERM "$play" ;;
  esac
fi
wait "$play"
code=$?
sleep 3
[ "$code" -ne 0 ] || report "scripts/play exited 0"
[ "$code" -ne 124 ] || report "scripts/play did not end by itself"
grep -q '^the player quit' "$out/stdout.txt" && report "scripts/play said the player quit"
case $mode in
  stall)
    grep -q '^the road stalled (no line ' "$out/stdout.txt" || report "scripts/play did not say the road stalled"
    pids+=("$(cat "$out/play.pid" 2>/dev/null)" "$(cat "$out/play.xvfb.pid" 2>/dev/null)")
    ;;
  display)
    grep -q '^the X display went away' "$log" || report "main did not say the display went away"
    grep -q '^the X display went away' <(tr -d '\r' < "$out/game/error.txt") \
      || report "error.txt does not say the display went away"
    grep -q '^the display went away' "$out/stdout.txt" || report "scripts/play did not say the display went away"
    ;;
  signal)
    grep -q '^Game Exit Failed (status 143)' <(tr -d '\r' < "$out/game/error.txt") \
      || report "main did not end by its normal road with status 143"
    grep -q '^SYSTEM module free OKay' <(tr -d '\r' < "$out/game/error.txt") || report "main's shutdown lines are missing"
    ;;
esac
for pid in "${pids[@]}"; do
  [ -n "$pid" ] || continue
  if kill -0 "$pid" 2>/dev/null && [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)" != Z ]; then
    report "process $pid ($(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null)) still runs"
    kill -9 "$pid" 2>/dev/null
  fi
done
if [ "$fail" -ne 0 ]; then
  echo "--- scripts/play ($code)"; tail -n 20 "$out/stdout.txt"
  echo "--- debugger output"; grep -v '^input key=0 scan=0 event=24[15] ' "$log" | tail -n 30
  exit 1
fi
echo "scripts/play ended by $mode: said so, exited $code, left nothing running"
