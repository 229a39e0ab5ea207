#!/usr/bin/env bash
# play_sdl_road.sh BIN: scripts/play --no-build without a display, so on the SDL backend under its
# own Xvfb screen, where xdotool plays as a person would: quick key taps, typed text and clicks,
# no held keys. The launcher, demo / demo on the account screen, a line and Hero, then on the map
# one quick click on the ground walks Hero there once, the pointer left where it clicked (one walk
# request reaches the server, the cell the HUD shows changes and ends by the clicked one, and his
# figure is on the screen while he walks), the keyboard stays on the game's window when the chat window opens beside it, one
# Escape opens the system menu and its quit button ends the game. The command exits
# 0 saying the player quit, leaves its six screenshots, and nothing of the road runs afterwards
# (the test server whose id build/play.pid holds, and every process of the command's session).
# play_sdl_road.sh BIN full-screen: the same road with full screen chosen in the settings window
# on the map (scripts/play --full-screen): on the 1280 x 1024 screen the picture fills the width,
# scaled 1.6 times and centred between two black bands of 32 rows, the clicks land where the
# scaled picture shows their points, and the settings window's MENU opens the system menu. The
# full-screen choice stays with its own run: the game folder holds no settings file afterwards, as
# before it. With FOLDER (play_sdl_road.sh BIN full-screen FOLDER) the road plays there, and the
# folder stays for the next test.
# play_sdl_road.sh BIN after-full-screen FOLDER: on the output folder the full-screen road left,
# with a player's own full-screen settings in the game folder, the plain road as above: it plays
# in a window to the player's quit, the earlier run's screenshot of full screen is gone, and the
# player's settings file is back afterwards.
set -u
bin=$1
mode=${2:-windowed}
case $mode in
  full-screen) [ -n "${3:-}" ] && e2e_carry="first $3" ;;
  after-full-screen) e2e_carry="next ${3:?the folder of the full-screen road}" ;;
esac
source "$(dirname "$0")/game_dir.sh"
source "$(dirname "$0")/headless_main.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)
fail=0
report() {
  echo "$1"
  fail=1
}
source "$(dirname "$0")/play_watch.sh"

