#!/usr/bin/env bash
# play_sdl_ends.sh MODE BIN: scripts/play --no-build without a display (the sample road under its
# own Xvfb), ended other than by the player's quit, or with one of its programs ended under it by
# its process id. Afterwards none of the road's programs runs (each checked by its id, then every
# process of the command's session), and the exit code and the command's last line say how the
# road ended.
#   stall:   xdotool does nothing (a stand-in first on PATH), so the launcher never leaves its first
#            pages; with VELDRA_PLAY_WAIT=3 the road stalled: 3.
#   update:  update is ended on the launcher's first page (xdotool does nothing, as for a stall, so
#            the launcher stays there): it ended before it started the client, non-zero.
#   display: Xvfb is ended on the game screen; main says the display went away (in error.txt
#            too), and so does the command: 1.
#   main:    main is killed (SIGKILL) on the game screen: no exit line, 1.
#   server:  the test server is ended on the game screen; the client loses its link, and the road,
#            which cannot go on without it, stalls at once saying so: 3.
#   nginx:   the web site is ended on the game screen, where nobody needs it: the road goes on to
#            the player's quit, 0.
#   signal:  SIGTERM to the command on the game screen; main ends by its normal road (the
#            shutdown's lines in error.txt): 143.
#   lost:    the first typed text and the first Return on the game's screens go nowhere (xdotool's
#            stand-in drops them, as a window without the keyboard would): the road sees the game
#            read its nudge and not them, takes each again, saying so, and plays to the quit: 0.
#   killed FOLDER: the road held on the game screen in FOLDER. A second command into the same
#            folder while the first runs is refused at once (1), naming the first's ids and leaving
#            its files; then SIGKILL to the first command. Its programs stay running, and the
#            folder (with their ids in killed.ids) stays for killed-next.
#   killed-next FOLDER: the plain road into the folder that killed left stops what the killed run
#            left running (main, the test server, nginx, Xvfb, the driver), saying so, and plays to
#            the quit: 0.
#   deadline: the --shop road (on the headless backend) against the demo's server script, which
#            never opens a shop: the road waits at the bag until its event script's deadline
#            closes the client, whose system menu then quits; not the player's quit but a stall,
#            3, naming the step it waited for (the bag's, once the road is in the game).
set -u
mode=$1
bin=$2
case $mode in
  killed) e2e_carry="first ${3:?the folder to leave for killed-next}" ;;
  killed-next) e2e_carry="next ${3:?the folder that killed left}" ;;
esac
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

# The mode's table: the line it acts on, the expected exit code and the expected last line.
at=held
case $mode in
  stall) at='^update: page 0$' want_code=3 want_last='^the road stalled \(the launcher.s window did not take the keyboard ' ;;
  update) at='^update: page 0$' want_code=nonzero want_last='^update ended with [0-9]+ before it started the client' ;;
  display) want_code=1 want_last='^the display went away; ' ;;
  main) want_code=1 want_last='^the client crashed or was killed \(no exit line\); ' ;;
  server) want_code=3 want_last='^the road stalled \(the test server ended\)' ;;
  nginx) want_code=0 want_last='^the player quit; the road reached task 100 ' ;;
  signal) want_code=143 want_last='^play: terminated; stopping the programs it started$' ;;
  killed) ;;
  killed-next) at='' want_code=0 want_last='^the player quit; the road reached task 100 ' ;;
  lost) at='' want_code=0 want_last='^the player quit; the road reached task 100 ' ;;
  deadline)
    at=''
    want_code=3
    want_last='^the road stalled: the event script.s deadline \(90000 ms\) closed the client \(the road waited for "[^"]+"\); the road reached task [0-9]+ '
    ;;
  *) echo "unknown mode $mode"; exit 2 ;;
esac

vars=()
options=()
if [ "$mode" = stall ] || [ "$mode" = update ]; then
  mkdir -p "$out/fakebin"
  printf '#!/bin/sh\nexit 0\n' > "$out/fakebin/xdotool"
  chmod +x "$out/fakebin/xdotool"
  vars=(PATH="$out/fakebin:$PATH")
  [ "$mode" = stall ] && vars+=(VELDRA_PLAY_WAIT=3)
fi
if [ "$mode" = lost ]; then
  mkdir -p "$out/fakebin"
  cat > "$out/fakebin/xdotool" <<EOF
