# Shared by the tests of scripts/play without a display (source game_dir.sh and headless_main.sh
# first; set bin and repo): the command runs in a session of its own, so that everything it
# started can be found afterwards, and its waits are bounded by the road's progress (the debugger
# output, the command's and the server's lines) rather than by the wall: a loaded machine makes the
# road slower, not the test fail.
#   play_start [VAR=value ...] -- [OPTION ...]
#                           scripts/play --no-build into $game_dir without a display; sets play_pid
#   play_wait_line PATTERN  waits for a debugger line (grep -E); 1 once the command ended first or
#                           the road made no progress for VELDRA_E2E_STALL seconds (default 45)
#   play_wait               waits for the command's end and sets play_code; a road without progress
#                           is reported and the command stopped by its id
#   play_check_gone NAME PID  reports a program of the road still running and kills it by its id
#   play_check_session [PID]  the same for every process left in the command's session (or in the
#                           session of an earlier command PID)
play_pid=
play_code=
play_log=$game_dir/play.log

play_start() {
  local vars=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    vars+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  # setsid does not fork here (a background job of a shell without job control leads no group):
  # the id is the command's own, and the session's.
  env -u VELDRA_PLATFORM -u VELDRA_FIRST_TASK -u VELDRA_FRAME_LIMIT -u DISPLAY -u WAYLAND_DISPLAY \
    -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy VELDRA_PLAY_BIN="$bin" VELDRA_PLAY_OUT="$game_dir" "${vars[@]}" \
    setsid bash "$repo/scripts/play" --no-build "$@" > "$game_dir/stdout.txt" 2>&1 &
  play_pid=$!
}

# The bytes the road has written so far.
play_progress() {
  cat "$play_log" "$game_dir/stdout.txt" "$game_dir/play.transcript" "$game_dir/play.server.log" 2>/dev/null | wc -c
}

# play_watch CONDITION: polls until the command evaluates true (0), the command ended (1) or the
# road stood still too long (2).
play_watch() {
  local last=-1 now still=0 tenths=0
  while :; do
    eval "$1" && return 0
    alive "$play_pid" || return 1
    # The progress once a second: it costs two processes.
    if [ $((tenths % 10)) = 0 ]; then
      now=$(play_progress)
      if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; last=$now; fi
      [ "$still" -ge "${VELDRA_E2E_STALL:-45}" ] && return 2
    fi
    tenths=$((tenths + 1))
    nap 0.1
  done
}

play_wait_line() {
  play_watch "grep -qE '$1' '$play_log' 2>/dev/null"
}

play_wait() {
  local _ watched
  play_watch false
  watched=$?
  if [ "$watched" = 2 ]; then
    report "the road made no progress for ${VELDRA_E2E_STALL:-45} s; scripts/play stopped"
    kill "$play_pid" 2>/dev/null
    # Its own clean-up is bounded (main gets 8 s); then it goes at once.
    for _ in $(seq 300); do alive "$play_pid" || break; nap 0.1; done
    kill -9 "$play_pid" 2>/dev/null
  fi
  wait "$play_pid"
  play_code=$?
}

play_check_gone() {
  [ -n "$2" ] || return 0
  if alive "$2"; then
    report "$1 ($2: $(tr '\0' ' ' < "/proc/$2/cmdline" 2>/dev/null)) still runs"
    kill -9 "$2" 2>/dev/null
  fi
}

# A process that was sent its signal as the command ended gets two seconds to go.
play_check_session() {
  local _ stat pid left state session leader=${1:-$play_pid}
  for _ in $(seq 20); do
    left=
    for stat in /proc/[0-9]*/stat; do
      pid=${stat#/proc/}
      pid=${pid%/stat}
      # The fields after the name: state, parent, group, session.
      proc_fields "$pid" || continue
      read -r state _ _ session _ <<< "$proc_fields"
      [ "$session" = "$leader" ] && [ "$state" != Z ] && left="$left $pid"
    done
    [ -z "$left" ] && return 0
    nap 0.1
  done
  for pid in $left; do play_check_gone "a process of scripts/play's session" "$pid"; done
}
