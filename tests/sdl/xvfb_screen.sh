# Sourced by the SDL smoke wrappers: a temporary folder $work and a 1280 x 1024 Xvfb screen (no
# window manager) on a display that Xvfb picks itself, as DISPLAY; at exit the program whose id
# the wrapper put in prog_pid and the Xvfb are stopped by their ids and the folder goes.
# pixel X Y reads one pixel of the screen as #RRGGBB; a failed check sets fail=1, and finish ends
# the wrapper.
work=$(mktemp -d "${TMPDIR:-/tmp}/veldra-xvfb.XXXXXX")
xvfb_pid=
prog_pid=
xvfb_cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap xvfb_cleanup EXIT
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
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1; }
# wait_line TEXT: until the program's output has a line starting with TEXT (20 s at most) or it ended.
wait_line() {
  for _ in $(seq 200); do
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
  wait "$prog_pid"
  local code=$?
  prog_pid=
  [ "$code" -eq 0 ] || { echo "$1 ended with $code"; fail=1; }
  cat "$work/out.txt"
  exit "$fail"
}
