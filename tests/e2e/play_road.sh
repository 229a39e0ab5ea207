#!/usr/bin/env bash
# play_road.sh ROAD BIN [FOLDER]: scripts/play --no-build with the road's option (--title on the
# title's road, --patch on the patch's road, --battle on the battle's, ...) on BIN's programs, into a
# temporary build folder, without a display: on the headless backend, which every road but the
# sample one (and its patch, asked for with --headless) takes by itself, saying so first. On the patch's
# road the first run of update applies the sample patch and ends, replaceself starts it again, and
# the second run goes the play road's way. The updater asks the test server's gateway for
# the three lines and starts main, which the event script of tools/play drives to the game and
# closes there. Checks the task switches, this run's error.txt, the debugger output (no message
# box), the server's transcript, the exit code and that the server whose id build/play.pid holds
# is gone; on the stall's road, the pictures of the set-up window hidden and shown again. The reads
# that found no file (update's and main's, which the headless backend lists at
# each program's end) are only those the sample folder leaves out on purpose: the companion
# program, which is not part of the game, the character's download file before its first save,
# the download's resume record before the first download and the patch barrier's settings.
# With FOLDER the road plays in a folder of that name inside the temporary one (a name that holds
# letters outside ASCII, as many players' home folders do): the sample folder, the web site and
# every program's files lie below it.
set -u
road=$1
bin=$2
folder=${3:-}
source "$(dirname "$0")/game_dir.sh"
source "$(dirname "$0")/headless_main.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)

