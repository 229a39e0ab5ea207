#!/usr/bin/env bash
# front_end.sh ROAD BIN: main on the headless backend with the real clock against testserver's
# "game" profile, handed three server lines (ids 100101 to 100103) on the server's world port by
# tools/handover, driven by an event script that waits for each screen's "task enter" line. The
# roads of the front end end at the game's entry; the game roads go on into the game.
# Checks the order of the task switches, error.txt, the server's transcript, the debugger output,
# the exit code and, on the ticker's road, the game's frames one after another. Exit 77 (skipped)
# only when the build lacks what the road needs: the "task enter" lines or a real screen in place
# of a placeholder.
set -u
road=$1
bin=$2
main=$bin/main
source "$(dirname "$0")/game_dir.sh"
source "$(dirname "$0")/headless_main.sh"
scripts=$(cd "$(dirname "$0")/../../tools/testserver/scripts" && pwd)

server_pid=
server_code=
# A road's bounds: the server's and main's run time in seconds, the server's idle time, and the
# time after which the road's script closes the window itself. A road bound by its progress sets
# stall_ms empty and puts its own close, counted in frames, into its script.
run_seconds=120
idle_seconds=60
stall_ms=45000
# How many times the client's clock counts its frames' work (VELDRA_HEADLESS_WORK_SPEED): 1 keeps
# its frames as long as at the wall's pace; a road whose length is frames of work counts more.
work_speed=1
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    server_code=$?
    server_pid=
  fi
}
trap 'stop_server; cleanup' EXIT

# The server, bounded in time; its ports file names the world port. The script is a file of
# tools/testserver/scripts or a path.
start_server() {
  local script=$1
  [ -f "$script" ] || script=$scripts/$1
  "$bin/testserver" --script "$script" --profile game --ports-file "$game_dir/ports" \
    --transcript "$game_dir/transcript.txt" --max-seconds "$run_seconds" --idle-seconds "$idle_seconds" \
    --skip-file "$game_dir/skip" > "$game_dir/server.out" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    [ -s "$game_dir/ports" ] && break
    nap 0.05
  done
  world_port=$(awk '$1 == "world" { print $2 }' "$game_dir/ports" 2>/dev/null)
  [ -n "$world_port" ] || { echo "testserver did not listen"; cat "$game_dir/server.out"; exit 1; }
}

# Keys and clicks: press and release apart, as a person would.
key() { printf '%d KEYDOWN %s\n%d KEYUP %s\n' "$1" "$2" $(($1 + 60)) "$2"; }
click() { printf '%d MOVE %d %d\n%d BUTTON down left %d %d\n%d BUTTON up left %d %d\n' \
  "$1" "$2" "$3" $(($1 + 40)) "$2" "$3" $(($1 + 120)) "$2" "$3"; }
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }
# login ACCOUNT PASSWORD: typed into the account screen, Tab between, Enter submits. The screen
# takes a frame's characters and drops its key when one was typed, so each step waits for the
# frame that took the one before (its "input" line): on a loaded machine a stalled frame would
# otherwise take the name, the Tab and the password at once.
login() {
  echo 'AFTER task enter 5'
  printf '2000 TEXT %s\n' "$1"
  echo "AFTER chars=$(hex "$1")"
  key 300 TAB
  echo 'AFTER input key=9 scan'
  printf '300 TEXT %s\n' "$2"
  echo "AFTER chars=$(hex "$2")"
  key 300 RETURN
}
# In the game a close request opens the system menu, whose second button quits.
quit_game() {  # quit_game MS: the close request MS after the last gate, then the menu's quit
  printf '%d WM_CLOSE\nAFTER window open system menu\n' "$1"
  click 300 300 340
}
close_after() {  # close_after TEXT [MS]
  if [ "$1" = 'task enter 100' ]; then
    printf 'AFTER %s\n' "$1"
    quit_game "${2:-2000}"
    return
  fi
  printf 'AFTER %s\n%d WM_CLOSE\n' "$1" "${2:-2000}"
}

if ! grep -qF 'task enter' "$(dirname "$0")/../../client/game/task_table.cpp"; then
  echo "SKIPPED: main writes no \"task enter\" lines yet (task_run_current)"
  exit 77
fi

