#!/usr/bin/env bash
# play_sdl_road.sh BIN: scripts/play --no-build without a display, so on the SDL backend under its
# own Xvfb screen, where xdotool plays as a person would: quick key taps, typed text and clicks,
# no held keys. The launcher, demo / demo on the account screen, a line and Hero, then on the map
# a click on the ground walks Hero (his walk request reaches the server and the cell the HUD shows
# changes), the keyboard stays on the game's window when the chat window opens beside it, one
# Escape opens the system menu and its quit button ends the game. The command exits
# 0 saying the player quit, leaves its three screenshots, and the test server whose id
# build/play.pid holds is gone.
set -u
bin=$1
source "$(dirname "$0")/game_dir.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)

env -u VELDRA_PLATFORM -u VELDRA_FIRST_TASK -u VELDRA_FRAME_LIMIT -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  SDL_AUDIODRIVER=dummy VELDRA_PLAY_BIN="$bin" VELDRA_PLAY_OUT="$game_dir" \
  timeout 100 bash "$repo/scripts/play" --no-build > "$game_dir/stdout.txt" 2>&1
code=$?
fail=0
report() {
  echo "$1"
  fail=1
}
log=$game_dir/play.log
[ "$code" -eq 0 ] || report "scripts/play ended with $code, expected 0"
grep -q '^the player quit' "$game_dir/stdout.txt" || report "scripts/play did not say the player quit"
grep '^play: ' "$game_dir/stdout.txt" && report "the road did not go as a player's would"
tasks=$(sed -n 's/^task enter \([0-9]*\).*/\1/p' "$log" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')
[ "$tasks" = "0 5 4 7 6 10 100" ] || report "task switches \"$tasks\", expected \"0 5 4 7 6 10 100\""
grep -q '^world RECV 0x30001 arg=1001 len=12$' <(cut -d' ' -f2- "$game_dir/play.transcript" 2>/dev/null) \
  || report "no walk request in the server's transcript"
cells=$(sed -n 's/^hud cell //p' "$log" 2>/dev/null | sort -u | wc -l)
[ "$cells" -ge 2 ] || report "Hero's cell never changed"
[ "$(grep -c '^input key=27 ' "$log" 2>/dev/null)" -eq 1 ] || report "not exactly one Escape reached the game"
grep -q '^window open system menu$' "$log" 2>/dev/null || report "the system menu never opened"
grep -E 'AddressSanitizer|LeakSanitizer|runtime error:' "$log" "$game_dir/stdout.txt" && report "a sanitizer reported a fault"
for shot in launcher account map; do
  [ -s "$game_dir/play-$shot.png" ] || report "no screenshot play-$shot.png"
done
server=$(cat "$game_dir/play.pid" 2>/dev/null)
[ -n "$server" ] || report "no build/play.pid"
if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then
  report "the test server $server still runs"
  kill "$server"
fi
if [ "$fail" -ne 0 ]; then
  echo "--- scripts/play"; tail -n 40 "$game_dir/stdout.txt"
  echo "--- debugger output"; grep -v '^input key=0 scan=0 event=24[15] ' "$log" | tail -n 60
  exit 1
fi
echo "scripts/play walked Hero, opened the system menu with one Escape and quit"