#!/bin/sh
# The first of each goes nowhere.
case "\$*" in
  "type --delay 80 demo") [ -e "$out/lost-type" ] || { : > "$out/lost-type"; exit 0; } ;;
  "key Return") [ -e "$out/lost-return" ] || { : > "$out/lost-return"; exit 0; } ;;
esac
exec $(command -v xdotool) "\$@"
EOF
  chmod +x "$out/fakebin/xdotool"
  vars=(PATH="$out/fakebin:$PATH")
fi
if [ "$mode" = deadline ]; then
  # The client's idle time runs much faster than the wall (the road only waits for its deadline
  # once in the game), so the deadline comes in seconds.
  vars=(VELDRA_HEADLESS_SPEED=40 VELDRA_PLAY_SERVER_SCRIPT="$repo/tools/testserver/scripts/demo.txt")
  options=(--shop)
fi
if [ "$at" = held ]; then
  : > "$out/hold"
  vars+=(VELDRA_PLAY_HOLD="$out/hold")
fi
main_pid() { sed -n 's/^update: client started, .* pid \([0-9]*\)$/\1/p' "$play_log" 2>/dev/null; }
if [ "$mode" = killed-next ]; then
  # The ids of the killed run's programs and of its command ($first), read while it ran.
  source "$out/killed.ids" || exit 1
else
  play_start "${vars[@]}" -- "${options[@]}"
  if [ "$at" = held ]; then
    play_watch "grep -q '^the road holds on the map while ' '$out/stdout.txt'" || report "the road was not held on the map"
  elif [ -n "$at" ]; then
    play_wait_line "$at" || report "the road did not reach \"$at\""
  fi
  # The ids of the road's programs, read while it runs.
  update=$(cat "$out/play.update.pid" 2>/dev/null)
  main=$(main_pid)
  server=$(cat "$out/play.pid" 2>/dev/null)
  xvfb=$(cat "$out/play.xvfb.pid" 2>/dev/null)
  nginx=$(cat "$out/web/nginx.pid" 2>/dev/null)
fi
# Each program the mode ends must be known, or the test would pass without ending it.
case $mode in
  update) [ -n "$update" ] || report "no id of update" ;;
  display) [ -n "$xvfb" ] || report "no id of Xvfb" ;;
  main) [ -n "$main" ] || report "no id of main" ;;
  server) [ -n "$server" ] || report "no id of the test server" ;;
  nginx) [ -n "$nginx" ] || report "no id of nginx" ;;
  killed) [ -n "$main" ] && [ -n "$server" ] && [ -n "$xvfb" ] && [ -n "$nginx" ] || report "an id of the road's programs is missing" ;;
esac
case $mode in
  update) kill "$update" ;;
  display) kill "$xvfb" ;;
  main) kill -9 "$main" ;;
  server) kill "$server" ;;
  nginx) kill "$nginx"; rm -f "$out/hold" ;;
  signal) kill -TERM "$play_pid" ;;
  killed)
    # A second command into the folder while the first plays: refused, naming the first's ids.
    first=$play_pid
    before=$(md5sum "$play_log" "$out/play-map.png" 2>/dev/null)
    env -u DISPLAY -u WAYLAND_DISPLAY VELDRA_PLAY_BIN="$bin" VELDRA_PLAY_OUT="$out" \
      bash "$repo/scripts/play" --no-build > "$out/second.txt" 2>&1
    second=$?
    [ "$second" -eq 1 ] || report "a second scripts/play into the folder exited $second, expected 1"
    grep -q "^play: refused: another run plays into $out (scripts/play pid $first)" "$out/second.txt" \
      || report "the second scripts/play did not name the first's id $first"
    for id in "$main" "$server" "$xvfb" "$nginx"; do
      grep -q "pid $id\$" "$out/second.txt" || report "the second scripts/play did not name the first's program $id"
    done
    [ "$(md5sum "$play_log" "$out/play-map.png" 2>/dev/null)" = "$before" ] && [ -n "$before" ] \
      || report "the second scripts/play changed the first's log or screenshot"
    grep -q '^mkgame' "$out/second.txt" && report "the second scripts/play went on to write the game folder"
    cp "$out/stdout.txt" "$out/first.txt"
    kill -9 "$first"
    wait "$first" 2>/dev/null
    # The hold stays: the killed road's driver cannot end the game before the next run comes.
    printf 'update=%q main=%q server=%q xvfb=%q nginx=%q first=%q\n' \
      "$update" "$main" "$server" "$xvfb" "$nginx" "$first" > "$out/killed.ids"
    if [ "$fail" -eq 0 ]; then
      echo "scripts/play held on the map: a second run refused, then the first killed with SIGKILL"
      exit 0
    fi
    # No next test comes: what the killed run left running goes here.
    for id in "$update" "$main" "$server" "$xvfb" "$nginx"; do play_check_gone "the killed run's program" "$id"; done
    play_check_session "$first"
    echo "--- scripts/play (killed)"; tail -n 20 "$out/stdout.txt"
    echo "--- the second scripts/play"; cat "$out/second.txt"
    exit 1
    ;;
  killed-next) play_start -- ;;
