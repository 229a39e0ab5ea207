#!/usr/bin/env bash
# main_signal_start.sh MAIN: SIGTERM, SIGINT or SIGHUP (the terminal closed) to main while it
# starts (its log just opened, or the start-up task loading the interface media) ends it by its
# normal road: status 128 + the signal, "Game Exit Failed (status N)" and the shutdown's lines at
# the end of error.txt, and not the last resort that ends a program still running 5 s after the
# signal. Prints the time from the signal to the end of each run.
set -u
main=$1
source "$(dirname "$0")/game_dir.sh"
source "$(dirname "$0")/headless_main.sh"
fail=0
report() {
  echo "$1"
  fail=1
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

for run in "TERM 15 log" "INT 2 log" "TERM 15 task" "INT 2 task" "HUP 1 log"; do
  set -- $run
  name=$1 number=$2 moment=$3
  rm -f "$game_dir/error.txt" "$game_dir/stderr.txt"
  # timeout passes the signal on to main; in the foreground it sends it once, where otherwise it
  # sends it again to its process group, which main, having taken the first, would read as a
  # second signal and end at once.
  ( exec_headless VELDRA_DEBUG_OUT=1 VELDRA_HEADLESS_CLOCK=real timeout --foreground -s KILL 60 "$main" 2> "$game_dir/stderr.txt" ) &
  pid=$!
  for _ in $(seq 2000); do
    case $moment in
      log) [ -s "$game_dir/error.txt" ] && break ;;
      task) grep -q '^task enter 0 ' "$game_dir/stderr.txt" 2>/dev/null && break ;;
    esac
    nap 0.005
  done
  start=$(now_ms)
  kill -"$name" "$pid"
  wait "$pid"
  code=$?
  echo "SIG$name at the $moment: ended $(( $(now_ms) - start )) ms after the signal, status $code"
  [ "$code" -eq $((128 + number)) ] || report "SIG$name at the $moment: status $code, expected $((128 + number))"
  grep -q 'ending now' "$game_dir/stderr.txt" && report "SIG$name at the $moment: the last resort ended it"
  log=$(tr -d '\r' < "$game_dir/error.txt" 2>/dev/null)
  grep -qx "Game Exit Failed (status $((128 + number)))" <<< "$log" \
    || report "SIG$name at the $moment: error.txt has no end line with status $((128 + number))"
  [ "$(tail -n 1 <<< "$log")" = 'SYSTEM module free OKay.' ] \
    || report "SIG$name at the $moment: error.txt does not end with the shutdown's lines"
  if [ "$fail" -ne 0 ]; then
    echo "--- error.txt"; tail -n 12 <<< "$log"
    echo "--- stderr"; tail -n 12 "$game_dir/stderr.txt"
    exit 1
  fi
done
echo "main ended by its normal road on each signal during its start"
