# Process checks for the scripts that poll their programs, sourced by scripts/play and the
# end-to-end tests. They read /proc with the shell's own builtins: a loop asks them ten times a
# second, and a pipeline of sed and cut there cost three processes each time, which on a loaded
# machine took more processor than the game it watched.

# proc_fields PID: the fields of /proc/PID/stat after the program's name (state first) into
# $proc_fields; fails for a process that is gone. The name may hold spaces and ") ", so the fields
# start after the last ") ".
proc_fields() {
  local line=
  [ -n "$1" ] || return 1
  if ! { read -r line < "/proc/$1/stat"; } 2>/dev/null || [ -z "$line" ]; then
    # Read again by a program of its own before the process counts as gone: on a loaded machine a
    # road once took its running test server for gone (the cause was not found), and a wrong
    # "gone" stalls the road.
    [ -e "/proc/$1/stat" ] || return 1
    line=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$line" ] || return 1
  fi
  proc_fields=${line##*) }
}

# alive PID: the process exists and is not a zombie.
alive() {
  proc_fields "$1" && [ "${proc_fields%% *}" != Z ]
}

# nap SECONDS: a pause without a process of its own. Starting a program costs a loaded machine
# tens of milliseconds of processor, so a loop that polled ten times a second with sleep(1) took
# more than the programs it watched. read's time-out on a FIFO that nothing writes pauses as well;
# the FIFO is opened for that one read, so no program the script starts inherits it. The caller
# names it in $nap_fifo, in a folder it removes or with a clean-up of its own, and it is made at
# the first nap; without one, or where the read ends early, sleep(1) makes the pause.
nap() {
  if [ -n "${nap_fifo:-}" ] && { [ -p "$nap_fifo" ] || mkfifo -m 600 "$nap_fifo" 2>/dev/null; }; then
    local code=0
    { read -rt "$1" <> "$nap_fifo"; } 2>/dev/null || code=$?
    [ "$code" -le 128 ] || return 0
  fi
  sleep "$1"
}