module_lines='SYSTEM module initialized OKay.|DRAW module initialized OKay.|TIMER module initialized OKay.|INPUT module initialized OKay.|Game Start OK'
free_lines='Game Exit OK|INPUT module free OKay.|TIMER module free OKay.|DRAW module free OKay.|SYSTEM module free OKay.'
chat='chat RECV 0x3001c|chat RECV 0x40246'
game_start='world RECV 0x50005|world RECV 0xe0002|world RECV 0x190007|world RECV 0x19000b'
dump=()
case $road in
  play)
    options=()
    want_tasks='0 5 4 7 6 10 100'
    # The account screen's login, then the server select's.
    want_transcript="game: login demo status 0|game: login demo status 0|world RECV 0x30007|world RECV 0x30008 arg=1001|$game_start"
    want_log="$module_lines|$free_lines"
    want_stderr='headless: window title Veldra Saga II Online( ENGLISH version 1.0.3 - 6137 ) [ Line 1: Hero ID 1001 ]'
    character=1001
    ;;
  patch)
    options=(--patch)
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|world RECV 0x30007|world RECV 0x30008 arg=1001|$game_start"
    want_log="$module_lines|$free_lines"
    want_stderr='update: fetching 1.0.1.0|update: end 2|replaceself: update started|update: end 1|headless: window title Veldra Saga II Online( ENGLISH version 1.0.3 - 6137 ) [ Line 1: Hero ID 1001 ]'
    character=1001
    ;;
  battle|battle_small)
    # One battle after the entry: Alt+A's attack goes out once, two actions are answered, and the
    # client leaves the battle screen once its own character is back.
    options=(--battle)
    [ "$road" = battle_small ] && options=(--battle-small)
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|world RECV 0x30008 arg=1001|$game_start|world RECV 0xc0002|world RECV 0xc0005|world RECV 0xc0007|world RECV 0xc0007|world RECV 0xc0010"
    want_log="$module_lines|$free_lines"
    want_stderr='battle enter|battle leave'
    character=1001
    ;;
  battle_kinds)
    # One action of every kind, each answered once, then the way back to the map.
    options=(--battle-kinds)
    want_tasks='0 5 4 7 6 10 100'
    answers=''
    for _ in $(seq 15); do answers="$answers|world RECV 0xc0007"; done
    want_transcript="game: login demo status 0|game: login demo status 0|$game_start|world RECV 0xc0002$answers|world RECV 0xc0010"
    want_log="$module_lines|$free_lines"
    want_stderr='battle enter|battle hit|battle leave'
    character=1001
    ;;
  title)
    options=(--title)
    want_tasks='0 1 2 3 4 7 6 10 100'
    # Only the server select logs in, with the empty account.
    want_transcript="game: login  status 0|world RECV 0x30007|world RECV 0x30008 arg=1002|$game_start"
    want_log="$module_lines|show_title begin|show_title at end|menu begin|menu begin play mp3|menu end|$free_lines"
    want_stderr='headless: window title Veldra Saga II Online( ENGLISH version 1.0.3 - 6137 ) [ Line 1: Guest ID 1002 ]'
    character=1002
    ;;
  macro)
    # The server's macro commands: a typed character reports event 10 and the sample macro shows
    # its help box; the dialogue clicked (-1), "Bank" chosen (1), "Hero" entered.
    options=(--macro)
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|$game_start|world RECV 0x130006 arg=0 len=8|world RECV 0x40003 arg=-1 len=0|world RECV 0x40003 arg=1 len=0|world RECV 0x40006 arg=0 len=5"
    want_log="$module_lines|Error Macro code 153|$free_lines"
    want_stderr='macro help box Chat|macro command 0x20|macro dialog open|macro dialog close|chat 6 : You chose the bank.'
    character=1001
    ;;
  guild)
    # The guild: the lists asked for, the fund warning, Bob's line answered with ":G hi guild", the
    # directory paged; Alt+B's info window asks for the info again.
    options=(--guild)
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|world RECV 0x100007|world RECV 0x100006|world RECV 0x100008|chat RECV 0x40079 arg=1001 len=10|world RECV 0x100017 arg=20 |world RECV 0x100017 arg=1310740 |world RECV 0x100017 arg=2621460 |world RECV 0x100016 arg=-2147483647|world RECV 0x100023|world RECV 0x100006"
    want_log="$module_lines|$free_lines"
    want_stderr='chat 3 : Not enough Guild Construction Fund|chat 3 Bob: Hello, guild!|macro command 0x51|macro command 0x53|macro dialog close'
    want_own='macro command 0x53|macro dialog close|window open guild'
    character=1001
    ;;
  chat)
    # Chat: the server's lines on each channel, Bob picked as target in the chat window (IN 2),
    # ":S hello" on Local, ":P psst" to Bob and ":W hi all" on World echoed,
    # Carol's private message answered by asking for her as a guest, Bob's online notice.
    options=(--chat)
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|$game_start|chat RECV 0x40075 arg=1001 len=7|chat RECV 0x40085 arg=0 len=18|world RECV 0x30017 arg=3003 len=4|chat RECV 0x40083 arg=0 len=16"
    want_log="$module_lines|$free_lines"
    want_stderr='chat 5 Bob: hello|chat 0 Hero: Nice weather today|chat 6 : The server restarts at midnight|chat 4 Bob: Selling a sword, 500 gold|Chat target is #N(#YBob#N)#G1002|chat 0 Hero:  hello|chat 2 Bob:  psst|chat 5 Hero:  hi all|#YBob#G enters the game'
    character=1001
    ;;
  maps)
    # The map windows: a click on the area map's picture and a second click on the NPC list's
    # first row each walk Hero (0x30001); the world map and the help window open and close.
    options=(--maps)
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|$game_start|world RECV 0x30001 arg=1001 len=12|world RECV 0x30001 arg=1001 len=12"
    want_log="$module_lines|$free_lines"
    want_stderr='input key=0 scan=0 event=245 x=346 y=278|input key=0 scan=0 event=245 x=539 y=486'
    character=1001
    ;;
  char)
    # The character and pet windows: two Stamina points confirmed (10 bytes), the first title
    # worn, the third pet dismissed after the question, the second made to follow (the first,
    # which followed, let go first), skill 10 raised.
    options=(--char)
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|$game_start|world RECV 0x50002 arg=0 len=10|world RECV 0xe0004 arg=1 len=0|world RECV 0x6000b arg=503 len=0|world RECV 0x60007 arg=501 len=0|world RECV 0x60006 arg=502 len=0|world RECV 0xb0006 arg=10 len=0"
    want_log="$module_lines|$free_lines"
    want_stderr='window open attributes|window open title|window open pet|window open spells'
    character=1001
    ;;
  shop)
    # The bag and the merchant's shop opened by the server, the tips of the bag's first slot and
    # the first goods row, two potions bought (3 + 2 = 5, 40 gold), the sword of place 1 sold for
    # half its 500 (its tip asked for on the way), the sell window closed.
    options=(--shop)
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|$game_start|world RECV 0xa0001 arg=2 len=0|items: bought 2 of 2001|world RECV 0xa0002 arg=65537 len=0|items: sold 1 of place 1"
    want_log="$module_lines|$free_lines"
    want_stderr='macro command 0x55|macro command 0x22|macro command 0x23'
    # The shop's own lines, in the order the road makes them.
    want_own='window open bag|tip 0 0|window open shop-buy|tip 4 0|item 0x0 2001 5|gold 4960 0|window open shop-sell|tip 0 1|item 0x1 -1 0|gold 5210 0|window close shop-sell'
    character=1001
    ;;
  bank_stall)
    # The banker's command: the bank list, two potions of bag slot 0 into bank slot 7 through the
    # amount window, 100 gold through the deposit box.
    options=(--bank-stall)
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|$game_start|world RECV 0xa0005 arg=0 len=0|world RECV 0x7000f arg=519 len=0|bank: deposited 2 of bag 0 into 7|world RECV 0xa0003 arg=100 len=0|bank: gold deposited 100"
    want_log="$module_lines|$free_lines"
    want_stderr='macro command 0x26'
    want_own='window open bank|window open bag|window open amount|window close amount|item 0x0 2001 1|item 0x2000007 2001 2|window open gold-deposit|window close gold-deposit|gold 4900 100'
    character=1001
    ;;
  market_mall)
    # The ingot market: 2 units traded against offer 501, a sell order of 1 unit at 3; the mall's
    # first goods bought (one unit) and its ingot button; the gear window's two places confirmed
    # (15 bytes) and its result shown; the own timed state on; the own orders asked for.
    options=(--market)
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|$game_start|world RECV 0x180003 arg=0 len=8|market: trade 2 of 501 -> 0|world RECV 0x180004 arg=0 len=4|market: sell order 1 at 3 -> 0|world RECV 0x70012 arg=0 len=0|world RECV 0x70013 arg=2001 len=1|mall: bought 1 of 2001|world RECV 0x190009 arg=0 len=0|world RECV 0x7001b arg=0 len=15|gear: places 3 4|world RECV 0x190006 arg=0 len=0|market: 2 own orders"
    want_log="$module_lines|$free_lines"
    want_stderr='macro command 0x5d|macro command 0x5b|macro command 0x59|window close mall|timed on|gear state 3|chat 7 : Success in Purchase!'
    want_own='window open market|window close market|window open market-sell|window close market-sell|window open mall|window open gear|window open bag|gear state 1|gear state 2|window open market|window close market|window open market-orders|window close market-orders'
    character=1001
    ;;
  mail)
    # Trader's mail listed (0x170003 with 20), read (0x170004), its potion taken out (0x170005); the
    # reply checked (0xf000b with 1002) and sent with 100 gold and the sword (0x170001, head and
    # text), Trader's answer listed.
    options=(--mail)
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|$game_start|world RECV 0x170003 arg=20 len=0|world RECV 0x170004 arg=1 len=0|world RECV 0x170005 arg=1 len=0|mail: took 1 of 2001 out of mail 1|world RECV 0xf000b arg=0 len=20|mail: addressee 1002 \"Trader\"|world RECV 0x170001 arg=0 len=59|mail: sent \"RE:Potion for you\" to 1002 with 1 of 3001 and 100 gold, style 1|mail: Trader answered with mail 3"
    want_log="$module_lines|$free_lines"
    want_stderr='window open mail-box|window open mail-read|window open mail-compose|mail sent|mail list 2'
    # The mail's own lines, in the order the road makes them: the sword gone, 100 gold less.
    want_own='mail list 1|window open mail-read|item 0x2 2001 1|window open mail-compose|window open bag|item 0x1 -1 0|gold 4900 0|mail sent|mail list 2'
    character=1001
    ;;
  items)
    # The whole economy road in one session: two potions bought and the sword of place 1 sold;
    # Trader asked for a trade, a potion against his sword and 100 gold; Trader's mail read, its
    # potion taken out, the answer sent with 100 gold and Trader's sword (now in place 1).
    options=(--items)
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|$game_start|world RECV 0x170003 arg=20 len=0|items: bought 2 of 2001|items: sold 1 of place 1|world RECV 0x80001 arg=1002 len=0|trade: exchanged with 1002|world RECV 0x170004 arg=1 len=0|mail: took 1 of 2001 out of mail 1|mail: addressee 1002 \"Trader\"|world RECV 0x170001 arg=0 len=59|mail: sent \"RE:Potion for you\" to 1002 with 1 of 3001 and 100 gold, style 1|mail: Trader answered with mail 3"
    want_log="$module_lines|$free_lines"
    want_stderr='window open shop-buy|window open trade|window open mail-compose|mail sent|mail list 2'
    # The road's own lines in order: 4960 after the purchase, 5210 after the sale, the sword in
    # place 1 and 5310 after the trade, the potion out of the mail, then an envelope, the sword
    # and 100 gold gone.
    want_own='window open shop-buy|item 0x0 2001 5|gold 4960 0|window open shop-sell|item 0x1 -1 0|gold 5210 0|window close shop-sell|window open trade|item 0x0 2001 4|item 0x1 3001 1|gold 5310 0|window close trade|window open mail-read|item 0x0 2001 5|window open mail-compose|item 0x2 2101 2|item 0x1 -1 0|gold 5210 0|mail sent|mail list 2'
    character=1001
    ;;
  trade|trade_ask)
    # Trader asks (on the ask road Hero's pick asks him, and his offer comes first), a potion is
    # placed, his sword and 100 gold come, the confirm exchanges them; then the give window for
    # Trader: a potion and 50 gold.
    # On the trade road 25 gold go with the potion.
    options=(--trade)
    offers='world RECV 0x80004 arg=0 len=28|trade: 1002 placed his offer'
    placed='trade placed own|trade placed partner'
    traded='gold 5075 0' given='gold 5025 0'
    if [ "$road" = trade_ask ]; then
      options=(--trade-ask)
      offers='world RECV 0x80001 arg=1002 len=0|trade: 1002 placed his offer|world RECV 0x80004 arg=0 len=28'
      placed='trade placed partner|trade placed own'
      traded='gold 5100 0' given='gold 5050 0'
    fi
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|$game_start|$offers|world RECV 0x80007 arg=0 len=0|trade: exchanged with 1002|world RECV 0x70007 arg=1002 len=28|give: to 1002"
    want_log="$module_lines|$free_lines"
    want_stderr="window open trade|trade placed own|trade placed partner|item 0x1 3001 1|window open give|$given"
    # The trade's own lines, in the order the road makes them.
    want_own="window open trade|$placed|item 0x1 3001 1|$traded|window close trade|window open give|$given"
    character=1001
    ;;
  stall)
    # Trader's stall opened, one potion bought from it and left; the own stall set up through
    # the bag's stall button with one priced potion and opened; the set-up window's close hides it,
    # a click on Hero shows it again, and its close-stall button closes the stall.
    options=(--stall)
    want_tasks='0 5 4 7 6 10 100'
    want_transcript="game: login demo status 0|game: login demo status 0|$game_start|world RECV 0x120004 arg=1002 len=0|world RECV 0x120003 arg=1002 len=8|stall: bought 1 of goods 0 from 1002|world RECV 0x120005|world RECV 0x120007 arg=0 len=0|world RECV 0x120001 arg=1 len=27|stall: opened \"Hero's Goods\" with 1 goods|world RECV 0x120002 arg=0 len=0|stall: closed"
    want_log="$module_lines|$free_lines"
    want_stderr='set up shop successfully'
    want_own='window open stall-browse|item 0x1 2002 1|gold 4960 0|window close stall-browse|window open bag|window close bag|window open stall-setup|chat 7 : set up shop successfully|window hide stall-setup|window open stall-setup'
    character=1001
    # The screens with the set-up window, without it and with it again.
    dump=(VELDRA_TEST_DUMP="$game_dir/dump")
    mkdir -p "$game_dir/dump"
    ;;
  *)
    echo "unknown road $road"
    exit 2
    ;;
