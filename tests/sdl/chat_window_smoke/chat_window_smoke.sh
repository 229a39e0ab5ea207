#!/usr/bin/env bash
# chat_window_smoke.sh BIN: sdl_chat_window_smoke under an Xvfb screen of 1280 x 1024 that this
# script starts and stops by its process id. Once the program has presented its two-colour canvas
# to the chat window at (900, 0), one pixel of each half is read back from the X server.
set -u
bin=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/veldra-chatwin.XXXXXX")
xvfb_pid=
prog_pid=
cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
# No leak report here: what the X and D-Bus libraries keep at exit shows with stacks that the
# suppressions cannot match (their frames have no frame pointers). The window code's own memory is
# checked by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
env -u VELDRA_PLATFORM -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$bin" "$work/game" > "$work/out.txt" 2>&1 &
prog_pid=$!
for _ in $(seq 200); do
  grep -q '^presented' "$work/out.txt" && break
  kill -0 "$prog_pid" 2>/dev/null || break
  sleep 0.1
done
fail=0
if grep -q '^presented' "$work/out.txt"; then
  # The X server's own pixels at two points of the window (no window manager: no frame).
  pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1; }
  top=$(pixel 910 10)
  bottom=$(pixel 1100 500)
  [ "$top" = "#14C828" ] || { echo "top half reads '$top', expected #14C828"; fail=1; }
  [ "$bottom" = "#C81E5A" ] || { echo "bottom half reads '$bottom', expected #C81E5A"; fail=1; }
else
  echo "the program never presented"
  fail=1
fi
wait "$prog_pid"
code=$?
prog_pid=
[ "$code" -eq 0 ] || { echo "sdl_chat_window_smoke ended with $code"; fail=1; }
cat "$work/out.txt"
exit $fail
