/*
 * Runs the main menu task: it clears what a previous session left, starts the menu music, loads
 * the button and screen art, and fades in the background with the buttons and logo drawn on it. It
 * then loops one frame at a time until Start, Quit or Enter ends it. All state lives in the
 * file-scope MENU_STATE, which release_menu empties on every way out: through the guard, on a
 * normal exit and on module reset. Each frame repaints the back buffer from the clean background
 * kept in screen_new, then draws the blinking logo and the buttons. prepare_background must have
 * filled the button boxes before run_menu hit-tests them.
 */
#include "client/front/main_menu.h"

#include "base/common/web_addresses.h"
#include "base/game/frame_input.h"
#include "base/game/frame_step.h"
#include "base/game/replay_state.h"
#include "base/game/task_state.h"
#include "base/net/net_link.h"
#include "base/record/record.h"
#include "base/screen_fx/screen_transitions.h"
#include "base/sound/sound_front.h"
#include "base/state/chat_input_state.h"
#include "base/state/login_state.h"
#include "base/state/private_message_ring.h"
#include "base/windows/front_buttons.h"
#include "client/game/task_table.h"
#include "client/startup/client_hooks.h"
#include "core/log/log.h"
#include "core/reset/module_resets.h"
#include "engine/input/input.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/jpg/jpg_load.h"
#include "graphics/mda/mda.h"
#include "social/guild/guild_lists.h"
#include "social/windows/chat/chat_window.h"

namespace {

constexpr const char* kScreenFile = "system\\c1meu005b.MDA";
constexpr const char* kBackground = "system\\c1meu005b.JPG";
constexpr const char* kMusic = "music\\menu01.MP3";
constexpr const char* kLogo = "MainCommand8";
constexpr int32_t kMusicVolume = 100;
constexpr int32_t kFadeStep = 16;
constexpr uint8_t kEnter = 13;
constexpr int32_t kReplayResult = TASK_RESULT_JUMP + 6;  // character select
constexpr int32_t kReplayRow = 9;  // written as the screen always did; the dispatcher overwrites it

enum Button { START = 0, QUIT, OFFICIAL, UPDATER_MAKER, PUBLISHER, REGISTER, UPDATER_MAKER_2 };
constexpr int32_t kSchemeButtons = 6;  // buttons 0-5 have markers and captions; 6 has none
// Indexed by Button: button i's box, hit area and draw command all come from command i of the
// screen file.
constexpr const char* kCommands[MAIN_MENU_BUTTONS] = {"MainCommand0", "MainCommand1", "MainCommand2", "MainCommand3",
                                                      "MainCommand4", "MainCommand5", "MainCommand6"};

// One look per scheme button, in Button order; only entries 2 to 5 carry the disabled idle and
// hover looks, and entry 1 uses the shared lower preset.
constexpr FRONT_MAIN_BUTTON kLooks[kSchemeButtons] = {
    {752, 263, 741, 252, 468, 271, FRONT_SET1_HOVER, FRONT_SET1_PRESS},
    FRONT_MAIN_LOWER,
    {758, 447, 749, 439, 620, 456, FRONT_SET0_HOVER, FRONT_SET0_PRESS, FRONT_DISABLED_IDLE, FRONT_DISABLED_HOVER},
    {758, 405, 749, 397, 470, 408, FRONT_SET1_HOVER, FRONT_SET1_PRESS, FRONT_DISABLED_IDLE, FRONT_DISABLED_HOVER},
    {758, 363, 749, 355, 468, 364, FRONT_SET1_HOVER, FRONT_SET1_PRESS, FRONT_DISABLED_IDLE, FRONT_DISABLED_HOVER},
    {758, 321, 749, 313, 470, 324, FRONT_SET1_HOVER, FRONT_SET1_PRESS, FRONT_DISABLED_IDLE, FRONT_DISABLED_HOVER},
};

// The menu's state for one run; the files are released on every way out.
struct MENU_STATE {
  // Handles from mda_load_file, -1 until loaded.
  int32_t button_file = -1;
  int32_t screen_file = -1;
  FRONT_BOX buttons[MAIN_MENU_BUTTONS] = {};
  FRONT_BOX logo = {};
  // under is the button hit this frame and entered the one whose hover last restarted the
  // animations; -1 means none for both.
  int32_t under = -1;
  int32_t entered = -1;
  uint32_t next_blink = 0;
};

MENU_STATE g;

// Releases both art handles and puts every field back to its default, so the guard, the normal
// exit and the module reset all leave the same state.
void release_menu() {
  mda_object_release(&g.button_file);
  mda_object_release(&g.screen_file);
  g = MENU_STATE{};
}

// What a previous session left: the lost link, the chat window, both links, the queue counters
// the account screen would inherit, the chat input, the task state and the private messages.
void clear_previous_session() {
  link_lost_word = 0;
  chat_window_show(0);
  net_disconnect_all(0);
  login_state.wait_seconds = 0;
  login_state.queue_position = 0;
  chat_input_state_reset();
  task_state_reset();
  private_message_ring_clear();
}

// Loads in order and stops at the first failure; handles already loaded are freed by the guard in
// task_select_mainfunction.
bool load_art() {
  if (mda_load_file(FRONT_BUTTON_FILE, &g.button_file) != 0) return false;
  if (mda_load_file(kScreenFile, &g.screen_file) != 0) return false;
  return jpg_load_region(kBackground, screen_new, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT) == 0;
}

// The clean background into work buffer 2; the buttons and the logo onto work buffer 1 for the
// fade. False when a button or the logo has no frame.
bool prepare_background() {
  // Copied before any button is drawn, so screen_front_copy keeps the background without buttons
  // for the restore after the fade.
  front_copy_screen(screen_front_copy, screen_new);
  for (int32_t i = 0; i < MAIN_MENU_BUTTONS; ++i) {
    // The box comes from the command's frame, with screen_work as scratch; a failure here aborts
    // the whole menu.
    if (front_command_box(g.screen_file, kCommands[i], screen_work, &g.buttons[i]) != 0) return false;
    mda_run_command(g.screen_file, kCommands[i], g.buttons[i].x, g.buttons[i].y, screen_new, FRONT_BLINK, 0, 0, 0);
  }
  if (front_command_box(g.button_file, kLogo, screen_work, &g.logo) != 0) return false;
  mda_run_command(g.button_file, kLogo, g.logo.x, g.logo.y, screen_new, FRONT_FIRST, 0, 0, 0);
  return true;
}

// Entering another button, or leaving them all, starts the button file's animations again.
void hit_test() {
  g.under = front_hit_test(g.buttons, MAIN_MENU_BUTTONS, frame_input.mouse_x, frame_input.mouse_y,
                           frame_input.event_code);
  // Same button as last frame, including staying off every button at -1: the animations keep
  // running.
  if (g.under == g.entered) return;
  front_restart_steps(g.button_file);
  g.entered = g.under;
}

// A release over a button: the result, or none (the web buttons keep the menu open).
bool release_button(int32_t* result) {
  // Only START and QUIT end the loop; a release over no button (-1) falls to default and keeps the
  // menu open.
  switch (g.under) {
    case START: *result = 0; return true;
    case QUIT: *result = -1; return true;
    case OFFICIAL: open_web_address(WEB_OFFICIAL); break;
    case UPDATER_MAKER:
    case UPDATER_MAKER_2: open_web_address(WEB_UPDATER_MAKER); break;
    case PUBLISHER: open_web_address(WEB_PUBLISHER); break;
    case REGISTER: open_web_address(WEB_REGISTER); break;
    default: break;
  }
  return false;
}

void draw_buttons(uint32_t blink) {
  for (int32_t i = 0; i < kSchemeButtons; ++i) {
    front_main_button_draw(g.button_file, kLooks[i], g.screen_file, kCommands[i], g.buttons[i], blink, screen_back);
  }
  // The seventh button has no scheme look, so its command is run directly with the frame's blink
  // flags.
  const FRONT_BOX& last = g.buttons[UPDATER_MAKER_2];
  mda_run_command(g.screen_file, kCommands[UPDATER_MAKER_2], last.x, last.y, screen_back, blink, 0, 0, 0);
}

int32_t run_menu() {
  int32_t result = 0;
  bool done = false;
  g.next_blink = frame_input.frame_time;
  while (!done) {
    const uint32_t blink = front_blink(&g.next_blink, frame_input.frame_time);
    // Frames keep stepping while the window is minimised, so nothing is hit-tested or drawn until
    // it is restored.
    do {
      frame_step();
    } while (front_minimised());
    hit_test();
    // Repaints the clean background so last frame's hover and blink art does not linger.
    front_copy_screen(screen_back, screen_new);
    mda_run_command(g.button_file, kLogo, g.logo.x, g.logo.y, screen_back, blink, 0, 0, 0);
    if (frame_input.event_code == FRONT_MOUSE_RELEASE) {
      input_clear_key();
      done = release_button(&result);
    }
    // Checked after the click, so Enter on the same frame as a release over Quit still returns 0.
    if (frame_input.key_code == kEnter) {
      input_clear_keys();
      result = 0;
      done = true;
    }
    draw_buttons(blink);
    front_windows_present();
  }
  return result;
}

}  // namespace

