#!/usr/bin/env bash
# play_deadline.sh BIN: scripts/play --no-build --shop without a display (the headless backend)
# against the demo's server script, which never opens a shop. The road waits at the bag until its
# event script's deadline closes the client, whose system menu then quits: the command must not
# call that the player's quit. It ends 3, saying the deadline stopped the road and the step it
# waited for (the bag, once the road is in the game), and leaves nothing running.
set -u
bin=$1
source "$(dirname "$0")/game_dir.sh"
source "$(dirname "$0")/headless_main.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)
fail=0
report() {
  echo "$1"
  fail=1
}
source "$(dirname "$0")/play_watch.sh"
out=$game_dir

# The client's idle time runs faster than the wall, so the deadline comes in seconds.
play_start VELDRA_HEADLESS_SPEED="$e2e_speed" VELDRA_PLAY_SERVER_SCRIPT="$repo/tools/testserver/scripts/demo.txt" -- --shop
server=
for _ in $(seq 100); do
  server=$(cat "$out/play.pid" 2>/dev/null)
  [ -n "$server" ] && break
  sleep 0.1
done
play_wait
code=$play_code

[ "$code" -eq 3 ] || report "scripts/play exited $code, expected 3"
last=$(tail -n 1 "$out/stdout.txt")
want_last='^the road stalled: the event script.s deadline \(90000 ms\) closed the client \(the road waited for "[^"]+"\); the road reached task [0-9]+ '
grep -qE "$want_last" <<< "$last" || report "scripts/play's last line \"$last\" does not match \"$want_last\""
grep -q '^event script deadline 90000 ms$' "$play_log" || report "main did not say its deadline came"
# In the game the road waits for the shop's bag; a road slowed before the game names its own step.
if grep -q '^task enter 100 ' "$play_log"; then
  grep -qF '(the road waited for "window open bag")' <<< "$last" || report "the step is not the bag's"
fi
grep -q '^the player quit' "$out/stdout.txt" && report "scripts/play called it the player's quit"
play_check_gone "the test server" "$server"
play_check_session
if [ "$fail" -ne 0 ]; then
  echo "--- scripts/play ($code)"; tail -n 20 "$out/stdout.txt"
  echo "--- debugger output"; grep -v '^input key=0 scan=0 event=24[15] ' "$play_log" | tail -n 30
  exit 1
fi
echo "scripts/play --shop against the demo's server: exited $code saying \"$last\", left nothing running"
