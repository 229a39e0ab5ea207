#!/usr/bin/env bash
# late_display.sh BIN: sdl_fullscreen_smoke started while the X display it names does not yet take
# connections (a display that refuses one for a moment, as a loaded X server may). The program asks
# again rather than settle for SDL's off-screen driver: its log says at which attempt the display
# opened, and its window is on that screen (its full-screen picture's red corner, then a click
# taken).
set -u
bin=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/veldra-late.XXXXXX")
xvfb_pid=
prog_pid=
cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export VELDRA_SMOKE_DONE="$work/done"
fail=0
# A display number nobody holds: the program starts on it, and 1 s later an X server takes it. One
# taken in between by another test's server is given up for the next.
started=
for try in 1 2 3 4 5; do
  n=$((300 + (RANDOM % 600)))
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  : > "$work/out.txt"
  env -u VELDRA_PLATFORM -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=":$n" "$bin" > "$work/out.txt" 2>&1 &
  prog_pid=$!
  sleep 1
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  # The server takes its display or ends at once (the number was taken).
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb_pid" 2>/dev/null && { started=1; break; }
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$started" ] && break
  kill "$prog_pid" 2>/dev/null
  wait "$prog_pid" 2>/dev/null
  prog_pid=
  xvfb_pid=
done
[ -n "$started" ] || { echo "no free display number was found for the late X server"; exit 1; }
export DISPLAY=":$n"
# wait_line TEXT: until the program's output has a line starting with TEXT or it ended (a cap of
# 60 s for a program that hangs, within the test's time, so that the output is shown).
wait_line() {
  for _ in $(seq 600); do
    grep -q "^$1" "$work/out.txt" && return 0
    kill -0 "$prog_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "^$1" "$work/out.txt"
}
if wait_line "full screen"; then
  grep -q "^SDL video: the display :$n opened at attempt [0-9]*$" "$work/out.txt" ||
    { echo "the log does not say at which attempt the display opened"; fail=1; }
  # The picture's red corner on the X screen: the window is where a person sees it.
  seen=
  for _ in $(seq 50); do
    import -window root -depth 8 -crop 1x1+2+34 "rgb:$work/corner.rgb" 2>/dev/null
    [ "$(od -An -tx1 -N 3 "$work/corner.rgb" 2>/dev/null | tr -d ' \n')" = ff0000 ] && { seen=1; break; }
    kill -0 "$prog_pid" 2>/dev/null || break
    sleep 0.2
  done
  if [ -n "$seen" ]; then
    xdotool mousemove 160 832 click 1
    wait_line "click" || { echo "the click on the X screen did not reach the program"; fail=1; }
  else
    echo "the program's picture is not on the X screen"
    fail=1
  fi
else
  echo "the program never went full screen"
  fail=1
fi
if [ "$fail" -ne 0 ]; then
  # A window nobody sees takes no click: the program is stopped rather than waited for.
  cat "$work/out.txt"
  exit 1
fi
wait_line windowed || { echo "the program never went back to a window"; fail=1; }
touch "$VELDRA_SMOKE_DONE"
for _ in $(seq 300); do
  kill -0 "$prog_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$prog_pid" 2>/dev/null && { echo "sdl_fullscreen_smoke did not end; stopped"; kill -KILL "$prog_pid"; }
wait "$prog_pid"
code=$?
prog_pid=
[ "$code" -eq 0 ] || { echo "sdl_fullscreen_smoke ended with $code"; fail=1; }
[ "$fail" -eq 0 ] || cat "$work/out.txt"
[ "$fail" -eq 0 ] && echo "the program waited for its late display and showed its window there"
exit "$fail"
