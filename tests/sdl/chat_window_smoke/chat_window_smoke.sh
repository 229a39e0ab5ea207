#!/usr/bin/env bash
# chat_window_smoke.sh BIN: sdl_chat_window_smoke under an Xvfb screen of 1280 x 1024 that this
# script starts and stops by its process id. Once the program has presented its two-colour canvas
# to the chat window at (900, 0), one pixel of each half is read back from the X server.
set -u
bin=$1
source "$(dirname "$0")/../xvfb_screen.sh"
env -u VELDRA_PLATFORM -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$bin" "$work/game" > "$work/out.txt" 2>&1 &
prog_pid=$!
if wait_line presented; then
  # The X server's own pixels at two points of the window (no window manager: no frame).
  shot
  top=$(pixel 910 10)
  bottom=$(pixel 1100 500)
  [ "$top" = "#14C828" ] || { echo "top half reads '$top', expected #14C828"; fail=1; }
  [ "$bottom" = "#C81E5A" ] || { echo "bottom half reads '$bottom', expected #C81E5A"; fail=1; }
else
  echo "the program never presented"
  fail=1
fi
finish sdl_chat_window_smoke