# The world-message handlers a road needs; a handler still on the pending list skips the road.
pending=$(dirname "$0")/../../base/net/pending_handlers.cpp
need_handlers() {
  for h in "$@"; do
    if grep -qE "[XV]\($h[,)]" "$pending"; then
      echo "SKIPPED: the handler $h is still pending in this build"
      exit 77
    fi
  done
}
road_handlers='login_on_result char_list_on_list char_on_select chat_server_on_address scene_on_map_change scene_on_enter'

# The way into the game as demo: the first line, then the first character.
enter_game() {
  login demo demo
  echo 'AFTER task enter 4'
  click 1500 260 154
  key 2200 RETURN
  echo 'AFTER task enter 6'
  key 2500 RETURN
}
# On the server-lines screen: letters typed where no box is shown, BACK, and the login typed on
# the account screen; the road ends on the server lines.
keys_on_server_lines() {
  echo 'AFTER task enter 4'
  printf '2000 TEXT xyz\n'
  echo "AFTER chars=$(hex xyz)"
  click 1000 670 450   # BACK
  login demo demo
  close_after 'task enter 4'
}
in_game=0

lines=3
first_task=
want_log=
dump_frames=1
# How main ends: the player's close or quit, unless a road says otherwise.
want_code=0
want_end='Game Exit OK'
case $road in
  LoginRoad)
    need_handlers $road_handlers
    start_server login.txt
    {
      login demo demo
      echo 'AFTER task enter 4'
      click 1500 260 154   # the first line's slot
      key 2200 RETURN
      echo 'AFTER task enter 6'
      key 2500 RETURN      # the first character
      close_after 'task enter 100'
    } > "$game_dir/road.script"
    want_tasks='0 5 4 7 6 10 100'
    want_transcript='world RECV 0x20000|world SEND 0x20001 arg=0|world RECV 0x30007|world RECV 0x30008 arg=1001|world SEND 0x30100 arg=0 len=172|world SEND 0x3000c arg=0|chat RECV 0x3001c|chat RECV 0x40246'
    want_stderr='CHECK OK'
    ;;
  QueueRoad)
    need_handlers login_on_result login_on_wait
    start_server queue.txt
    {
      login demo demo
      close_after 'task enter 4'
    } > "$game_dir/road.script"
    want_tasks='0 5 4'
    want_transcript='game: login demo queued|world SEND 0x130005 arg=3 len=4|world SEND 0x130005 arg=0 len=4|game: queue over for demo|world SEND 0x20001 arg=0'
    want_stderr='The server is full, press Enter to change server|CHECK OK'
    ;;
  CreateRoad)
    need_handlers $road_handlers nickname_on_check
    start_server empty.txt
    {
      login demo demo
      echo 'AFTER task enter 4'
      key 1500 RETURN
      echo 'AFTER task enter 6'
      click 2500 100 484   # create
      echo 'AFTER task enter 8'
      click 2500 64 157    # the first race button
      printf '3000 TEXT Newcomer\n'
      click 3500 676 499   # create
      echo 'AFTER task enter 100'   # the server ends the game (empty.txt's quit message)
    } > "$game_dir/road.script"
    want_tasks='0 5 4 7 6 8 10 100'
    want_transcript='world RECV 0x3000e arg=1 len=28|game: created Newcomer id 1|world SEND 0x3000e arg=0|world SEND 0x3000c arg=0'
    want_stderr='CHECK OK'
    ;;
  WrongPassword)
    need_handlers login_on_result
    start_server login.txt
    {
      login demo wrong
      key 4500 RETURN      # the box
      printf '7000 WM_CLOSE\n'
    } > "$game_dir/road.script"
    want_tasks='0 5'
    want_transcript='game: login demo refused|world SEND 0x20001 arg=1 len=0'
    want_stderr=''
    want_error='Invalid account name or password, please enter again'
    ;;
  KeysOnServerLines)
    # Letters typed on the server-lines screen, which has no box, go nowhere: BACK, and the login
    # typed on the account screen sends only the name typed there.
    need_handlers login_on_result
    start_server login.txt
    {
      login demo demo
      keys_on_server_lines
    } > "$game_dir/road.script"
    want_tasks='0 5 4 5 4'
    want_transcript='game: login demo status 0|game: login demo status 0'
    want_stderr=''
    refused_transcript='xyz'
    ;;
  TitleRoad)
    # The title, the menu and the announcements before the server select (VELDRA_FIRST_TASK).
    start_server login.txt
    first_task=1
    {
      echo 'AFTER task enter 2'
      key 2500 RETURN      # the menu's Enter
      echo 'AFTER task enter 3'
      key 2000 RETURN      # on past the announcements
      close_after 'task enter 4'
    } > "$game_dir/road.script"
    want_tasks='0 1 2 3 4'
    want_transcript=''
    want_stderr='headless: window title Veldra Saga II Online( ENGLISH version 1.0.3 - 6137 )'
    want_log='show_title begin|show_title at processing|show_title at processing2|show_title at end|menu begin|menu begin play mp3|menu begin end mp3|menu begin changeeffect|menu end changeeffect|menu begin init record|menu begin loop|menu end loop|menu end'
    ;;
  NoServerLines)
    lines=0
    world_port=7001
    {
      echo 'AFTER task enter 5'
      for t in 2000 3000 4000 5000; do key "$t" RETURN; done
    } > "$game_dir/road.script"
    want_tasks='0 5'
    want_transcript=''
    want_stderr=''
    want_error='Unable to connect to the designated server, please run update.exe'
    # A start that cannot reach a server is a failed one.
    want_code=255
    want_end='Game Exit Failed (status -1)'
    ;;
  EnterAndQuit)
    # In the game: the start requests, the title, and closing the window quits cleanly.
    in_game=1
    need_handlers $road_handlers
    start_server login.txt
    {
      enter_game
      close_after 'task enter 100' 3000
    } > "$game_dir/road.script"
    want_tasks='0 5 4 7 6 10 100'
    want_transcript='world RECV 0x30008 arg=1001|world SEND 0x3000c|world RECV 0x50005|world SEND 0x50005 arg=0 len=60|world RECV 0xe0002|world SEND 0xe0002 arg=7 len=490|world RECV 0x190007|game: online|world RECV 0x19000b arg=0 len=18|game: mac "02-00-00-00-00-01" len=18'
    want_stderr='headless: window title Veldra Saga II Online( ENGLISH version 1.0.3 - 6137 ) [ Line 1: Aldric ID 1001 ]'
    ;;
  SceneTown)
    # In Demo Town with scene.txt: NPCs and players appear, walk, a pet joins, an animation plays,
    # one leaves, then map 2 and back; the map's files and the looks all load.
    in_game=1
    need_handlers $road_handlers scene_on_chars_added scene_on_chars_entered scene_on_positions pet_on_follow
    start_server scene.txt
    {
      enter_game
      close_after 'task enter 100' 12000
    } > "$game_dir/road.script"
    want_tasks='0 5 4 7 6 10 100'
    want_transcript='world RECV 0x30008 arg=1001|world SEND 0x30100|world SEND 0x3000c|world SEND 0x30012 arg=3|world SEND 0x3000a arg=2|world SEND 0x30001 arg=2|world SEND 0x60006 arg=2001|world SEND 0x130008|world SEND 0x3001f arg=1|world SEND 0x30100|world SEND 0x30100'
    want_stderr='headless: window title Veldra Saga II Online( ENGLISH version 1.0.3 - 6137 ) [ Line 1: Hero ID 1001 ]'
    want_titles=3  # the game's entry, map 2 and back
    refused_log='Unable to|is not MDA file|format error|edition error|decode error|map jpg erro|Map File error'
    ;;
  WeatherRoad)
    # Demo Town under middle rain and clouds (weather.txt); 0x30015 turns it to large snow and
    # thunder. The first clap comes 600 to 649 weather updates (80 ms each, 48 s or more) later:
    # its debugger line says whether the sound device plays "EFC\thunder.wav" and how many drops
    # and flakes that frame drew. On it the road presses Alt+L, whose party-leave request tells
    # the server to turn the weather fine; the flakes land and the client ends cleanly.
    in_game=1
    need_handlers $road_handlers
    run_seconds=200
    idle_seconds=200
    # The minute to the clap is some 2000 frames at the game's pace (an update every third
    # frame); under the sanitizers each frame's drops cost more than its period, so frames count
    # their work 4 times and fewer of them reach the clap (still one weather update a frame at
    # most). The road's stall bound is counted in the game's frames, so a slow machine, whose
    # clock runs far ahead of the updates, still reaches the clap: 6000 frames are three times
    # the updates' way at the game's pace and nine times it at one update a frame.
    work_speed=4
    stall_ms=
    start_server weather.txt
    {
      enter_game
      echo 'AFTER task enter 100'
      echo '# the road ends by itself after 6000 frames of the game'
      echo '@6000 WM_CLOSE'
      echo 'AFTER weather thunder'
      printf '500 KEYDOWN LALT\n550 KEYDOWN L\n610 KEYUP L\n660 KEYUP LALT\n'
      quit_game 8000
    } > "$game_dir/road.script"
    want_tasks='0 5 4 7 6 10 100'
    want_transcript='world SEND 0x30100|world RECV 0x19000b|world SEND 0x30015 arg=0 len=4|world RECV 0x30034|world SEND 0x30015 arg=0 len=4'
    want_stderr='weather thunder playing'
    want_falling=1
    refused_log='Unable to|is not MDA file|MDA wrong command|MDA frame number error|load voice|play voice'
    ;;
  WalkAroundTheWall)
    # In Demo Town with walk.txt: the wanderers walk in their patch, Ada is sent round the wall,
    # her pet joins her, the wanderer speaks; then a click on the ground left of Hero sends his
    # walk request, which the server confirms as his position. The game quits once the bubble has
    # gone. Every file loads and the game ends cleanly; walk_check reads the walkers' and the
    # bubble's debugger lines. (The walk itself, step by step, is WalkRoad.AroundTheWall's.) With
    # VELDRA_TEST_DUMP the frames of the walk are kept.
    in_game=1
    need_handlers $road_handlers scene_on_chars_added scene_on_chars_entered scene_on_positions pet_on_follow \
      char_on_speech
    start_server walk.txt
    {
      enter_game
      echo 'AFTER task enter 100'
      click 4000 100 450   # map (100, 450): three cells left of Hero, open ground
      echo 'AFTER bubble gone 2147483649'   # the wanderer's bubble, 8 s after it showed
      quit_game 1000
    } > "$game_dir/road.script"
    want_tasks='0 5 4 7 6 10 100'
    want_transcript='world RECV 0x30008 arg=1001|world SEND 0x30100|world SEND 0x60006 arg=2001|world SEND 0x30001 arg=1|world SEND 0x130001|world RECV 0x30001 arg=1001 len=12|world SEND 0x30001 arg=1 len=12'
    want_stderr='headless: window title Veldra Saga II Online( ENGLISH version 1.0.3 - 6137 ) [ Line 1: Hero ID 1001 ]'
    refused_log='Unable to|is not MDA file|format error|edition error|decode error|map jpg erro|Map File error'
    [ -n "${VELDRA_TEST_DUMP:-}" ] && dump_frames=20
    ;;
  TickerRoad)
    # In the game with an event notice that started long ago and never ends: the ticker scrolls
    # it through its strip, and the game's frames differ there and nowhere else. The road leaves
    # once the frames are dumped, however slowly they came.
    in_game=1
    need_handlers $road_handlers event_on_notice
    start_server ticker.txt
    dump_frames=12
    {
      enter_game
      echo 'AFTER headless: dumps of task100 done'
      quit_game 200
    } > "$game_dir/road.script"
    want_tasks='0 5 4 7 6 10 100'
    want_transcript='world RECV 0x19000b|world SEND 0xf0008 arg=0 len=524'
    want_stderr=''
    ;;
  HudRoad)
    # The game screen with hud.txt: a click on the ground walks, a click on the merchant (120 px
    # away) talks to it, a right click on Ada sets the whisper target, Alt+X then a click on the
    # merchant keeps the trade pick on and a right click ends it, and closing the window opens the
    # system menu, whose quit button leaves. The script starts auto fight only once the merchant
    # was asked, so its restore request follows the clicks; it holds on until the game is gone.
    in_game=1
    need_handlers $road_handlers scene_on_chars_added scene_on_chars_entered char_on_full_details auto_fight_on_bout
    sed -e 's/^send world 0x130010 /expect world 0x40002 within 60000\n&/' -e '$a wait 60000' \
      "$scripts/hud.txt" > "$game_dir/hud.txt"
    start_server "$game_dir/hud.txt"
    {
      enter_game
      echo 'AFTER task enter 100'
      click 2500 150 300   # the ground, 250 px left of Hero: a walk
      click 3000 520 265   # the merchant
      printf '4000 MOVE 600 390\n4040 BUTTON down right 600 390\n4120 BUTTON up right 600 390\n'
      printf '5000 KEYDOWN LALT\n5050 KEYDOWN X\n5110 KEYUP X\n5160 KEYUP LALT\n'
      click 6000 520 265   # the merchant again: not a trade partner, the pick stays
      printf '7000 MOVE 300 450\n7040 BUTTON down right 300 450\n7120 BUTTON up right 300 450\n'
      quit_game 9000
    } > "$game_dir/road.script"
    want_tasks='0 5 4 7 6 10 100'
    want_transcript='world RECV 0x19000b|world RECV 0x30001 arg=1001 len=12|world RECV 0x40002 arg=-2147483647 len=4|world RECV 0xd0001 arg=0 len=0'
    want_stderr=''
    want_server_exit=0
    refused_log='Except code|MDA wrong command'
    ;;
  ServerSwitchRelogin)
    # switch.txt: in the game the route switch button asks for the line loads; "Line 2" and OK
    # ask the world server for the switch (0x160001 with 2), whose answer has the client log in
    # again on that line and enter the game again, the title naming Line 2.
    in_game=1
    need_handlers $road_handlers line_on_loads
    start_server switch.txt
    {
      enter_game
      echo 'AFTER task enter 100'
      click 2000 783 54    # the route switch button
      echo 'AFTER window open server switch'
      click 500 246 250    # the second row: Line 2
      click 1200 346 415   # OK
      echo 'AFTER task enter 100'
      quit_game 3000
    } > "$game_dir/road.script"
    want_tasks='0 5 4 7 6 10 100 100'
    want_transcript='world RECV 0x190004 arg=0 len=0|world SEND 0x190004 arg=3 len=24|world RECV 0x160001 arg=2 len=0|world SEND 0x160001 arg=2 len=0|world CONNECT|world RECV 0x20000|world RECV 0x19000b'
    want_stderr='headless: window title Veldra Saga II Online( ENGLISH version 1.0.3 - 6137 ) [ Line 2: Hero ID 1001 ]'
    ;;
  WindowsTour)
    # windows.txt: the small windows one after another, each opened by its key and waited for by
    # its "window open" line: the missions (asked with 0x40005) and the send of the first one
    # (0x40013), the area map and a walk by a click on it (0x30001), the emote picker, the friend
    # list, whose row opens the message entry (Enter sends 0x40250 on the chat link), help, the
    # world map, the settings, and Alt+L's party leave (0x30034).
    in_game=1
    need_handlers $road_handlers
    start_server windows.txt
    alt() { printf '%d KEYDOWN LALT\n%d KEYDOWN %s\n%d KEYUP %s\n%d KEYUP LALT\n' \
      "$1" $(($1 + 50)) "$2" $(($1 + 110)) "$2" $(($1 + 160)); }
    {
      enter_game
      echo 'AFTER task enter 100'
      alt 2500 Q
      echo 'AFTER window open mission'
      click 1500 275 468   # send: the first mission, selected on opening
      alt 3000 Q
      key 3800 TAB
      echo 'AFTER window open area map'
      click 1500 200 200
      key 3000 TAB
      alt 3800 I
      echo 'AFTER window open emote picker'
      alt 1500 I
      alt 2300 F
      echo 'AFTER window open friend list'
      click 1500 60 145    # Bob's row
      echo 'AFTER window open message entry'
      printf '1000 TEXT hi\n'
      key 1500 RETURN
      alt 3000 F
      alt 2300 H
      echo 'AFTER window open help'
      alt 1500 H
      alt 2300 D
      echo 'AFTER window open world map'
      alt 1500 D
      alt 2300 S
      echo 'AFTER window open settings'
      alt 1500 S
      alt 2300 L
      quit_game 4000
    } > "$game_dir/road.script"
    want_tasks='0 5 4 7 6 10 100'
    want_transcript='world RECV 0x40005 arg=0 len=0|world SEND 0x40005|world RECV 0x40013 arg=7 len=0|world RECV 0x30001|chat RECV 0x40250|world RECV 0x30034'
    want_stderr='window open mission|window open area map|window open emote picker|window open friend list|window open message entry|window open help|window open world map|window open settings'
    ;;
  KeysAfterLinkLoss)
    # game.txt's lost link, and the login retry's link closed as well: the retry gives up, the
    # server lines come, and letters typed there reach no login either.
    in_game=1
    need_handlers $road_handlers
    # The account screen's and the server lines' logins are taken first, so that the expect
    # after the close waits for the retry's.
    { printf 'expect world 0x20000 within 60000\n%.0s' 1 2
      sed -e 's/^expect world 0x19000b within 30000$/close world/' "$scripts/game.txt"; } > "$game_dir/game.txt"
    start_server "$game_dir/game.txt"
    {
      enter_game
      # The first loss in the game, the second the retry's: its busy box waits for Enter.
      printf 'AFTER World link lost\nAFTER World link lost\n'
      key 1500 RETURN
      keys_on_server_lines
    } > "$game_dir/road.script"
    want_tasks='0 5 4 7 6 10 100 4 5 4'
    want_transcript='world CLOSE|world RECV 0x20000|world CLOSE|game: login demo status 0'
    want_stderr=''
    refused_transcript='xyz'
    ;;
  LinkLossRetry)
    # game.txt closes the world link once in the game: the login retry logs in again, the
    # character list re-selects Hero, the chat link's echo ends the wait and the game starts again.
    in_game=1
    need_handlers $road_handlers
    start_server game.txt
    {
      enter_game
      echo 'AFTER task enter 100'
      echo 'AFTER task enter 100'
      quit_game 3000
    } > "$game_dir/road.script"
    want_tasks='0 5 4 7 6 10 100 100'
    want_transcript='world RECV 0x19000b|world SEND 0xc0008|world CLOSE|world CONNECT|world RECV 0x20000|world RECV 0x30007|world RECV 0x30008 arg=1001|chat RECV 0x40246|chat SEND 0x40280|world RECV 0xf0004 arg=23130 len=0|world RECV 0x19000b'
    want_stderr=''
    ;;
  BattleResume)
    # A battle to resume at the entry: the game asks for it and waits for the server's 0xf0006.
    in_game=1
    need_handlers $road_handlers
    { echo 'world battle-resume 500'; cat "$scripts/login.txt"; } > "$game_dir/resume.txt"
    start_server "$game_dir/resume.txt"
    {
      enter_game
      close_after 'task enter 100' 3000
    } > "$game_dir/road.script"
    want_tasks='0 5 4 7 6 10 100'
    want_transcript='world SEND 0xf0005 arg=0 len=0|world SEND 0x3000c|world RECV 0xf0005 arg=0 len=0|game: battle resume in 500 ms|world SEND 0xf0006|world RECV 0x190007|world RECV 0x19000b'
    want_stderr=''
    ;;
  *)
    echo "unknown road $road"
    exit 2
    ;;
