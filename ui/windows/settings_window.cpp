/*
 * Runs the settings window, which edits the live settings record directly so that music, effects
 * and volume take effect as they change. Opening saves a copy in settings_window.saved. Every
 * close goes through settings_window_closed, which writes the copy back and reapplies it; OK first
 * makes the copy equal the live record, so its changes survive. Spots 0..15 are option squares in
 * two columns, followed in hit order by the volume arrows, the four media-file buttons and the
 * close spot. Input stores the spot under the mouse in window_slots.settings_hover for draw, and
 * make_art reads the button art once until the module reset clears it.
 */
#include "ui/windows/settings_window.h"

#include <algorithm>
#include <cstdint>

#include "base/common/web_pages.h"
#include "base/game/frame_input.h"
#include "base/game/game_leave_mode.h"
#include "base/game/system_media.h"
#include "base/net/net_link.h"
#include "base/sound/sound_front.h"
#include "base/windows/item_window_art.h"
#include "base/windows/message_box.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "engine/draw/draw.h"
#include "engine/engine_main/engine_main.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/mda/mda.h"
#include "social/macro/macro_state.h"
#include "social/windows/chat/chat_window.h"
#include "ui/game_screen/game_screen_buttons.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"

SETTINGS_WINDOW_STATE settings_window{};

