// Entering the battle screen and leaving it for the map.
#include <cstdio>

#include "base/chat/chat_input_box.h"
#include "base/chat/chat_log.h"
#include "base/game/battle_return.h"
#include "base/game/frame_input.h"
#include "base/game/frame_step.h"
#include "base/game/game_leave_mode.h"
#include "base/game/game_main_state.h"
#include "base/game/replay_state.h"
#include "base/game/task_state.h"
#include "base/handover/replay_controls.h"
#include "base/net/net_link.h"
#include "base/requests/requests.h"
#include "base/screen_fx/screen_transitions.h"
#include "base/sound/sound_front.h"
#include "base/state/core_state.h"
#include "base/state/map_record.h"
#include "base/state/player_walk.h"
#include "base/windows/game_edit.h"
#include "base/windows/message_box.h"
#include "graphics/bitmap/screen_buffers.h"
#include "plat/crt.h"
#include "plat/platform.h"
#include "world/battle/auto_fight.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_frame.h"
#include "world/battle/battle_graphics.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_overlays.h"
#include "world/battle/battle_play.h"
#include "world/battle/battle_turn.h"
#include "world/battle/battle_words.h"
#include "world/battle/fight_units.h"
#include "world/scene/chat_bubbles.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_helpers.h"
#include "world/world_hooks.h"

namespace {

// The first-round wait; the 20 in the battle log line below matches it in seconds.
constexpr uint32_t kFirstRoundMs = 20000;
// Upper bound on the wait for the own map character in leave.
constexpr uint32_t kOwnCharWaitMs = 30000;
// Length of one battle frame while entering and leaving.
constexpr uint32_t kFrameMs = 40;
constexpr uint32_t kSceneCheckMs = 30000;
// Chat channel used for the auto-fight notices.
constexpr int32_t kChatChannelSystem = 7;

void play_music(const char* name) {
  char path[64];
  // Music files are looked up in the MUSIC folder; a name too long for 64 bytes is cut.
  std::snprintf(path, sizeof path, "MUSIC\\%s", name);
  game_music_play(path, 1, 100);
}

void system_and_chat(const char* text) {
  show_system_message(text, 0);
  chat_log_add(kChatChannelSystem, 0, "", text, 0);
}

// Marks all the player's side units as loaded at once.
void side_loaded() {
  for (int32_t i = 0; i < FIGHT_SIDE_UNITS; ++i) fight_units[i].loaded = 1;
}

// Signed difference, so it holds across clock wrap: a = 0xFFFFFFF0 and b = 0x10 give -32, so a
// counts as before b.
bool before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

bool leaving() { return game_leave_mode.flag != 0; }

void close_all_windows() {
  if (world_hooks.close_all_windows) world_hooks.close_all_windows();
}

// The player's slot when it holds a unit, else -1. Each wait below starts from this.
int32_t player_unit() { return battle_slot_in_use(battle_turn.player_slot) ? battle_turn.player_slot : -1; }

// The digits of the first-round wait over each frame.
int32_t g_seconds_left = -1;
// Overlay passed to battle_frame; draws nothing while the wait is not running (-1).
void draw_seconds(BITMAP16* target) {
  if (g_seconds_left < 0) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(g_seconds_left));
  battle_draw_big_number(text, target);
}

}  // namespace

BattleTask battle_first_round_wait() {
  const int32_t player = player_unit();
  // Without a player unit there is nothing to order, so the wait is skipped.
  if (player < 0) co_return;
  battle_log_linef(
      "The first round of combat latened~C4%d~C0 sec, left clicking to use Physical Attack and right "
      "clicking to switch the target of pet and character.",
      20);
  const uint32_t deadline = frame_input.frame_time + kFirstRoundMs;
  const BATTLE_COMMAND_SIDE& me = battle_commands.side[BATTLE_WHO_PLAYER];
  const BATTLE_COMMAND_SIDE& pet = battle_commands.side[BATTLE_WHO_PET];
  while (battle_round_state != 1) {
    net_poll_links();
    // Counts whole-second boundaries rather than remaining ms: with the deadline at 32500 and the
    // clock at 12500 it shows 32 - 12 = 20, and at 13000 it shows 19.
    g_seconds_left = static_cast<int32_t>(deadline / 1000) - static_cast<int32_t>(frame_input.frame_time / 1000);
    co_await battle_frame(kFrameMs, draw_seconds);
    // A running auto fight is stepped once per waited frame.
    if (AUTO_FIGHT_STATE > 0) auto_fight_step();
    if (!before(frame_input.frame_time, deadline)) break;
    const int32_t pet_slot = battle_own_pet_slot();
    // Ends once the player's command is ready and the pet is either absent or ready too.
    if (me.ready && (!battle_slot_in_use(pet_slot) || pet.ready)) break;
    if (leaving()) break;
    if (fight_units[player].loaded) break;
  }
  g_seconds_left = -1;
  // Only when the server moved the round on are all side units marked loaded; the other exits
  // leave that to the caller.
  if (battle_round_state == 1) side_loaded();
  battle_banner_slide_out();
}