esac

if [ "$in_game" = 1 ] && grep -q 'task_game_main_placeholder' "$(dirname "$0")/../../client/game/task_table.cpp"; then
  echo "SKIPPED: the game main task is still a placeholder in this build"
  exit 77
fi

# A road that stalls still ends, well inside the test's time.
if [ -n "$stall_ms" ]; then
  printf '# the road ends by itself after %d s\n%d WM_CLOSE\n' $((stall_ms / 1000)) "$stall_ms" |
    cat - "$game_dir/road.script" > "$game_dir/road.tmp"
  mv "$game_dir/road.tmp" "$game_dir/road.script"
fi
# The screens' pictures go to VELDRA_TEST_DUMP when it is set; a road that compares frames dumps
# them into the game folder otherwise.
dump_dir=
[ -n "${VELDRA_TEST_DUMP:-}" ] && dump_dir=$VELDRA_TEST_DUMP/$road
[ -z "$dump_dir" ] && [ "$dump_frames" -gt 1 ] && dump_dir=$game_dir/dump
dump=()
[ -n "$dump_dir" ] && mkdir -p "$dump_dir" && rm -f "$dump_dir"/*.ppm
[ -n "$dump_dir" ] && dump=(VELDRA_TEST_DUMP="$dump_dir" VELDRA_TEST_DUMP_FRAMES="$dump_frames")
run_headless VELDRA_HEADLESS_CLOCK=real VELDRA_HEADLESS_SPEED="$e2e_speed" VELDRA_HEADLESS_SKIP_FILE="$game_dir/skip" VELDRA_HEADLESS_WORK_SPEED="$work_speed" VELDRA_DEBUG_OUT=1 VELDRA_FIRST_TASK="$first_task" VELDRA_EVENT_SCRIPT="$game_dir/road.script" "${dump[@]}" \
  timeout "$run_seconds" "$bin/handover" --lines "$lines" --group 100100 --port "$world_port" -- "$main" \
  2> "$game_dir/stderr.txt"
code=$?
stop_server

tasks=$(sed -n 's/^task enter \([0-9]*\).*/\1/p' "$game_dir/stderr.txt" | tr '\n' ' ' | sed 's/ $//')
if [ -z "$tasks" ]; then
  echo "SKIPPED: main writes no \"task enter\" lines yet (task_run_current)"
  exit 77