esac

out=$game_dir
if [ -n "$folder" ]; then
  out="$game_dir/$folder"
  mkdir -p "$out"
fi
# The sample road asks for the headless backend (without a display it would play under Xvfb); every
# other road goes there by itself without a display, and says so first.
want_first="play: the sample road plays on the headless backend (no window), driven by tools/play/demo.events"
if [ "$road" = play ] || [ "$road" = patch ]; then
  options=(--headless "${options[@]}")
else
  events=${options[0]#--}.events
  [ "$road" = battle_small ] && events=battle.events
  want_first="play: the ${options[0]} road plays on the headless backend (no window), driven by tools/play/$events: no display, and only the sample road is driven under Xvfb"
fi
run_headless VELDRA_PLAY_BIN="$bin" VELDRA_PLAY_OUT="$out" VELDRA_HEADLESS_SPEED="$e2e_speed" "${dump[@]}" \
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  timeout 150 bash "$repo/scripts/play" --no-build "${options[@]}" > "$out/stdout.txt" 2>&1
code=$?

fail=0
report() {
  echo "$road: $1"
  fail=1
}
[ "$code" -eq 0 ] || report "scripts/play ended with $code, expected 0"
first=$(head -n 1 "$out/stdout.txt")
[ "$first" = "$want_first" ] || report "scripts/play's first line \"$first\", expected \"$want_first\""
last=$(tail -n 1 "$out/stdout.txt")
grep -q '^the player quit; the road reached task 100 ' <<< "$last" \
  || report "scripts/play's last line \"$last\" does not say the player quit in the game"
tasks=$(sed -n 's/^task enter \([0-9]*\).*/\1/p' "$out/play.log" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')
[ "$tasks" = "$want_tasks" ] || report "task switches \"$tasks\", expected \"$want_tasks\""
grep -F '[message box]' "$out/play.log" && report "a platform message box opened"
grep -E 'AddressSanitizer|LeakSanitizer|runtime error:' "$out/play.log" "$out/stdout.txt" \
  && report "a sanitizer reported a fault"
grep '^\[read miss\] ' "$out/play.log" | grep -vx -e '\[read miss\] castview/KRB_STARTUP1.exe' \
  -e "\[read miss\] download/$character" -e '\[read miss\] break.cfg' -e '\[read miss\] MUpdate.ini' \
  && report "the sample folder lacks files that were read"
tr -d '\r' < "$out/game/error.txt" > "$out/log.txt" 2>/dev/null
grep -E '^(Except code|placeholder task|.*no handler yet)' "$out/log.txt" && report "error.txt has fault lines"
IFS='|'
for want in $want_stderr; do
  grep -qF "$want" "$out/play.log" || report "no \"$want\" in the debugger output"
done
in_order "$out/log.txt" error.txt xF "$want_log"
cut -d' ' -f2- "$out/play.transcript" > "$out/events.txt" 2>/dev/null
in_order "$out/events.txt" transcript F "$want_transcript"
in_order "$out/events.txt" transcript F "$chat"
unset IFS
if [ -n "${want_own:-}" ]; then
  # The road's own debugger lines, in order; the server's script checks its payloads byte for byte.
  IFS='|'
  in_order "$out/play.log" "debugger output" xF "$want_own"
  unset IFS
  grep -F ' FAIL ' "$out/play.transcript" && report "the server's script failed"
fi
if [ "$road" = shop ] || [ "$road" = trade ] || [ "$road" = trade_ask ] || [ "$road" = stall ]; then
  # Nothing is asked for again once the bag's list came.
  [ "$(grep -c 'RECV 0x70001' "$out/play.transcript")" -le 2 ] || report "the item list was asked for again and again"
fi
if [ "$road" = stall ]; then
  # The pictures the road's windows left: the set-up window's opening, the screen once its close hid
  # it (the stall still running), and the window shown again by the click on Hero. Each check is the
  # share of a rectangle's pixels that differ between two pictures (the scene's weather moves a
  # few).
  changed() {  # changed A B X0 Y0 X1 Y1: percent
    cmp -l "$game_dir/dump/$1" "$game_dir/dump/$2" | awk -v x0="$3" -v y0="$4" -v x1="$5" -v y1="$6" '{
        p = int(($1 - 16) / 3); x = p % 800; y = int(p / 800)
        if (x >= x0 && x < x1 && y >= y0 && y < y1) seen[p] = 1
      } END { n = 0; for (p in seen) n++; print int(100 * n / ((x1 - x0) * (y1 - y0))) }'
  }
  mapfile -t setup < <(cd "$game_dir/dump" && ls -- *-window-stall-setup.ppm 2>/dev/null | sort -n)
  hidden=$(cd "$game_dir/dump" && ls -- *-window-hidden-stall-setup.ppm 2>/dev/null)
  game=$(cd "$game_dir/dump" && ls -- *-task100.ppm 2>/dev/null)
  if [ "${#setup[@]}" -lt 1 ] || [ -z "$hidden" ] || [ -z "$game" ]; then
    report "pictures of the set-up window: ${setup[*]:-none} shown, ${hidden:-none} hidden, ${game:-no game}"
  else
    # The window (120, 60)-(410, 400) gone while hidden.
    [ "$(changed "${setup[0]}" "$hidden" 120 60 410 400)" -ge 60 ] || report "the set-up window did not go when hidden"
    # Hero's sign board (319, 140)-(481, 164) names his stall while the window is hidden.
    [ "$(changed "$game" "$hidden" 319 140 481 164)" -ge 60 ] || report "no sign over Hero while his stall runs"
    # The bottom bar's buttons (410, 560)-(790, 600) stay with the pointer where the hidden window
    # lies, as with the pointer over no window.
    [ "$(changed "${setup[0]}" "$hidden" 410 560 790 600)" -le 5 ] ||
      report "the bottom bar's buttons went with the pointer over the hidden window"
    # Back as it was but for its changed fields.
    if [ "${#setup[@]}" -ne 2 ]; then
      report "${#setup[@]} pictures of the set-up window shown, expected 2"
    else
      [ "$(changed "${setup[0]}" "${setup[1]}" 120 60 410 400)" -le 25 ] || report "the set-up window did not come back"
    fi
  fi
fi
if [ "$road" = guild ]; then
  # Each directory page is asked for at least 300 ms after the previous one came; Apply sent
  # nothing (the player has a guild).
  awk '$2 == "world" && $3 == "RECV" && $4 == "0x100017" { t = substr($1, 2) + 0; if (n++ && t - last < 0.3) bad = 1; last = t }
       END { exit !(n == 3 && !bad) }' "$out/play.transcript" || report "the directory pages were not asked for 300 ms apart"
  grep -q 'RECV 0x100012' "$out/play.transcript" && report "Apply sent 0x100012"
fi
if [ "$road" = battle_kinds ]; then
  answered=$(grep -c 'world RECV 0xc0007' "$out/events.txt")
  [ "$answered" = 15 ] || report "$answered actions answered, expected 15"
  grep -F ' FAIL ' "$out/play.transcript" && report "the server's script failed"
fi
if [ "$road" = battle ] || [ "$road" = battle_small ]; then
  sends=$(grep -c 'world RECV 0xc0005' "$out/events.txt")
  [ "$sends" = 1 ] || report "$sends commands sent, expected one"
fi
if [ "$road" = patch ]; then
  grep -q '^Demo patch 1.0.1.0' "$out/game/patch/readme.txt" 2>/dev/null || report "the patch's file is not in the game folder"
  grep -q 'CurrentVersion=1.0.1.0' "$out/game/Update.ini" 2>/dev/null || report "Update.ini does not record 1.0.1.0"
  [ -e "$out/game/bin.zip" ] && report "bin.zip was left behind"
  grep -q '^GET /patches/p1.zip 206 bytes=0-$' "$out/web/access.log" || report "no ranged request for the patch"
fi
server=$(cat "$out/play.pid" 2>/dev/null)
[ -n "$server" ] || report "no build/play.pid"
if [ -n "$server" ] && is_program "$server" "$bin/testserver"; then
  report "the test server $server still runs"
  kill "$server"
fi

if [ "$fail" -ne 0 ]; then
  echo "--- scripts/play"; tail -n 30 "$out/stdout.txt"
  echo "--- debugger output"; tail -n 60 "$out/play.log"
  echo "--- error.txt"; tail -n 30 "$out/log.txt"
  echo "--- transcript"; tail -n 40 "$out/play.transcript"
  exit 1
fi
echo "$road: tasks $tasks, exit 0"