namespace {

BattleTask enter() {
  if (world_hooks.end_item_drag) world_hooks.end_item_drag();
  edit_activate(&chat_input_box);
  battle_round_end_byte = 0;
  // On failure the client is sent back to login and every link is dropped, so nothing below runs.
  if (battle_load_graphics() != 0) {
    show_system_message(
        "The combat file was lost, unable to play again and the program will be closed. Please "
        "contact GM or reinstall the game client!",
        0);
    game_leave_mode = {1, GAME_LEAVE_TO_LOGIN};
    net_disconnect_all(1);
    co_return;
  }
  if (world_hooks.request_bag_when_needed) world_hooks.request_bag_when_needed();
  battle_commands_reset();
  battle_reset_state();
  battle_play_reset();
  chat_bubbles_reset();
  battle_banner_reset();
  play_music(map_state.music_files[1]);
  battle_default_camera = BATTLE_DEFAULT_CAMERA{};
  // Resets the camera to the default view before the first battle frame is drawn.
  battle_set_view(BATTLE_VIEW_DEFAULT, 410, 410);

  // Set before the first frame is drawn into screen_new.
  in_battle_flag = 1;
  // The battle picture is awaited only when there is a new-screen buffer to hold it.
  if (screen_new) {
    battle_draw_frame(screen_new);
    co_await battle_picture();
  }
  close_all_windows();
  // The transition is one of 9, chosen at random, unless the debug switch is set.
  if (!client_debug_switch_set()) screen_transition_random3(plat::crt_rand() % 9);
  // Said once the battle screen is up and takes input, so that scripts may act on it.
  plat::get().debugOut("battle enter");

  BATTLE_TURN& t = battle_turn;
  // An auto fight whose end time has already passed is switched off before any wait.
  if (t.auto_fight && !before(frame_input.frame_time, t.auto_end_time)) {
    t.auto_fight = 0;
    system_and_chat("Auto Fight ends, please give an order.");
  }
  // A nonzero return word skips the first-round wait and marks every side unit loaded. Otherwise
  // the wait runs unless auto fight is on, and afterwards only the player's unit is marked.
  if (battle_return_word != 0) {
    side_loaded();
  } else {
    if (!t.auto_fight) co_await battle_first_round_wait();
    const int32_t player = player_unit();
    if (player >= 0) fight_units[player].loaded = 1;
  }
  req_battle_ready();
  // The return word is used up by this entry.
  battle_return_word = 0;
  if (player_unit() < 0) show_system_message("Press Quit to leave battle Mode", 0);
  if (t.auto_fight) {
    // Clearing each side's sent flag lets the auto-fight command below go out for this round.
    for (BATTLE_COMMAND_SIDE& s : battle_commands.side) s.sent = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%d Seconds left for Auto Fight.",
                  static_cast<int>(static_cast<int32_t>(t.auto_end_time - frame_input.frame_time) / 1000));
    system_and_chat(text);
    battle_select_command(BATTLE_WHO_PLAYER, 9, 1);
  }
}

}  // namespace

void battle_enter() { battle_task_start(enter()); }

void battle_draw_finish_frame() {
  const int32_t player = player_unit();
  // Draws nothing without a living player unit or without the item media loaded.
  if (player < 0 || fight_units[player].hp <= 0 || battle_graphics.media[BATTLE_MEDIA_ITEM] < 0) return;
  // Draws only on frames that a replay speed factor lets through, and only once the round has
  // ended.
  if (frame_counter() % battle_speed_factor() != 0 || !battle_round_end_byte || !screen_back) return;
  battle_draw_frame(screen_back);
  // The item frame and the count appear only when the player has more than one action.
  if (battle_turn.action_count > 1) {
    battle_draw_item_frame_at(12, 370, 180, screen_back);
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(battle_turn.action_count));
    battle_draw_digits(text, 80, screen_back);
  }
}

namespace {

BattleTask leave() {
  player_walk_stop();
  edit_activate(&chat_input_box);
  battle_draw_finish_frame();
  // Without the round-end byte the task stops here and the battle screen stays up.
  if (!battle_round_end_byte) co_return;
  battle_free_graphics();
  char_views_release();
  close_all_windows();
  chat_bubbles_reset();
  chat_bubbles_clear();

  // The own map character comes back with the scene's messages; a silent or lost server must not
  // hold the client here.
  const uint32_t give_up = frame_input.frame_time + kOwnCharWaitMs;
  // The loop also ends if the round-end byte is cleared while waiting. It breaks at once on a lost
  // world link, a nonzero link-lost word, a leave mode or the 30 s limit.
  while (scene_find_char(frame_input.own_char_id) < 0 && battle_round_end_byte) {
    if (!net_link.world_connected || link_lost_word != 0 || leaving()) break;
    if (!before(frame_input.frame_time, give_up)) break;
    co_await battle_bare_frame(kFrameMs);
  }
  const int32_t own = scene_find_char(frame_input.own_char_id);
  // Without a found character the posture is not restored, and the code below leaves the battle
  // anyway.
  if (own >= 0) scene_set_char_posture(own, player_posture);
  in_battle_flag = 0;
  battle_round_end_byte = 0;
  // Map music is index 0; the battle played index 1.
  play_music(map_state.music_files[0]);
  if (screen_new) {
    scene_draw_frame(screen_new);
    co_await battle_picture();
  }
  if (!client_debug_switch_set()) screen_transition_random3(plat::crt_rand() % 9);
  net_send_world(0xc0010, 0, nullptr, 0);
  battle_clear_spectators();
  // Word 1 becomes 2, so the character details are requested once per such leave.
  if (battle_leave_word == 1) {
    battle_leave_word = 2;
    req_char_details();
  }
  // Schedules a scene check 30 s after the leave.
  scene_refresh_deadline = frame_input.frame_time + kSceneCheckMs;
  plat::get().debugOut("battle leave");
}

}  // namespace

void battle_leave() { battle_task_start(leave()); }
