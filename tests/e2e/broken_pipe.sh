#!/usr/bin/env bash
# broken_pipe.sh MAIN: main started on its own (no updater, no hand-over pipe) with its stderr a
# pipe whose reader is gone and the debugger output on, so that its writes there fail: it is not
# ended by SIGPIPE but runs its road to its own end (the main menu, closed by the player: 0 and
# "Game Exit OK").
set -u
main=$1
source "$(dirname "$0")/game_dir.sh"
source "$(dirname "$0")/headless_main.sh"

# A FIFO opened for reading and for writing, then the reading end closed: descriptor 8 is a pipe
# that nobody reads.
mkfifo "$game_dir/pipe"
exec 7<>"$game_dir/pipe" 8>"$game_dir/pipe"
exec 7<&-
printf 'AFTER task enter 2\n1000 WM_CLOSE\n' > "$game_dir/close.script"
run_headless VELDRA_DEBUG_OUT=1 VELDRA_FIRST_TASK=2 VELDRA_EVENT_SCRIPT="$game_dir/close.script" \
  timeout 60 "$main" 2>&8
code=$?
exec 8>&-
fail=0
[ "$code" -eq 0 ] || { echo "main ended with $code, expected 0 (141: SIGPIPE ended it)"; fail=1; }
log=$(tr -d '\r' < "$game_dir/error.txt" 2>/dev/null)
grep -qx 'Game Exit OK' <<< "$log" || { echo "error.txt does not say Game Exit OK"; fail=1; }
if [ "$fail" -ne 0 ]; then
  tail -n 20 "$game_dir/error.txt"
  exit 1
fi
echo "main wrote into a pipe nobody reads and ended by its own road with 0"
