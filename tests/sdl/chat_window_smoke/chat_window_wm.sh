#!/usr/bin/env bash
# chat_window_wm.sh BIN: sdl_chat_window_smoke --wm under a 1280 x 1024 Xvfb screen with openbox,
# both started and stopped by their ids. The program checks its own placing and sizing through the
# window manager; then the chat window's border corner is dragged 100 pixels right, and the main
# window with Alt and the right button (openbox's size drag) 100 pixels right and down. The chat
# window is then 100 pixels wider and shows its canvas out to its new edge; the main window keeps
# its size.
set -u
bin=$1
source "$(dirname "$0")/../xvfb_screen.sh"
command -v openbox > /dev/null || { echo "no openbox (scripts/deps.sh installs it)"; exit 1; }
openbox --sm-disable > "$work/wm.txt" 2>&1 &
wm_pid=$!
# The window manager has taken the screen once it names its check window on the root.
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
env -u VELDRA_PLATFORM -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$bin" "$work/game" --wm "$work/dragged" \
  > "$work/out.txt" 2>&1 &
prog_pid=$!
if wait_line drag; then
  read -r _ x y _ mx my main_w < <(grep '^drag ' "$work/out.txt")
  xdotool mousemove "$x" "$y" sleep 0.2 mousedown 1 sleep 0.2 mousemove $((x + 50)) "$y" sleep 0.2 \
    mousemove $((x + 100)) "$y" sleep 0.2 mouseup 1
  xdotool keydown alt mousemove "$mx" "$my" sleep 0.2 mousedown 3 sleep 0.2 mousemove $((mx + 50)) $((my + 50)) \
    sleep 0.2 mousemove $((mx + 100)) $((my + 100)) sleep 0.2 mouseup 3 keyup alt
  touch "$work/dragged"
  if wait_line sized; then
    read -r _ sized _ cx cy _ main_after < <(grep '^sized ' "$work/out.txt")
    [ "$sized" = 320 ] || { echo "dragged 100 pixels wider, the chat window is $sized wide, expected 320"; fail=1; }
    [ "$main_after" = "$main_w" ] || { echo "the main window went from $main_w to $main_after wide"; fail=1; }
    shot
    top=$(pixel $((cx + 310)) $((cy + 10)))
    bottom=$(pixel $((cx + 310)) $((cy + 500)))
    [ "$top" = "#14C828" ] || { echo "the widened top half reads '$top', expected #14C828"; fail=1; }
    [ "$bottom" = "#C81E5A" ] || { echo "the widened bottom half reads '$bottom', expected #C81E5A"; fail=1; }
  else
    echo "the program never said its sizes after the drag"
    fail=1
  fi
else
  echo "the program never came to the drag"
  fail=1
fi
finish sdl_chat_window_wm
