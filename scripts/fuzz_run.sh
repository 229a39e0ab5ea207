# Shared by scripts/test and scripts/fuzz: run the fuzz targets of a tree side by side.
#   veldra_fuzz_targets <tree> <seconds> <runs> <keep> <log dir> [name ...]
# Each target first replays its seed corpus (fuzz/corpus/<name>/), then fuzzes for at most
# <seconds> or <runs> inputs (-1: no limit on the count; libFuzzer stops at once on 0) in a
# scratch folder; with <keep>=1 the inputs it found are merged back into the corpus folder. As
# many targets run at once as veldra_jobs says. Prints one line a target; returns non-zero if any
# target failed.
veldra_fuzz_one() {
  local bin=$1 seconds=$2 runs=$3 keep=$4 logs=$5 n corpus work rc
  n=$(basename "$bin")
  corpus="fuzz/corpus/$n"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  # Crash artefacts go to the log folder, not the working folder.
  "$bin" -runs="$runs" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$logs/$n-" "$work" >"$logs/$n.log" 2>&1
  rc=$?
  if [ $rc -eq 0 ] && [ "$keep" = 1 ]; then
    mkdir -p "$corpus"
    "$bin" -merge=1 -rss_limit_mb=2048 "$corpus" "$work" >>"$logs/$n.log" 2>&1 || rc=$?
  fi
  rm -rf "$work"
  if [ $rc -ne 0 ]; then
    echo "--- $n FAILED (log $logs/$n.log)"
    tail -n 40 "$logs/$n.log"
    return 1
  fi
  local execs cov
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$n.log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]*' "$logs/$n.log" | tail -n 1)
  echo "--- $n: ${execs:-?} runs, ${cov:-cov: ?}"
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
  export -f veldra_fuzz_one
  printf '%s\n' "${bins[@]}" |
    xargs -P "$(veldra_jobs)" -I{} bash -c 'veldra_fuzz_one "$@"' _ {} "$seconds" "$runs" "$keep" "$logs"
}