namespace {

constexpr const char* kFile = "system\\c1meu026.mda";
constexpr const char* kMendFile = "system\\mend.mda";
constexpr const char* kTickFile = "system\\c1meu018b.mda";
constexpr int32_t kBackground = 0;
constexpr int32_t kVolumeFrame = 1;
constexpr int32_t kTickCommand = 0;
constexpr WINDOW_RECT kDefaultRect = {215, 110, 215 + 370, 110 + 380};
constexpr int32_t kSpot = 21;
// Tops of the eight square rows: spot i sits in row i / 2, in the left column at x 17 for even i
// and the right column at 187 for odd i.
constexpr int32_t k_spot_rows[] = {81, 111, 171, 201, 231, 261, 291, 321};
// The words of spots 0 to 15 (spot 7 has none).
int32_t SETTINGS_RECORD::*const k_words[16] = {
    &SETTINGS_RECORD::full_screen,     &SETTINGS_RECORD::full_screen,
    &SETTINGS_RECORD::music,           &SETTINGS_RECORD::effects,
    &SETTINGS_RECORD::record_play,     &SETTINGS_RECORD::battle_display,
    &SETTINGS_RECORD::player_option_1, nullptr,
    &SETTINGS_RECORD::player_option_2, &SETTINGS_RECORD::bubbles,
    &SETTINGS_RECORD::player_option_3, &SETTINGS_RECORD::player_option_6,
    &SETTINGS_RECORD::player_option_4, &SETTINGS_RECORD::display_option_1,
    &SETTINGS_RECORD::player_option_5, &SETTINGS_RECORD::display_option_2,
};
// OK, home page, forum and system menu: commands of the settings file; their looks are the next
// two commands.
constexpr int32_t k_button_commands[] = {8, 11, 14, 17};
// Button rectangles used when the media file is missing, relative to the window.
constexpr WINDOW_HIT_RECT k_default_buttons[] = {{40, 345, 103, 366, SPOT_OK},
                                                 {120, 345, 183, 366, SPOT_HOME},
                                                 {200, 345, 263, 366, SPOT_FORUM},
                                                 {280, 345, 343, 366, SPOT_MENU}};
// The macro reset tick box; its square covers spot 7's place at (187, 201), the spot with no word.
constexpr int32_t kTickX = 187, kTickY0 = 200, kTickY1 = 221;

struct SETTINGS_ART {
  // Set before loading, so a missing file is not read again until the module reset clears the art.
  bool made = false;
  MDA_BUTTON background{};
  WINDOW_HIT_RECT buttons[4]{};
};
SETTINGS_ART g_art;

void make_art() {
  if (g_art.made) return;
  g_art.made = true;
  const int32_t handle = system_media_handle(kFile);
  // A failed load leaves a zeroed background, which window_rect turns into kDefaultRect.
  if (mda_init_button(handle, kBackground, &g_art.background, "", 0) != 0) g_art.background = MDA_BUTTON{};
  for (int32_t i = 0; i < 4; ++i) {
    MDA_BUTTON b{};
    g_art.buttons[i] = k_default_buttons[i];
    // Each button starts from its default rectangle and takes the file's rectangle only when that
    // command loads; its id stays SPOT_OK + i.
    if (mda_init_button(handle, k_button_commands[i], &b, "", i) == 0)
      g_art.buttons[i] = {b.left, b.top, b.right, b.bottom, SPOT_OK + i};
  }
}

WINDOW_RECT window_rect() {
  const MDA_BUTTON& b = g_art.background;
  return b.right > b.left ? WINDOW_RECT{b.left, b.top, b.right, b.bottom} : kDefaultRect;
}

WINDOW_HIT_RECT spot_rect(int32_t i) {
  // Example: spot 5 gives x 187 and y 171, a 21-pixel square from (187, 171) to (208, 192).
  const int32_t x = i % 2 ? 187 : 17, y = k_spot_rows[i / 2];
  return {x, y, x + kSpot, y + kSpot, i};
}

// The copy back over the live record, and the client following it again. A close from outside
// sends the servers the options only when it takes back some they may hold (the chat channel menu
// sends its filters at once); the window's own ends send them always.
void restore(WindowCloseBy by) {
  // Compared before the copy overwrites the live record, because afterwards the two would always
  // be equal.
  const bool options_differ = settings_option_block(settings) != settings_option_block(settings_window.saved);
  const bool outside = by == WindowCloseBy::All || by == WindowCloseBy::Topmost;
  settings = settings_window.saved;
  settings_reapply(!outside || options_differ);
}

// Its closed function restores the copy: only OK makes the copy the record first.
void close_window() { window_close_self(WindowKind::Settings); }

MODULE_RESET("settings window", [] {
  settings_window = SETTINGS_WINDOW_STATE{};
  g_art = SETTINGS_ART{};
});

// Any nonzero word becomes 0, so a stray 2 reads as on and flips to off.
void flip(int32_t& word) { word = word == 0 ? 1 : 0; }

void ok() {
  // The engine's mode word reads 0 for full screen and 1 for a window.
  const int mode = sys_get_display_mode();
  // The display mode is applied only when the chosen setting disagrees with the engine: full
  // screen 1 against mode 1, or windowed 0 against mode 0.
  if ((settings.full_screen == 1 && mode == 1) || (settings.full_screen == 0 && mode == 0)) draw_apply_display_mode();
  // A ticked macro reset sends eight zero bytes to the world server and clears the local macro
  // mask.
  if (settings_window.macro_reset) {
    const uint8_t zeros[8] = {};
    net_send_world(MACRO_MSG_MASK, 0, zeros, sizeof zeros);
    macro_state.mask = 0;
  }
  // The copy is made equal before closing, so the restore in the closed hook keeps these changes.
  settings_window.saved = settings;
  close_window();
  settings_save();
}

void click(int32_t spot) {
  if (spot >= 0 && spot <= SPOT_LAST_OPTION && spot != SPOT_UNUSED) {
    int32_t& word = settings.*k_words[spot];
    // The two display spots work as a pair: each one sets the word rather than flipping it, and
    // nothing is applied until OK.
    if (spot == SPOT_WINDOWED || spot == SPOT_FULL_SCREEN) {
      word = spot == SPOT_FULL_SCREEN ? 1 : 0;
      return;
    }
    flip(word);
    // Music and effects follow the flip at once, while a record play change only shows the restart
    // message.
    if (spot == SPOT_MUSIC) settings_play_music(word != 0);
    if (spot == SPOT_EFFECTS) settings_play_effects(word != 0);
    if (spot == SPOT_RECORD_PLAY) show_system_message(SETTINGS_RESTART_TEXT, 0);
    return;
  }
  switch (spot) {
    case SPOT_OK: ok(); break;
    case SPOT_HOME: open_web_page(SETTINGS_HOME_PAGE); break;
    case SPOT_FORUM: open_web_page(SETTINGS_FORUM_PAGE); break;
    case SPOT_MENU:
      // Asks for the system menu through game_leave_mode and then closes, which writes the saved
      // copy back over any unconfirmed changes.
      game_leave_mode.flag = 1;
      game_leave_mode.mode = GAME_LEAVE_SYSTEM_MENU;
      close_window();
      break;
    case SPOT_CLOSE: close_window(); break;
    default: break;
  }
}

void run(const char* file, int32_t command, int32_t x, int32_t y, uint32_t flags) {
  char_window_command(file, command, x, y, flags);
}

}  // namespace

int32_t settings_spot_at(int32_t x, int32_t y) {
  // The order settles overlaps: option squares, then the volume arrows, the four buttons and the
  // close spot; the result is -1 when none match.
  for (int32_t i = 0; i < 16; ++i) {
    const WINDOW_HIT_RECT r = spot_rect(i);
    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return i;
  }
  if (y >= 142 && y < 162 && x >= 142 && x < 163) return SPOT_VOLUME_DOWN;
  if (y >= 142 && y < 162 && x >= 288 && x < 309) return SPOT_VOLUME_UP;
  const int32_t button = window_hit({g_art.buttons}, x, y);
  if (button >= 0) return button;
  if (x >= 333 && x < 361 && y >= 35 && y < 62) return SPOT_CLOSE;
  return -1;
}

void settings_window_toggle() {
  if (window_slots[WindowKind::Settings] >= 0) {
    window_toggle(WindowKind::Settings, kDefaultRect, nullptr, nullptr, 0, 0);
    return;
  }
  make_art();
  // Every close except OK writes back the copy taken here.
  settings_window.saved = settings;
  settings_window.macro_reset = 0;
  window_toggle(WindowKind::Settings, window_rect(), settings_window_draw, settings_window_input, 0, 0);
  // No spot counts as hovered until the first input pass.
  window_slots.settings_hover = -1;
  item_window_say(true, "settings");
}

