# The processes of scripts/play, sourced by it: each program a run starts is written to the run's
# record in its output folder (play.run: "NAME PID START" a line, START the boot's id and the
# process's start time, which with the id name one process whatever ids were reused since). A
# later run on the same folder reads it: while the run's own scripts/play still runs it refuses to
# start (that run's files stay as they are), and what a killed run left running is stopped before
# anything else happens (its main would hold the game folder's program busy).

source "$(dirname "${BASH_SOURCE[0]}")/proc.sh"

# start_of PID: the boot's id and the process's start time (clock ticks since the boot; the 20th
# field after the name); nothing for a process that is gone.
start_of() {
  local fields boot=
  proc_fields "$1" || return 1
  read -ra fields <<< "$proc_fields"
  { read -r boot < /proc/sys/kernel/random/boot_id; } 2>/dev/null
  [ -n "${fields[19]:-}" ] && echo "$boot/${fields[19]}"
}

# run_record NAME PID: one more program of this run; one already gone is not written.
run_record() {
  local start
  [ -n "$2" ] || return 0
  start=$(start_of "$2") || return 0
  echo "$1 $2 $start" >> "$run_file"
}

# same_process PID START: the id still names the process that was recorded.
same_process() {
  alive "$1" && [ "$(start_of "$1")" = "$2" ]
}

# stop_pid PID [TENTHS]: SIGTERM, then SIGKILL when it still runs TENTHS tenths of a second later
# (default 30); one already gone is no error.
stop_pid() {
  local _
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq "${2:-30}"); do
    alive "$1" || return 0
    nap 0.1
  done
  kill -9 "$1" 2>/dev/null
  return 0
}

# stop_tree PID: one of the command's subshells and what it runs at that moment (xdotool, import,
# sleep), each by its id. Held while its children are read, it cannot start another.
stop_tree() {
  local children child
  [ -n "$1" ] || return 0
  kill -STOP "$1" 2>/dev/null || return 0
  children=$(cat /proc/"$1"/task/*/children 2>/dev/null || true)
  kill "$1" 2>/dev/null || true
  kill -CONT "$1" 2>/dev/null || true
  for child in $children; do stop_tree "$child"; done
  # Only this script's own subshells can be waited for; their children are gone with the signal.
  wait "$1" 2>/dev/null || true
}

# What each record's name stands for, in what is said.
run_name() {
  case $1 in
    play) echo "scripts/play" ;;
    driver) echo "the xdotool driver" ;;
    client) echo "the client's watcher" ;;
    restarted) echo "the update that replaceself started" ;;
    server) echo "the test server" ;;
    *) echo "$1" ;;
  esac
}

# run_take_folder: reads an earlier run's record in the output folder (under a lock, so two runs
# started together cannot both take it). Its scripts/play still running: refused, exit 1, with its
# programs' ids, nothing of it touched. Else each of its programs that still runs is stopped (the
# driver and the client's watcher first, so that neither starts anything more; main given eight
# seconds to end by its own road), saying so; then this run's record begins with the command
# itself.
run_take_folder() {
  local lock="$out/play.lock" name pid start live=() which
  exec 9>> "$lock"
  flock 9
  if [ -s "$run_file" ]; then
    while read -r name pid start; do
      same_process "$pid" "$start" && live+=("$name $pid")
    done < "$run_file"
    if [ "${#live[@]}" -gt 0 ] && [ "${live[0]%% *}" = play ]; then
      exec 9>&-
      echo "play: refused: another run plays into $out (scripts/play pid ${live[0]#play }), and its files stay as they are" >&2
      for which in "${live[@]:1}"; do
        echo "play:   $(run_name "${which%% *}"): pid ${which#* }" >&2
      done
      echo "play: end that run first (kill ${live[0]#play }), or give this one another folder (VELDRA_PLAY_OUT)" >&2
      exit 1
    fi
    for name in driver client update restarted main nginx server Xvfb; do
      for which in "${live[@]}"; do
        [ "${which%% *}" = "$name" ] || continue
        pid=${which#* }
        echo "play: an earlier run into $out was killed and left $(run_name "$name") (pid $pid) running; stopping it"
        case $name in
          driver | client) stop_tree "$pid" ;;
          main) stop_pid "$pid" 80 ;;
          *) stop_pid "$pid" ;;
        esac
      done
    done
  fi
  : > "$run_file"
  run_record play $$
  exec 9>&-
}
