/*
 * Builds the client's shared interface resources through the init chain. task_system_initialize
 * clears the task state on every call, but runs init_chain, in order, only on its first call. Each
 * step returns 0 on success; the first nonzero result shows that step's failure text in a message
 * box and gives -1, with the exit status left at -1. The module reset restores the chain from
 * kChain and clears the once-flag, so the next call runs the whole chain again.
 */
#include "client/game/task_system_init.h"

#include <cstring>

#include "base/chat/chat_log.h"
#include "base/chat/friend_table.h"
#include "base/chat/msg_history.h"
#include "base/game/frame_step.h"
#include "base/game/game_leave_mode.h"
#include "base/game/game_main_state.h"
#include "base/game/system_mda.h"
#include "base/game/system_media.h"
#include "base/game/task_state.h"
#include "base/sound/music_state.h"
#include "base/sound/sound_front.h"
#include "base/state/game_screen_state.h"
#include "base/state/start_up_state.h"
#include "base/state/title_table.h"
#include "base/windows/hit_map.h"
#include "base/windows/message_box.h"
#include "base/windows/notice_lines.h"
#include "base/windows/window_slots.h"
#include "core/log/log.h"
#include "core/reset/module_resets.h"
#include "engine/emote/emote_text.h"
#include "engine/engine_main/engine_main.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/window_frame.h"
#include "graphics/mda/mda.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "ui/game_screen/game_screen_buttons.h"
#include "world/battle/battle_words.h"
#include "world/hud/hud_state.h"
#include "world/map/map_data.h"
#include "world/scene/chat_bubbles.h"
#include "world/scene/extra_media.h"
#include "world/scene/view_frames.h"
#include "world/weather/weather_module.h"

// Cleared on every call of task_system_initialize, not only the first, and again on module reset.
uint8_t task_system_state_block[TASK_STATE_BLOCK_SIZE] = {};

