# Shared by scripts/test and scripts/fuzz: run the fuzz targets of a tree side by side.
#   veldra_fuzz_targets <tree> <seconds> <runs> <keep> <log dir> [name ...]
# Each target first replays its seed corpus (fuzz/corpus/<name>/, and the seeds that
# <tree>/bin/seeds_<name> writes, when the target has such a program), then fuzzes for at most
# <seconds> or <runs> inputs (-1: no limit on the count) in a scratch folder; with <keep>=1 the
# inputs it found are merged back into the corpus folder. Both bounds count from the end of the
# replay, which for the slow whole-screen targets can take longer than the bound itself. As
# many targets run at once as veldra_jobs says. Any one input running longer than
# VELDRA_FUZZ_TIMEOUT seconds (15 unless set) fails its target: the slowest inputs the targets are
# meant to take (a whole game screen's frames, in the sanitizer tree, on a loaded machine) stay
# within a few seconds, so a hang or a runaway script stands out. Prints one line a target with
# its runs and its coverage after the seeds and at the end; returns non-zero if any target failed.
VELDRA_FUZZ_TIMEOUT=${VELDRA_FUZZ_TIMEOUT:-15}
export VELDRA_FUZZ_TIMEOUT
source "$(dirname "${BASH_SOURCE[0]}")/proc.sh"
veldra_fuzz_one() {
  local bin=$1 seconds=$2 runs=$3 keep=$4 logs=$5 n corpus work seeds stop log rc pid watcher nap_fifo
  n=$(basename "$bin")
  corpus="fuzz/corpus/$n"
  log="$logs/$n.log"
  : >"$log"
  work=$(mktemp -d)
  stop=$(mktemp -d)
  # The watcher's pauses (nap), in a folder that goes with the target.
  nap_fifo=$stop/nap
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  # Generated seeds are replayed from their own folder: libFuzzer writes its finds only into the
  # first, so --keep merges no seed into the corpus unless fuzzing grew it.
  seeds=$(mktemp -d)
  if [ -x "$(dirname "$bin")/seeds_$n" ] && ! "$(dirname "$bin")/seeds_$n" "$seeds" >>"$log" 2>&1; then
    echo "--- $n FAILED: its seed maker (log $log)"
    rm -rf "$work" "$stop" "$seeds"
    return 1
  fi
  # libFuzzer counts its runs from the first seed: the replay's (one per seed, and an empty
  # input) come on top of <runs>.
  [ "$runs" -ge 0 ] && runs=$((runs + $(find "$work" "$seeds" -type f | wc -l) + 1))
  # Crash artefacts go to the log folder, not the working folder. The total time is only a cap
  # for a replay that never ends; the fuzzing time is kept by the stop file below.
  "$bin" -runs="$runs" -max_total_time=$((seconds + 600)) -timeout="$VELDRA_FUZZ_TIMEOUT" -rss_limit_mb=2048 \
    -stop_file="$stop/stop" -print_final_stats=1 -artifact_prefix="$logs/$n-" "$work" "$seeds" >>"$log" 2>&1 &
  pid=$!
  # After the replay (libFuzzer's INITED line), <seconds> of fuzzing, then the stop file; libFuzzer
  # then ends as it does at its own bounds (final statistics, exit handlers).
  (
    while kill -0 "$pid" 2>/dev/null && ! grep -q 'INITED' "$log"; do nap 0.2; done
    end=$((SECONDS + seconds))
    while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $end ]; do nap 0.2; done
    echo stop >"$stop/stop"  # libFuzzer stops on a stop file that is not empty
  ) &
  watcher=$!
  wait "$pid"
  rc=$?
  wait "$watcher"
  rm -rf "$stop" "$seeds"
  # Coverage after the seeds (the INITED line) and at the end: a target whose end equals its
  # start found nothing new in its run. The targets of whole screens also tell how many inputs
  # were too short to run a frame. (Read before a merge adds its own lines to the log.)
  local execs start end growth="" frames
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  start=$(grep -m 1 'INITED' "$log" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*$')
  end=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$')
  if [ -n "$start" ] && [ -n "$end" ]; then
    growth=" (+$((end - start)))"
    [ "$end" -le "$start" ] && growth=" (no growth)"
  fi
  frames=$(grep -o '^frames: .*' "$log" | tail -n 1)
  if [ $rc -eq 0 ] && [ "$keep" = 1 ]; then
    mkdir -p "$corpus"
    "$bin" -merge=1 -rss_limit_mb=2048 "$corpus" "$work" >>"$log" 2>&1 || rc=$?
  fi
  rm -rf "$work"
  if [ $rc -ne 0 ]; then
    echo "--- $n FAILED (log $logs/$n.log)"
    tail -n 40 "$log"
    return 1
  fi
  echo "--- $n: ${execs:-?} runs, cov ${start:-?} -> ${end:-?}$growth${frames:+; $frames}"
}

veldra_fuzz_targets() {
  local tree=$1 seconds=$2 runs=$3 keep=$4 logs=$5
  shift 5
  local bins=() n
  if [ $# -gt 0 ]; then
    for n in "$@"; do bins+=("$tree/bin/$n"); done
  else
    for n in "$tree"/bin/fuzz_*; do [ -x "$n" ] && bins+=("$n"); done
  fi
  mkdir -p "$logs"
  # The targets may change their working folder as they set up: give them the folder by its full path.
  logs=$(cd "$logs" && pwd)
  export -f veldra_fuzz_one nap
  printf '%s\n' "${bins[@]}" |
    xargs -P "$(veldra_jobs)" -I{} bash -c 'veldra_fuzz_one "$@"' _ {} "$seconds" "$runs" "$keep" "$logs"
}
