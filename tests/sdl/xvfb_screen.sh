# Sourced by the SDL smoke wrappers: a temporary folder $work and a 1280 x 1024 Xvfb screen (no
# window manager) on a display that Xvfb picks itself, as DISPLAY; at exit the program whose id
# the wrapper put in prog_pid, a window manager whose id it put in wm_pid and the Xvfb are stopped
# by their ids and the folder goes.
# shot takes one picture of the screen and pixel X Y reads a pixel of it as #RRGGBB; a failed check
# sets fail=1, and finish ends the wrapper. Every wait is bounded by the program's progress (its
# output, its end) with a cap for a program that hangs, never by a short timer: the program keeps
# its window until finish makes the file VELDRA_SMOKE_DONE names. A wrapper that sets
# xvfb_late=1 before sourcing starts its X server itself (and puts its id in xvfb_pid).
work=$(mktemp -d "${TMPDIR:-/tmp}/veldra-xvfb.XXXXXX")
xvfb_pid=
prog_pid=
wm_pid=
xvfb_cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap xvfb_cleanup EXIT
if [ "${xvfb_late:-0}" != 1 ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=:$(head -n 1 "$work/display")
fi
# No leak report here: what the X and D-Bus libraries keep at exit shows with stacks that the
# suppressions cannot match (their frames have no frame pointers). The window code's own memory is
# checked by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export VELDRA_SMOKE_DONE="$work/done"
screen_width=1280
shot() { rm -f "$work/screen.rgb"; import -window root -depth 8 "rgb:$work/screen.rgb" 2>/dev/null; }
pixel() {
  od -An -tx1 -j $((($2 * screen_width + $1) * 3)) -N 3 "$work/screen.rgb" 2>/dev/null | tr -d ' \n' | tr a-f A-F |
    sed -n 's/^\([0-9A-F]\{6\}\)$/#\1/p'
}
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
# finish NAME: waits for the program, which must end with 0, shows its output and ends the
# wrapper, with 1 when a check failed.
fail=0
finish() {
  touch "$VELDRA_SMOKE_DONE"
  # A program that hangs is stopped after 30 s, and its output shown all the same.
  for _ in $(seq 300); do
    kill -0 "$prog_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$prog_pid" 2>/dev/null && { echo "$1 did not end; stopped"; kill -KILL "$prog_pid"; }
  wait "$prog_pid"
  local code=$?
  prog_pid=
  [ "$code" -eq 0 ] || { echo "$1 ended with $code"; fail=1; }
  cat "$work/out.txt"
  exit "$fail"
}