namespace {

// Set by the first task_system_initialize; while it is true, later calls stop after the per-call
// resets and return 0.
bool g_initialised = false;

// The fixed interface media in their load order; "frames" files are read frame by frame.
struct MediaLoad {
  const char* name;
  bool frames;
};
// kButtonFile is this list's first entry, so it is already loaded when system_images_load takes
// its handle for the HUD buttons.
constexpr MediaLoad kFirstMedia[] = {
    {"system\\c1meu018b.mda", false}, {"npc\\Npc136a.MDA", false},   {"system\\head.mda", false},
    {"system\\weather.mda", false},   {"system\\estate.mda", false}, {"system\\icon.mda", false},
    {"system\\glow.mda", false},      {"system\\lock.mda", false},   {"system\\mend.mda", false},
    {"ani\\skl001.mda", false},       {"system\\info.mda", true},    {"system\\c1meu018a.mda", true},
};
constexpr const char* kButtonFile = "system\\c1meu018b.mda";
constexpr const char* kSettingsFile = "system\\c1meu026.mda";
constexpr MediaLoad kLastMedia[] = {
    {"system\\c1meu074.mda", false},     {"system\\mapmenu.mda", true},    {"system\\c1meu031.mda", true},
    {"system\\c1meu010.mda", true},      {"system\\phiz.mda", false},      {"system\\petaction.mda", false},
    {"system\\playeraction.mda", false}, {"system\\mapbutton.mda", false}, {"system\\mapbutton02.mda", false},
    {"system\\c1meu031.mda", false},     {"system\\c1meu010.MDA", false},  {"system\\item.mda", false},
    {"system\\bigitem.mda", false},
};
struct SettingsButton {
  int32_t command;
  const char* name;
};
// The command goes where the HUD buttons pass their frame, and the array index becomes the id:
// "Lower Volume" gets command 4 and id 1.
constexpr SettingsButton kSettingsButtons[SETTINGS_WINDOW_BUTTONS] = {
    {2, "Close"}, {4, "Lower Volume"}, {6, "Raise Volume"}};

// True only when every file loads. It stops at the first nonzero result and leaves the earlier
// files loaded; "frames" entries go through system_media_read_frames, the others through
// system_media_load.
template <size_t N>
bool load_all(const MediaLoad (&list)[N]) {
  for (const MediaLoad& m : list) {
    if ((m.frames ? system_media_read_frames(m.name) : system_media_load(m.name)) != 0) return false;
  }
  return true;
}

int32_t extra_media_init() {
  extra_media_reset();
  return 0;
}

int32_t display_text_init() {
  chat_bubbles_reset();
  return 0;
}

int32_t music_voice_init() {
  std::memset(effect_channels, 0, sizeof effect_channels);
  return 0;
}

// Does no work, so its chain step always passes.
int32_t system_control_init() { return 0; }

int32_t chat_data_init() {
  // Deleting first keeps a repeated call from leaking the earlier object; deleting a null pointer
  // does nothing.
  delete emote_text;
  emote_text = new IEmoteText;
  // Only a negative init result fails the step; zero or a positive value counts as success.
  return emote_text->emote_text_init("system\\Phiz.MDA") < 0 ? -1 : 0;
}

int32_t chat_data_buffer_init() {
  chat_log_reset();
  msg_history_reset();
  return 0;
}

int32_t title_data_init() {
  title_records_reset();
  return 0;
}

// The bitmap into holder (a kept one freed first); false with the log line when it cannot be made.
bool create_bitmap(BITMAP16** holder, int32_t width, int32_t height) {
  bitmap16_free(holder);
  *holder = bitmap16_create(width, height);
  if (*holder) return true;
  sys_log_printf(1, "Unable to collocate memory");
  return false;
}

// task_system_initialize runs these in this order. Each entry pairs a label, the step and the text
// shown when the step returns nonzero. game_control_init also runs again at the game main task's
// end.
constexpr INIT_STEP kChain[INIT_STEPS] = {
    {"colour control", colour_control_init, "Initialize color control Error !"},
    {"extra media", extra_media_init, "Initialize extra mda Error !"},
    {"display text", display_text_init, "Initialize display text Error !"},
    {"game control", game_control_init, "Initialize game control Error !"},
    {"music and voice", music_voice_init, "Initialize music & voice Error !"},
    {"system images", system_images_load, "Read system image error !"},
    {"map base data", map_base_data_init, "Initialize map_base_data Error !"},
    {"map control", map_control_init, "Initialize map control Error !"},
    {"system control", system_control_init, "Initialize system control Error !"},
    {"chat data", chat_data_init, "Initialize chat data Error !"},
    {"chat data buffer", chat_data_buffer_init, "Initialize chat data buffer Error !"},
    {"start-up data", start_up_data_init, "Initialize START_UP Error !"},
    {"title data", title_data_init, "Initialize Title data Error !"},
};

}  // namespace

// Writable, unlike kChain; the module reset copies kChain back over it.
INIT_STEP init_chain[INIT_STEPS] = {kChain[0], kChain[1], kChain[2], kChain[3],  kChain[4],  kChain[5], kChain[6],
                                    kChain[7], kChain[8], kChain[9], kChain[10], kChain[11], kChain[12]};

// Packs each system_colour_rgb entry into the pixel format, then fills the font's tables from it.
// For example, font colour 3 takes entry 3 as its text colour and entry 11 as its outline.
int32_t colour_control_init() {
  for (int i = 0; i < SYSTEM_COLOURS; ++i) system_colours[i] = pixel_ops.pack_rgb(system_colour_rgb[i]);
  // Text colour i is entry i and second colour i entry i + 8, so that text colour 0 stays white.
  for (int i = 0; i < WINFONT_COLOURS; ++i) {
    font_set_table_color(i, system_colours[i]);
    font_set_outline_color(i, system_colours[i + 8]);
  }
  return 0;
}

// Puts the music flags, leave mode, pick state, window slots and weather display back to their
// idle values and builds the hit map; it always returns 0.
int32_t game_control_init() {
  music_playing = 0;
  music_loop_flag = 0;
  game_leave_mode.flag = 0;
  game_leave_mode.mode = GAME_LEAVE_NONE;
  pick_char_id = -1;
  pick_hover_id = -1;
  PICK_AREA = HIT_GROUND;
  // The scene, the battle and the HUD write what lies under each pixel into it; without it the
  // pointer would find nothing but the ground.
  hit_map_create();
  window_slots_reset();
  weather_display_flag = 0;
  return 0;
}

