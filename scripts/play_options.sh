# The options of scripts/play, sourced by it: play_options reads the command line, refuses a line
# it cannot play (the usage line and exit 2), prints the usage for --help (exit 0), and chooses
# the road, its server script and event script, and where it plays. Nothing is built, started or
# written here.

# The roads: the title, and one per server script of tools/testserver/scripts (--NAME plays
# NAME.txt). One run plays one road.
play_roads="--title --shop --macro --guild --battle --battle-small --battle-kinds --chat --maps --bank-stall --market --char --mail --trade --trade-ask --stall --items"
play_usage="usage: scripts/play [${play_roads// /|}] [--patch] [--headless] [--full-screen] [--no-build]"

# play_refuse WHY...: each reason on a line of its own, then the usage line; exit 2.
play_refuse() {
  local why
  for why in "$@"; do echo "play: $why" >&2; done
  echo "$play_usage" >&2
  exit 2
}

play_help() {
  echo "$play_usage"
  cat <<'EOF'
Plays the sample game, the updater first: the sample road (Hero in Demo Town), or the road an
option names. --patch applies the sample patch first; --headless plays on the headless backend;
--full-screen (only without a display, on the sample road) chooses full screen on the map;
--no-build skips the packages and the build. docs/running.md describes every road.
EOF
}

# The test server's own bound: it stops this many seconds after it started or after its last
# traffic.
play_server_seconds=600

# Sets title, headless, build, patch, full_screen, server_script, road, events, backend (display,
# xvfb, headless or dummy), where, why and step_seconds (the test server's --step-seconds, 0 for
# the script's own bounds).
play_options() {
  title=0
  headless=0
  build=1
  patch=0
  full_screen=0
  server_script=demo.txt
  local a chosen=
  for a in "$@"; do
    case $a in
      --help | -h)
        play_help
        exit 0
        ;;
    esac
  done
  for a in "$@"; do
    case $a in
      --headless) headless=1 ;;
      --patch) patch=1 ;;
      --no-build) build=0 ;;
      --full-screen) full_screen=1 ;;
      *)
        [[ " $play_roads " == *" $a "* ]] || play_refuse "unknown option $a"
        [ -z "$chosen" ] || [ "$chosen" = "$a" ] || play_refuse "$chosen and $a are two roads; a run plays one"
        chosen=$a
        if [ "$a" = --title ]; then title=1; else server_script=${a#--}.txt; fi
        ;;
    esac
  done
  road="the sample road"
  events=demo.events
  [ "$title" = 1 ] && road="the --title road" && events=title.events
  if [ "$server_script" != demo.txt ]; then
    road="the --${server_script%.txt} road"
    events=${server_script%.txt}.events
  fi
  [ "$server_script" = battle-small.txt ] && events=battle.events
  local have_display=0
  { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && have_display=1
  if [ "$headless" = 1 ]; then
    backend=headless
  elif [ "${SDL_VIDEODRIVER:-}" = dummy ]; then
    backend=dummy
  elif [ "$have_display" = 1 ]; then
    backend=display
  elif [ "$road" = "the sample road" ]; then
    backend=xvfb
  else
    backend=headless
  fi
  # A driven road's deadline is set against the script's bounds on its steps; a person at a display
  # takes a person's time, so each step waits as long as the server runs.
  step_seconds=0
  [ "$backend" = display ] && step_seconds=$play_server_seconds
  why=
  case $backend in
    headless)
      where="on the headless backend (no window), driven by tools/play/$events"
      [ "$headless" = 1 ] || why=": no display, and only the sample road is driven under Xvfb"
      ;;
    xvfb) where="under Xvfb (no display), driven by xdotool" ;;
    display) where="in its windows on the display, where the player plays it" ;;
    dummy) where="on SDL's dummy driver (SDL_VIDEODRIVER=dummy), where nobody sees the launcher: it ends at once" ;;
  esac
  if [ "$full_screen" = 1 ] && [ "$backend" != xvfb ]; then
    local reasons=("--full-screen drives only the sample road under Xvfb (without a display); $road plays $where")
    [ "$backend" = display ] && reasons+=("with a display, choose full screen in the game's settings window (Alt+S)")
    play_refuse "${reasons[@]}"
  fi
  return 0
}