fi
# error.txt ends its lines with CR LF.
if tr -d '\r' < "$game_dir/error.txt" 2>/dev/null |
  grep -q '^placeholder task TASK_\(ACCOUNT_INPUT\|SERVER_SELECT\|SELECT_CHARACTER\|SELECT_CHARACTER_IN\|CREATE_CHARACTER\)$'; then
  echo "SKIPPED: the front-end screens are still placeholders in this build"
  exit 77
fi
if [ "$in_game" = 1 ] && tr -d '\r' < "$game_dir/error.txt" 2>/dev/null | grep -q '^placeholder task TASK_GAME_MAIN$'; then
  echo "SKIPPED: the game main task is still a placeholder in this build"
  exit 77
fi

fail=0
report() {
  echo "$road: $1"
  fail=1
}
[ "$code" -eq "$want_code" ] || report "main ended with $code, expected $want_code"
if [ -n "${want_server_exit:-}" ] && [ "$server_code" != "$want_server_exit" ]; then
  report "testserver ended with $server_code, expected $want_server_exit"
fi
[ "$tasks" = "$want_tasks" ] || report "task switches \"$tasks\", expected \"$want_tasks\""
grep -qxF "$want_end" <(tr -d '\r' < "$game_dir/error.txt" 2>/dev/null | grep '^Game Exit') ||
  report "error.txt does not end with $want_end"