void settings_window_draw() {
  WINDOW_RECT r{};
  if (!screen_back || !char_window_current_rect(&r)) return;
  const int32_t handle = system_media_handle(kFile);
  // Nothing is drawn while the settings media file cannot be found.
  if (mda_find_by_id(handle) < 0) return;
  run(kFile, kBackground, r.x0, r.y0, MDA_ADVANCE | MDA_LOOP);
  run(kMendFile, 5, r.x0 + 187, r.y0 + 171, MDA_ADVANCE);
  run(kMendFile, 2, r.x0 + kTickX, r.y0 + kTickY0, MDA_FIRST_STEP);
  if (settings_window.macro_reset) char_window_button(11, r.x0 + kTickX, r.y0 + kTickY0);
  // The volume bar, cut to the volume.
  if (const Img256Frame* bar = mda_frame_image(mda_find_by_id(handle), kVolumeFrame)) {
    const int32_t volume = std::clamp(settings.volume, 0, 100);
    // Example: a bar 120 pixels wide at volume 45 draws 54 pixels.
    img256_draw_width_limited(r.x0 + 172, r.y0 + 134, bar->width() * volume / 100, bar, screen_back);
  }
  const auto tick = [&](int32_t spot) {
    const WINDOW_HIT_RECT s = spot_rect(spot);
    run(kTickFile, kTickCommand, r.x0 + s.x0, r.y0 + s.y0, MDA_ADVANCE | MDA_LOOP);
  };
  tick(settings.full_screen == 1 ? SPOT_FULL_SCREEN : SPOT_WINDOWED);
  // Only words equal to 1 get a tick, and the spot without a word is skipped.
  for (int32_t spot = SPOT_MUSIC; spot <= SPOT_LAST_OPTION; ++spot)
    if (spot != SPOT_UNUSED && settings.*k_words[spot] == 1) tick(spot);

  const int32_t hover = window_slots.settings_hover;
  const uint8_t event = frame_input.event_code;
  // The held state picks the pressed look and the advancing animation for the small buttons and
  // the four bottom buttons.
  const bool down = event == EVENT_LEFT_HELD || event == 244;
  const auto small = [&](const MDA_BUTTON& b, int32_t x, int32_t y) {
    run(kFile, b.command + (down ? 1 : 0), r.x0 + x, r.y0 + y, down ? MDA_ADVANCE : MDA_FIRST_STEP);
  };
  if (hover == SPOT_VOLUME_DOWN) small(settings_window_buttons[1], 142, 141);
  if (hover == SPOT_VOLUME_UP) small(settings_window_buttons[2], 288, 141);
  if (hover == SPOT_CLOSE) small(settings_window_buttons[0], 333, 34);
  for (int32_t i = 0; i < 4; ++i) {
    const WINDOW_HIT_RECT& b = g_art.buttons[i];
    const bool over = hover == SPOT_OK + i;
    // Look 0 is normal, 1 hovered and 2 held; the look is added to each button's command.
    const int32_t look = over ? (down ? 2 : 1) : 0;
    run(kFile, k_button_commands[i] + look, r.x0 + b.x0, r.y0 + b.y0, over && !down ? MDA_FIRST_STEP : MDA_ADVANCE);
  }
}

void settings_window_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t x = frame_input.raw_mouse_x - r.x0, y = frame_input.raw_mouse_y - r.y0;
  const int32_t spot = settings_spot_at(x, y);
  // Stored for settings_window_draw, which reads the hover from window_slots instead of testing
  // the mouse itself.
  window_slots.settings_hover = spot;
  const uint8_t event = frame_input.event_code;
  if ((event == EVENT_LEFT_HELD || event == 244) && (spot == SPOT_VOLUME_DOWN || spot == SPOT_VOLUME_UP)) {
    // Moves one step per input pass while the button is held, clamped, so at 100 another step up
    // stays at 100; the music volume follows at once.
    settings.volume = std::clamp(settings.volume + (spot == SPOT_VOLUME_UP ? 1 : -1), 0, 100);
    game_music_set_volume(settings.volume);
  }
  if (event == EVENT_LEFT_RELEASE) {
    // The tick test uses its own rectangle, so it runs in addition to click(spot) for whatever
    // spot lies there.
    if (x >= kTickX && x < kTickX + kSpot && y >= kTickY0 && y < kTickY1) settings_window.macro_reset ^= 1;
    click(spot);
  } else if ((event == EVENT_RIGHT_RELEASE && spot < 0) || frame_input.scan_code == KEY_ESCAPE) {
    click(SPOT_CLOSE);
  }
  window_input_end();
}

void settings_window_closed(WindowCloseBy by) {
  // Clears the hover and then restores; after OK the copy already equals the record.
  window_slots.settings_hover = -1;
  restore(by);
}
