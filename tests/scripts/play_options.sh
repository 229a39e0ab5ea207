#!/usr/bin/env bash
# play_options.sh REPO: scripts/play's command lines, without building or playing anything.
# A line it cannot play (two roads, an unknown option, --full-screen where it drives nothing) ends
# at once with exit 2, the reason and the usage line, and writes nothing; --help prints the usage
# and ends 0; a line it can play chooses the road's server script, event script and backend.
# Refused and help lines go through the command itself (with --no-build and programs that do not
# exist, so that a line it wrongly took could not build or play); the lines it plays go through
# its option reader.
set -u
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
report() {
  echo "FAIL: $1"
  fail=1
}

# KIND|VARIABLES|OPTIONS|WANT: refuse (WANT: the reason's text), help, or play (WANT: backend,
# server script, event script, title, patch, full screen, the server's step seconds).
cases=(
  "refuse||--title --chat|--title and --chat are two roads"
  "refuse||--chat --shop|--chat and --shop are two roads"
  "refuse||--patch --market --headless --mail|--market and --mail are two roads"
  "refuse||--bogus|unknown option --bogus"
  "refuse|DISPLAY=:99|--full-screen|--full-screen drives only the sample road under Xvfb"
  "refuse||--full-screen --headless|--full-screen drives only the sample road under Xvfb"
  "refuse||--full-screen --title|--full-screen drives only the sample road under Xvfb"
  "help||--help|"
  "help||--title --chat -h|"
  "play|||xvfb demo.txt demo.events 0 0 0 0"
  "play||--full-screen --patch|xvfb demo.txt demo.events 0 1 1 0"
  "play||--title|headless demo.txt title.events 1 0 0 0"
  "play||--title --patch|headless demo.txt title.events 1 1 0 0"
  "play||--patch --chat|headless chat.txt chat.events 0 1 0 0"
  "play||--chat --chat|headless chat.txt chat.events 0 0 0 0"
  "play||--battle-small|headless battle-small.txt battle.events 0 0 0 0"
  "play|WAYLAND_DISPLAY=wayland-0|--mail --patch|display mail.txt mail.events 0 1 0 600"
  "play|DISPLAY=:99|--headless --trade-ask|headless trade-ask.txt trade-ask.events 0 0 0 0"
  "play|SDL_VIDEODRIVER=dummy|--stall|dummy stall.txt stall.events 0 0 0 0"
)

n=0
for c in "${cases[@]}"; do
  IFS='|' read -r kind vars options want <<< "$c"
  n=$((n + 1))
  read -r -a vars <<< "$vars"
  read -r -a options <<< "$options"
  line="[${vars[*]}] ${options[*]}"
  clean=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${vars[@]}")
  if [ "$kind" = play ]; then
    got=$("${clean[@]}" bash -c 'source "$1"; shift; play_options "$@"
      echo "$backend $server_script $events $title $patch $full_screen $step_seconds"' _ "$repo/scripts/play_options.sh" "${options[@]}" 2>&1)
    [ "$got" = "$want" ] || report "$line chose \"$got\", expected \"$want\""
    continue
  fi
  out="$work/out-$n"
  "${clean[@]}" VELDRA_PLAY_OUT="$out" VELDRA_PLAY_BIN="$work/no-bin" \
    bash "$repo/scripts/play" --no-build "${options[@]}" > "$work/stdout" 2> "$work/stderr" < /dev/null
  code=$?
  [ -e "$out" ] && report "$line wrote into its output folder"
  if [ "$kind" = help ]; then
    [ "$code" = 0 ] || report "$line ended $code, expected 0"
    head -n 1 "$work/stdout" | grep -q '^usage: scripts/play ' || report "$line printed no usage line"
    [ -s "$work/stderr" ] && report "$line wrote to stderr: $(cat "$work/stderr")"
    continue
  fi
  [ "$code" = 2 ] || report "$line ended $code, expected 2"
  grep -qF "play: $want" "$work/stderr" || report "$line did not say \"$want\": $(cat "$work/stderr")"
  tail -n 1 "$work/stderr" | grep -q '^usage: scripts/play ' || report "$line did not end with the usage line"
  [ -s "$work/stdout" ] && report "$line wrote to stdout: $(cat "$work/stdout")"
done

# The usage line offers one road: the title among the others, not beside them.
usage=$(bash "$repo/scripts/play" --help | head -n 1)
grep -qE '\[--title\|[^]]*\|--chat\|' <<< "$usage" || report "the usage line offers --title beside the other roads: $usage"

[ "$fail" = 0 ] && echo "scripts/play: each command line refused, helped or chosen as expected"
exit "$fail"