if [ -n "${want_titles:-}" ] && [ "$(grep -cF 'headless: window title' "$game_dir/stderr.txt")" -lt "$want_titles" ]; then
  report "fewer than $want_titles window titles: the map changes did not all land"
fi
if [ -n "${refused_log:-}" ] && tr -d '\r' < "$game_dir/error.txt" 2>/dev/null | grep -E "$refused_log"; then
  report "error.txt holds a refused file"
fi
if [ -n "${want_error:-}" ]; then
  tr -d '\r' < "$game_dir/error.txt" | grep -qF "$want_error" || report "error.txt lacks \"$want_error\""
fi
IFS='|'
for want in $want_stderr; do
  grep -qF "$want" "$game_dir/stderr.txt" || report "no \"$want\" in the debugger output"
done
# The weather's clap line counts the drops and flakes its frame drew: the snow was on the screen.
if [ -n "${want_falling:-}" ]; then
  falling=$(sed -n 's/^weather thunder [a-z]*, \([0-9]*\) falling drawn.*/\1/p' "$game_dir/stderr.txt" | head -n 1)
  [ "${falling:-0}" -ge "$want_falling" ] || report "the clap's frame drew ${falling:-no} falling drops and flakes"
fi
# error.txt's whole lines, then the transcript's events (time stamps cut).
if [ -n "$want_log" ]; then
  tr -d '\r' < "$game_dir/error.txt" > "$game_dir/log.txt" 2>/dev/null
  in_order "$game_dir/log.txt" error.txt xF "$want_log"