int32_t task_select_mainfunction() {
  // release_menu runs on every return, including the failure and replay returns.
  FrontReleaseGuard guard{release_menu};
  sys_log(1, "menu begin");
  client_show_window_title(client_window_title());
  clear_previous_session();
  sys_log(1, "menu begin play mp3");
  game_music_play(kMusic, 1, kMusicVolume);
  sys_log(1, "menu begin end mp3");
  if (!load_art() || !prepare_background()) return task_failed();
  sys_log(1, "menu begin changeeffect");
  screen_transition_fade(kFadeStep);
  sys_log(1, "menu end changeeffect");
  // After the fade screen_new holds the buttons; copying screen_front_copy back makes it the clean
  // background run_menu repaints from.
  front_copy_screen(screen_new, screen_front_copy);

  sys_log(1, "menu begin init record");
  // A replay skips the loop and jumps straight to character select, without resetting the record
  // state.
  if (replaying) {
    task_current_row = kReplayRow;
    return kReplayResult;
  }
  record_state_reset();
  sys_log(1, "menu begin loop");
  const int32_t result = run_menu();

  sys_log(1, "menu end loop");
  screen_transition_fade(kFadeStep);
  // Released before the guild lists are reset; the guard's later call then finds the default
  // state.
  release_menu();
  guild_paged_list_reset();
  guild_members_reset();
  guild_applicants_free();
  sys_log(1, "menu end");
  return result;
}

MODULE_RESET("main menu", release_menu);