# play_road MODE: one run of scripts/play into $game_dir and its checks.
play_road() {
  local mode=$1 options=()
  [ "$mode" = full-screen ] && options+=(--full-screen)
  local failed_before=$fail
  play_start -- "${options[@]}"
  play_wait
  code=$play_code
  log=$game_dir/play.log
  [ "$code" -eq 0 ] || report "scripts/play ended with $code, expected 0"
  first=$(head -n 1 "$game_dir/stdout.txt")
  [ "$first" = "play: the sample road plays under Xvfb (no display), driven by xdotool" ] \
    || report "scripts/play's first line \"$first\" does not say it plays under Xvfb"
  last=$(tail -n 1 "$game_dir/stdout.txt")
  grep -q '^the player quit; the road reached task 100 ' <<< "$last" \
    || report "scripts/play's last line \"$last\" does not say the player quit"
  tail -n +2 "$game_dir/stdout.txt" | grep '^play: ' && report "the road did not go as a player's would"
  tasks=$(sed -n 's/^task enter \([0-9]*\).*/\1/p' "$log" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')
  [ "$tasks" = "0 5 4 7 6 10 100" ] || report "task switches \"$tasks\", expected \"0 5 4 7 6 10 100\""
  walks=$(cut -d' ' -f2- "$game_dir/play.transcript" 2>/dev/null | grep -c '^world RECV 0x30001 arg=1001 len=12$')
  [ "$walks" -ge 1 ] || report "no walk request in the server's transcript"
  [ "$walks" -le 3 ] || report "one click sent $walks walk requests"
  cells=$(sed -n 's/^hud cell //p' "$log" 2>/dev/null | sort -u | wc -l)
  [ "$cells" -ge 2 ] || report "Hero's cell never changed"
  # Hero stands at (400, 300) of Demo Town, whose cells are 100 x 150 pixels, with the view at the
  # map's corner: the click at (650, 300) of the window is the map point (650, 300), cell 6, 2.
  cell=$(sed -n 's/^hud cell //p' "$log" 2>/dev/null | tail -n 1)
  read -r cx cy <<< "${cell:-99 99}"
  [ "${cx#-}" -ge 5 ] && [ "$cx" -le 7 ] && [ "$cy" -ge 1 ] && [ "$cy" -le 3 ] \
    || report "Hero stopped at cell \"$cell\", not by the clicked cell 6 2"
  shots="launcher account map walk-1 walk-2 menu"
  # The band of the screen that Hero walks along, in the game's picture.
  band=800x300+0+150
  if [ "$mode" = full-screen ]; then
    shots="$shots full-screen"
    band=1280x480+0+272
    [ "$(grep -c '^window open settings$' "$log" 2>/dev/null)" -eq 2 ] || report "the settings window did not open twice"
    # The picture whole: the corners of the game's picture (the HUD's panels) at the corners of the
    # scaled picture, black bands above and below it.
    # Each point "x y expected", all of a picture read in one pass.
    points=("1 33 314029" "1278 33 314029" "1 990 314029" "1278 990 314029" "640 31 000000" "640 992 000000")
    format=
    for p in "${points[@]}"; do
      read -r x y _ <<< "$p"
      format+="%[hex:u.p{$x,$y}] "
    done
    for shot in full-screen walk-1 menu; do
      read -r -a got <<< "$(convert "$game_dir/play-$shot.png" -depth 8 -format "$format" info: 2>/dev/null)"
      for i in "${!points[@]}"; do
        read -r x y want <<< "${points[$i]}"
        [ "${got[$i]:-}" = "$want" ] && continue
        if [ "$want" = 314029 ]; then
          report "play-$shot.png reads '#${got[$i]:-}' at ($x, $y), the picture's corner (the HUD panel #314029)"
        else
          report "play-$shot.png reads '#${got[$i]:-}' at ($x, $y), outside the picture (black)"
        fi
      done
    done
  else
    [ "$(grep -c '^input key=27 ' "$log" 2>/dev/null)" -eq 1 ] || report "not exactly one Escape reached the game"
  fi
  grep -q '^window open system menu$' "$log" 2>/dev/null || report "the system menu never opened"
  grep -E 'AddressSanitizer|LeakSanitizer|runtime error:' "$log" "$game_dir/stdout.txt" && report "a sanitizer reported a fault"
  for shot in $shots; do
    [ -s "$game_dir/play-$shot.png" ] || report "no screenshot play-$shot.png"
  done
  # Hero's figure in the pictures of his walk: look 0's walking frames (57,80,123 on the screen) or,
  # once he stands, its standing ones (65,113,189), in the band of the game's window he walks along.
  figure() {
    convert "$1" -crop "$band" +repage -fuzz 4% -fill white -opaque 'rgb(57,80,123)' -opaque 'rgb(65,113,189)' \
      -fill black +opaque white -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo 0
  }
  for shot in walk-1 walk-2; do
    px=$(figure "$game_dir/play-$shot.png")
    [ "${px:-0}" -ge 2000 ] || report "Hero's figure is missing from play-$shot.png ($px pixels of it)"
  done
  server=$(cat "$game_dir/play.pid" 2>/dev/null)
  [ -n "$server" ] || report "no build/play.pid"
  play_check_gone "the test server" "$server"
  play_check_session
  if [ "$fail" -ne "$failed_before" ]; then
    # The road's logs and screenshots stay for a look.
    VELDRA_KEEP_TMP=1
    echo "--- scripts/play ($mode)"; tail -n 40 "$game_dir/stdout.txt"
    echo "--- debugger output"; grep -v '^input key=0 scan=0 event=24[15] ' "$log" | tail -n 60
    return 1
  fi
  if [ "$mode" = full-screen ]; then
    echo "scripts/play chose full screen, walked Hero in the whole scaled picture, opened the system menu and quit"
  else
    echo "scripts/play walked Hero, opened the system menu with one Escape and quit"
  fi
}

if [ "$mode" = after-full-screen ]; then
  # The full-screen road's leftover, which this run must clear.
  [ -s "$game_dir/play-full-screen.png" ] || report "the folder holds no screenshot of the full-screen road before"
  # A player's own choice of full screen (the sample's settings, full screen at offset 20): the
  # driven road plays from the sample's settings all the same, and puts the player's back.
  settings=$game_dir/game/veldra.cfg
  "$bin/mkgame" "$game_dir/player" ${VELDRA_SAMPLE_GAME:+--from "$VELDRA_SAMPLE_GAME"} > /dev/null || report "mkgame failed"
  printf '\001' | dd of="$game_dir/player/veldra.cfg" bs=1 seek=20 conv=notrunc status=none
  cp "$game_dir/player/veldra.cfg" "$settings"
  play_road windowed
  [ -e "$game_dir/play-full-screen.png" ] && report "the full-screen run's screenshot outlived the next run"
  cmp -s "$game_dir/player/veldra.cfg" "$settings" || report "the player's settings file was not put back after the run"
else
  play_road "$mode" || exit 1
  # The folder had no settings file before the run, and has none after it.
  if [ "$mode" = full-screen ] && [ -e "$game_dir/game/veldra.cfg" ]; then
    report "the full-screen run left its settings in the game folder"
  fi
fi
if [ "$fail" -ne 0 ]; then
  VELDRA_KEEP_TMP=1
  exit 1
fi