fi
if [ -n "$want_transcript" ]; then
  cut -d' ' -f2- "$game_dir/transcript.txt" > "$game_dir/events.txt"
  in_order "$game_dir/events.txt" transcript F "$want_transcript"
fi
unset IFS
if [ -n "${refused_transcript:-}" ] && grep -F -- "$refused_transcript" "$game_dir/transcript.txt"; then
  report "the transcript holds \"$refused_transcript\""
fi

# The ticker's strip (200, 8)-(640, 28) of the game's frames, one after another, once the screen
# has come up: the text moves in it from frame to frame, and no pixel outside it changes but the
# chat line's blinking caret (61, 567)-(406, 588). The frames are dumped from 1.5 s after the game's
# entry; on a loaded machine the panels may come a frame or two later, so the frames compared start
# at the first that already looks, outside the strip, as the last does, and at least 8 of them must.
# The ticker moves a whole pixel per 15 ms since its last step, and the frames are paced 31 ms
# apart; a stall before one frame's step leaves the next step short, and that frame stands still.
# Two such stalls are let pass; a ticker that moves only every other frame, or not at all, stands
# still in half the pairs or more.
strip_diff() {  # strip_diff A B: the bytes that differ inside the strip, then outside it and the caret
  # cmp counts bytes from 1; the PPM head "P6\n800 600\n255\n" is 15 bytes, 3 bytes a pixel.
  cmp -l "$dump_dir/$1" "$dump_dir/$2" | awk '{
      p = int(($1 - 16) / 3); x = p % 800; y = int(p / 800)
      if (x >= 200 && x < 640 && y >= 8 && y < 28) i++
      else if (!(x >= 61 && x < 406 && y >= 567 && y < 588)) o++
    } END { print i + 0, o + 0 }'
}
strip_check() {
  local frames prev= f inside outside moved=0 pairs=0 still_allowed=2 first=0
  mapfile -t frames < <(cd "$dump_dir" && ls -- *-task100.ppm 2>/dev/null | sort -n)
  if [ "${#frames[@]}" -lt "$dump_frames" ]; then
    report "${#frames[@]} frames of the game dumped, expected $dump_frames"
    return
  fi
  while [ "$first" -lt $((${#frames[@]} - 1)) ]; do
    read -r inside outside <<< "$(strip_diff "${frames[first]}" "${frames[-1]}")"
    [ "$outside" -eq 0 ] && break
    first=$((first + 1))
  done
  if [ $((${#frames[@]} - first)) -lt 8 ]; then
    report "only the last $((${#frames[@]} - first)) of ${#frames[@]} frames look alike outside the ticker's strip"
    return
  fi
  for f in "${frames[@]:first}"; do
    if [ -n "$prev" ]; then
      read -r inside outside <<< "$(strip_diff "$prev" "$f")"
      pairs=$((pairs + 1))
      [ "$inside" -gt 0 ] && moved=$((moved + 1))
      [ "$outside" -eq 0 ] || report "$prev to $f: $outside bytes changed outside the ticker's strip"
    fi
    prev=$f
  done
  echo "$road: frames $((first + 1)) to ${#frames[@]} compared; the strip moved in $moved of $pairs pairs"
  [ "$((pairs - moved))" -le "$still_allowed" ] ||
    report "the ticker's strip changed between $moved of $pairs frame pairs"
}
[ "$road" = TickerRoad ] && strip_check

# The walking road's debugger lines ("walk stop ID X Y", "wander stop ID X Y", "bubble show ID",
# "bubble gone ID"). Ada (2001) was sent to (250, 900), behind the wall (row 4 of Demo Town's
# 100 x 150-pixel cells, open only at column 7): her first stop lies in the target's cell (2, 6),
# so she came through the gap, and it comes before the wanderer's bubble goes: the speech follows
# her walk order by 1 s and its bubble lasts 8 s, against the 6.2 s her way of about 860 pixels
# takes at 140 px/s, so 9 s leaves half again. No walker ever stands on a wall. The wanderers
# (2147483649, 2147483650) end every walk inside their patch (200..399 x 300..599); the Sentry
# (2147483651) stands outside it and never walks.
walk_check() {
  local out=$game_dir/stderr.txt ada
  IFS='|'
  in_order "$out" "debugger output" F 'bubble show 2147483649|bubble gone 2147483649'
  in_order "$out" "debugger output" F 'walk stop 2001 |bubble gone 2147483649'
  unset IFS
  ada=$(grep -m1 '^walk stop 2001 ' "$out")
  if [ -z "$ada" ]; then
    report "Ada never stopped"
  else
    echo "$ada" | awk '{ exit !(int($4 / 100) == 2 && int($5 / 150) == 6) }' ||
      report "Ada stopped outside the target's cell: $ada"
  fi
  grep '^walk onto a wall ' "$out" && report "a walker stepped onto a wall"
  awk '$1 == "wander" && $2 == "stop" {
         if ($3 == 2147483651 || $4 < 200 || $4 > 399 || $5 < 300 || $5 > 599) { print; bad = 1 }
       } END { exit bad }' "$out" || report "a wander ended outside the patch (or the Sentry wandered)"
}
[ "$road" = WalkAroundTheWall ] && walk_check

if [ "$fail" -ne 0 ]; then
  echo "--- debugger output"; tail -n 60 "$game_dir/stderr.txt"
  echo "--- error.txt"; tr -d '\r' < "$game_dir/error.txt" 2>/dev/null | tail -n 30
  echo "--- transcript"; cat "$game_dir/transcript.txt" 2>/dev/null | tail -n 40
  exit 1
fi
echo "$road: tasks $tasks, exit 0"
