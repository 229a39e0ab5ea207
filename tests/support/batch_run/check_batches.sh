#!/usr/bin/env bash
# check_batches.sh CMAKE CTEST BATCHES RUNNER FAULTY: a program whose cases exit, crash, hang, fail
# and skip (faulty_cases.cpp), registered by the batches' script (BATCHES) as every test program
# is, and run under CTest. Each batch a case ended early fails and names that case and every case
# that never ran; a hang is stopped within the test's own time-out, its process gone; a failure
# fails its batch even when the process ends with 0; a batch of skipped cases shows as skipped; a
# batch with some names them and passes. The same holds for a filter of patterns.
set -u
cmake=$1
ctest=$2
batches=$3
runner=$4
faulty=$5
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
reports=0
report() {
  echo "$1"
  fail=1
  reports=$((reports + 1))
}

timeout_s=6
# Hangs mostly waits; of Skips only one case is said to.
"$cmake" "-DBIN=$faulty" "-DOUT=$dir/batches.cmake" "-DDIR=$dir" -DLABEL=unit -DFILTER= "-DALONE=Alone.*" -DPROPS= \
  "-DWAITS=Hangs.*:Skips.First" -DBUSY_SLOTS=2 -DBATCH=16 "-DRUNNER=$runner" "-DTIMEOUT=$timeout_s" -P "$batches" \
  || { echo "the batches' script failed"; exit 1; }
echo 'include("batches.cmake")' > "$dir/CTestTestfile.cmake"

# Every test carries the skip status and a time-out, 20 s over the runner's, so that a bare
# `ctest -R` is bounded even should the runner hang; a test takes one CTest slot only if every case
# of it mostly waits.
"$ctest" --test-dir "$dir" --show-only=json-v1 > "$dir/tests.json" || report "ctest --show-only failed"
python3 - "$dir/tests.json" "$timeout_s" <<'EOF' || report "a test lacks its time-out, skip status or slots"
import json, sys
tests = json.load(open(sys.argv[1]))["tests"]
names = sorted(t["name"] for t in tests)
want = ["Alone.Quits", "Crashes", "Exits", "Fails", "FailsQuietly", "Hangs", "Passes", "Skips", "SomeSkip"]
if names != want:
    sys.exit(f"tests {names}, expected {want}")
for t in tests:
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    if float(props.get("TIMEOUT", 0)) != float(sys.argv[2]) + 20 or str(props.get("SKIP_RETURN_CODE")) != "77":
        sys.exit(f"{t['name']}: {props}")
    if props.get("PROCESSORS", 1) != (1 if t["name"] == "Hangs" else 2):
        sys.exit(f"{t['name']}: PROCESSORS {props.get('PROCESSORS', 1)}")
EOF

# run NAME: runs that one test; its log is $dir/NAME.log
run() {
  VELDRA_FAULTY_PID="$dir/hang.pid" "$ctest" --test-dir "$dir" -R "^$1\$" -V > "$dir/$1.log" 2>&1
}
# holds NAME [LINE...]: the log of NAME holds every LINE; a LINE starting with ! must not be there.
holds() {
  local name=$1 line
  shift
  for line in "$@"; do
    if [ "${line:0:1}" = "!" ]; then
      grep -Fq -- "${line:1}" "$dir/$name.log" && report "$name: the output holds \"${line:1}\""
    else
      grep -Fq -- "$line" "$dir/$name.log" || report "$name: no \"$line\" in the output"
    fi
  done
}
# expect NAME STATUS [LINE...]: the test ended with STATUS (Passed, Failed, Skipped) and its
# output holds every LINE (as holds).
expect() {
  local name=$1 status=$2 before=$reports
  shift 2
  grep -Eq "Test +#[0-9]+: $name \.+ *(\*\*\*)?$status " "$dir/$name.log" ||
    report "$name: not $status: $(grep -E 'Test +#' "$dir/$name.log")"
  holds "$name" "$@"
  if [ "$reports" != "$before" ]; then
    echo "--- $name"
    cat "$dir/$name.log"
  fi
}

run Exits
expect Exits Failed "batch_run: ended during: Exits.Quits" "batch_run: not run: Exits.After" \
  "batch_run: not run: Exits.Last" "!not run: Exits.Before" "exited with status 0"
run Crashes
expect Crashes Failed "batch_run: ended during: Crashes.Aborts" "batch_run: not run: Crashes.After" \
  "was ended by signal 6" "!not run: Crashes.Before"
run Alone.Quits
expect Alone.Quits Failed "batch_run: ended during: Alone.Quits"

started=$SECONDS
run Hangs
expect Hangs Failed "was still running after" "batch_run: ended during: Hangs.Sleeps" \
  "batch_run: not run: Hangs.After" "!not run: Hangs.Before"
[ $((SECONDS - started)) -le $((timeout_s + 5)) ] || report "the hang held its test for $((SECONDS - started)) s"
if [ -s "$dir/hang.pid" ]; then
  kill -0 "$(cat "$dir/hang.pid")" 2> /dev/null && report "the hanging process $(cat "$dir/hang.pid") is still there"
else
  report "the hanging case never started"
fi

run Skips
expect Skips Skipped "batch_run: skipped: Skips.First" "batch_run: skipped: Skips.Second" "every case skipped"
run SomeSkip
expect SomeSkip Passed "batch_run: skipped: SomeSkip.Skipped" "!skipped: SomeSkip.Runs"
run Fails
expect Fails Failed "exited with status 1" "batch_run: failed: Fails.Fails" "!failed: Fails.After" "!no result" \
  "!not run"
run FailsQuietly
expect FailsQuietly Failed "batch_run: failed: FailsQuietly.Fails" "exited with status 0" "!failed: FailsQuietly.After"
run Passes
expect Passes Passed "!batch_run:"

# A filter of patterns, as a further pass of a program's suites gives the runner
# (veldra_batch_test): the program's own plan names the cases that never ran.
before=$reports
"$runner" "$timeout_s" "$faulty" '--gtest_filter=Exits.*:SomeSkip.*' > "$dir/Patterns.log" 2>&1
rc=$?
[ "$rc" = 1 ] || report "Patterns: status $rc"
holds Patterns "batch_run: ended during: Exits.Quits" "batch_run: not run: Exits.After" \
  "batch_run: not run: SomeSkip.Runs" "batch_run: not run: SomeSkip.Skipped" "!not run: Exits.Before"
[ "$reports" = "$before" ] || { echo "--- Patterns"; cat "$dir/Patterns.log"; }

if [ "$fail" -ne 0 ]; then
  echo "batches: FAILED"
  exit 1
fi
echo "batches: early exits, crashes and hangs named, skips shown"