// Returns -2 on the first media file or button that fails; the files loaded before the failure
// stay loaded.
int32_t system_images_load() {
  if (!load_all(kFirstMedia)) return -2;
  // Takes the window frame pieces from info.mda, which kFirstMedia has just read frame by frame.
  system_media_frame_images("system\\info.mda", window_frame_images, WINDOW_FRAME_PIECES);
  const int32_t buttons = system_media_handle(kButtonFile);
  // The button file is also the interface media of the common buttons, the macro boxes and the
  // guild windows.
  system_mda = buttons;
  // Builds one button per HUD_BUTTON_DEF from the button file's frame d.frame, with that entry's
  // tooltip and id.
  for (int i = 0; i < HUD_BUTTONS; ++i) {
    const HUD_BUTTON_DEF& d = hud_button_defs[i];
    if (mda_init_button(buttons, d.frame, &game_screen_button(i), d.tooltip, d.id) != 0) return -2;
  }
  if (system_media_load(kSettingsFile) != 0) return -2;
  const int32_t settings = system_media_handle(kSettingsFile);
  for (int i = 0; i < SETTINGS_WINDOW_BUTTONS; ++i) {
    const SettingsButton& b = kSettingsButtons[i];
    if (mda_init_button(settings, b.command, &settings_window_buttons[i], b.name, i) != 0) return -2;
  }
  return load_all(kLastMedia) ? 0 : -2;
}

// Creates one bitmap per map layer; the first failed allocation returns -1 and leaves the earlier
// layers in place.
int32_t map_base_data_init() {
  for (BITMAP16*& layer : map_layers) {
    if (!create_bitmap(&layer, MAP_LAYER_WIDTH, MAP_LAYER_HEIGHT)) return -1;
  }
  return 0;
}

int32_t map_control_init() {
  if (!create_bitmap(&map_control_bitmap, MAP_CONTROL_WIDTH, MAP_CONTROL_HEIGHT)) return -1;
  // The point handle is released before the file is loaded into it again, so a repeated call does
  // not keep the earlier object.
  mda_object_release(&map_point_handle);
  return mda_load_file("MDA\\point.mda", &map_point_handle) == 0 ? 0 : -1;
}

int32_t task_system_initialize() {
  task_state_reset();
  // These resets run on every entry to the task, even when the chain already ran.
  std::memset(task_system_state_block, 0, sizeof task_system_state_block);
  if (g_initialised) return 0;
  g_initialised = true;
  // Until the chain completes, an end of the process (a failed step, a close request while a
  // box waits) is a failure.
  sys_set_exit_status(-1);
  message_slots_clear();
  friend_table_reset();
  notice_lines_clear();
  view_frames_create(1);
  // Steps run strictly in init_chain order; the first nonzero return shows its failure text and
  // ends the start with -1, so no later step runs.
  for (const INIT_STEP& step : init_chain) {
    if (step.run() != 0) {
      show_message_box(step.failure_text, 1);
      return -1;
    }
  }
  // Passes the window's active state to the weather module once the chain's resources exist.
  weather_notify(sys_get_active_state());
  // A close that came in while the chain ran is taken in this frame step: still a failed start.
  frame_step();
  // The exit status becomes 0 only here, after both the chain and the frame step have passed.
  sys_set_exit_status(0);
  return 0;
}

// Returns the module to its state before initialisation: the once-flag, the state block, the
// colours, the init chain and the emote text are all reset, so the next task_system_initialize
// runs the full chain.
MODULE_RESET("system init task", [] {
  g_initialised = false;
  std::memset(task_system_state_block, 0, sizeof task_system_state_block);
  std::memset(system_colours, 0, sizeof system_colours);
  for (int i = 0; i < INIT_STEPS; ++i) init_chain[i] = kChain[i];
  delete emote_text;
  emote_text = nullptr;
});
