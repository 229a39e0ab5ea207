#!/usr/bin/env bash
# late_display.sh BIN: sdl_fullscreen_smoke started while the X display it names does not yet take
# connections (a display that refuses one for a moment, as a loaded X server may). The program asks
# again rather than settle for SDL's off-screen driver: its log says at which attempt the display
# opened, and its window is on that screen (its full-screen picture's red corner, then a click
# taken).
set -u
bin=$1
xvfb_late=1
source "$(dirname "$0")/../xvfb_screen.sh"
# A display number nobody holds: the program starts on it, and 1 s later an X server takes it. One
# taken in between by another test's server is given up for the next.
started=
for _ in 1 2 3 4 5; do
  n=$((300 + (RANDOM % 600)))
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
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
if wait_line "full screen"; then
  grep -q "^SDL video: the display :$n opened at attempt [0-9]*$" "$work/out.txt" ||
    { echo "the log does not say at which attempt the display opened"; fail=1; }
  # The picture's red corner on the X screen: the window is where a person sees it.
  seen=
  for _ in $(seq 50); do
    shot
    p=$(pixel 2 34)
    # Bright red (the 16-bit colour's widening may differ in the low bits).
    [ -n "$p" ] && [ $((16#${p:1:2})) -gt 192 ] && [ $((16#${p:3:2})) -lt 64 ] && [ $((16#${p:5:2})) -lt 64 ] &&
      { seen=1; break; }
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
# A window nobody sees takes no click: the program is stopped rather than waited for.
[ "$fail" -eq 0 ] || finish sdl_fullscreen_smoke
wait_line windowed || { echo "the program never went back to a window"; fail=1; }
finish sdl_fullscreen_smoke