esac
play_wait
code=$play_code

case $want_code in
  nonzero) [ "$code" -ne 0 ] || report "scripts/play exited 0" ;;
  *) [ "$code" -eq "$want_code" ] || report "scripts/play exited $code, expected $want_code" ;;
esac
last=$(tail -n 1 "$out/stdout.txt")
grep -qE "$want_last" <<< "$last" || report "scripts/play's last line \"$last\" does not match \"$want_last\""
case $mode in
  stall) [ -s "$out/play-stall.png" ] || report "no screenshot of the stall (play-stall.png)" ;;
  lost)
    for what in "xdotool type --delay 80 demo" "key Return"; do
      grep -qF "road: the game did not take \"$what\"; again" "$out/stdout.txt" || report "the road did not take \"$what\" again"
    done
    [ -e "$out/lost-type" ] && [ -e "$out/lost-return" ] || report "the stand-in dropped nothing"
    # What the game read: demo, Tab, demo and one Return on the account screen, no more.
    typed=$(sed -n '/^task enter 5 /,/^task enter 4 /s/^input .* chars=\([0-9A-F]\+\)$/\1/p' "$play_log" | tr -d '\n')
    [ "$typed" = 64656D6F0964656D6F0D ] || report "the account screen read \"$typed\", not demo, Tab, demo, Return"
    ;;
  display)
    grep -q '^the X display went away' "$play_log" || report "main did not say the display went away"
    grep -q '^the X display went away' <(tr -d '\r' < "$out/game/error.txt") \
      || report "error.txt does not say the display went away"
    ;;
  deadline)
    grep -q '^event script deadline 90000 ms$' "$play_log" || report "main did not say its deadline came"
    # In the game the road waits for the shop's bag; a road slowed before the game names its own step.
    if grep -q '^task enter 100 ' "$play_log"; then
      grep -qF '(the road waited for "window open bag")' <<< "$last" || report "the step is not the bag's"
    fi
    ;;
  killed-next)
    for pair in "main $main" "the test server $server" "Xvfb $xvfb" "nginx $nginx" "the xdotool driver [0-9]+"; do
      grep -qE "^play: an earlier run into $out was killed and left ${pair% *} \(pid ${pair##* }\) running; stopping it$" \
        "$out/stdout.txt" || report "the next scripts/play did not say it stopped the killed run's ${pair% *} (${pair##* })"
    done
    ;;
  signal)
    grep -q '^Game Exit Failed (status 143)' <(tr -d '\r' < "$out/game/error.txt") \
      || report "main did not end by its normal road with status 143"
    grep -q '^SYSTEM module free OKay' <(tr -d '\r' < "$out/game/error.txt") || report "main's shutdown lines are missing"
    ;;
esac
play_check_gone update "$update"
play_check_gone main "$main"
play_check_gone "the test server" "$server"
play_check_gone Xvfb "$xvfb"
play_check_gone nginx "$nginx"
play_check_session
[ "$mode" = killed-next ] && play_check_session "$first"
if [ "$fail" -ne 0 ]; then
  # The road's logs and screenshots stay for a look.
  VELDRA_KEEP_TMP=1
  echo "--- scripts/play ($code)"; tail -n 20 "$out/stdout.txt"
  echo "--- debugger output"; grep -v '^input key=0 scan=0 event=24[15] ' "$play_log" | tail -n 30
  exit 1
fi
echo "scripts/play with $mode: exited $code saying \"$last\", left nothing running"
