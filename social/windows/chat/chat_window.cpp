// The chat window's record, creation, showing and procedure.
#include "social/windows/chat/chat_window.h"

#include <cstdio>

#include "base/game/frame_input.h"
#include "base/windows/message_box.h"
#include "core/reset/module_resets.h"
#include "core/settings/settings.h"
#include "engine/system/system.h"
#include "plat/winmsg.h"
#include "social/windows/chat/chat_background.h"
#include "social/windows/chat/chat_window_hidden.h"
#include "social/windows/chat/chat_window_layout.h"

// The rows of the four languages, each in code page 936 as every game text is.
// clang-format off
const char* const CHAT_WINDOW_TITLES[4] = {
    "CHAT WINDOW",
    "\xC1\xC4\xCC\xEC\xBD\xE7\xC3\xE6",
    "\xC1\xC4\xCC\xEC\xBD\xE7\xC3\xE6",
    "\xA5\xC1\xA5\xE3\xA5\xC3\xA5\xC8",
};
// Each row takes a name (%s) and then a number (%d), in that order.
const char* const CHAT_TARGET_NOTICES[4] = {
    "#R Chat target is #N(#Y%s#N)#G%d",
    "#R\xCB\xBD\xC1\xC4\xB6\xD4\xCF\xF3\xC9\xE8\xB6\xA8\xCE\xAA#N(#Y%s#N)#G%d",
    "#R\xCB\xBD\xC1\xC4\x8C\xA6\xCF\xF3\xD4\x4F\xB6\xA8\x9E\xE9#N(#Y%s#N)#G%d",
    "#R\xA5\xC1\xA5\xE3\xA5\xC3\xA5\xC8\xCF\xE0\xCA\xD6\xA4\xCE\xD4\x4F\xB6\xA8\xA4\xCF#N(#Y%s#N)#G%d",
};
// Indexed by chat_window_values.language and then tab; chat_window_create keeps the language
// within 0 to 3.
const char* const CHAT_TAB_LABELS[4][CHAT_WINDOW_TABS] = {
    {"Local", "Party", "PM", "Guild", "Market", "World", "System", "Info", "FD", "GM"},
    {"\xB5\xB1\xC7\xB0", "\xB6\xD3\xCE\xE9", "\xCB\xBD\xC1\xC4", "\xB9\xAB\xBB\xE1", "\xBE\xAD\xBC\xC3",
     "\xCA\xC0\xBD\xE7", "\xCF\xB5\xCD\xB3", "\xD1\xB6\xCF\xA2", "FD", "GM"},
    {"\xAE\x94\xC7\xB0", "\xEA\xA0\xCE\xE9", "\xCB\xBD\xC1\xC4", "\xB9\xAB\x95\xFE", "\xBD\x9B\x9D\xFA",
     "\xCA\xC0\xBD\xE7", "\xCF\xB5\xBD\x79", "\xD3\x8D\xCF\xA2", "FD", "GM"},
    {"\xAC\x46\xD4\xDA", "\xA5\xC1\xA9\x60\xA5\xE0", "\xC4\xDA\xBE\x77", "\xA5\xAE\xA5\xEB\xA5\xC9",
     "\xBD\x55\x9C\x67", "\xCA\xC0\xBD\xE7", "INFO", "INFO", "FD", "GM"},
};
// clang-format on
const uint32_t CHAT_TAB_COLOURS[CHAT_WINDOW_TABS] = {
    plat::rgb24(128, 255, 128), plat::rgb24(255, 102, 0), plat::rgb24(255, 255, 255), plat::rgb24(128, 128, 255),
    plat::rgb24(255, 255, 0),   plat::rgb24(255, 0, 255), plat::rgb24(255, 0, 0),     plat::rgb24(255, 0, 0),
    plat::rgb24(255, 0, 0),     plat::rgb24(255, 0, 0),
};

CHAT_WINDOW_VALUES chat_window_values = {};

namespace {

CHAT_WINDOW g_window;
// chat_window_create returns this on failure and 0 on success.
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
constexpr uint32_t kSeparator = plat::rgb24(128, 128, 128);
constexpr uint32_t kTabFill = plat::rgb24(32, 32, 48), kTabInner = plat::rgb24(64, 64, 96),
                   kTabFrame = plat::rgb24(160, 160, 160);

plat::IWindowSystem& windows() { return plat::get().windows(); }

void clear_panes() {
  // Emptying a pane only zeroes its count.
  for (CHAT_PANE& p : g_window.panes) p.count = 0;
}

// Writes one log line at level 1 on every call, with the reason.
void log_once(const char* why) {
  char line[160];
  std::snprintf(line, sizeof line, "chat window: %s; the game runs on without it", why);
  sys_log(1, line);
}

}  // namespace

CHAT_WINDOW& chat_window_get() { return g_window; }

// The background as a pattern over 760 x 600, and the back buffer: the tab column cleared, the
// background from x 40, the pane separator.
void chat_window_compose_background() {
  CHAT_WINDOW& w = g_window;
  // Does nothing until set_up_drawing has made the bitmap and both canvases.
  if (!w.bitmap || !w.background || !w.back) return;
  const plat::Canvas24& b = *w.bitmap;
  // Tiles from the top left, so a 300 x 200 image starts tiles at x 0, 300 and 600 and at y 0, 200
  // and 400. The last tile in a direction may run past the edge.
  for (int32_t y = 0; y < CHAT_BACK_H; y += b.height())
    for (int32_t x = 0; x < CHAT_BACKGROUND_W; x += b.width())
      w.background->blit(x, y, b.width(), b.height(), b, 0, 0, plat::BlitOp::Copy);
  // The tab column is left at 0 here; the tabs are drawn into their own canvas.
  w.back->fill(plat::Rect{0, 0, CHAT_TAB_COLUMN, CHAT_BACK_H}, 0);
  w.back->blit(CHAT_TAB_COLUMN, 0, CHAT_BACKGROUND_W, CHAT_BACK_H, *w.background, 0, 0, plat::BlitOp::Copy);
  w.back->line(CHAT_TAB_COLUMN, CHAT_PANE_SPLIT, CHAT_BACK_W, CHAT_PANE_SPLIT, kSeparator, plat::LineEnd::LeftOff);
  // background_block keeps a copy of the composed background. When it cannot be made, a log line
  // is written and nothing else changes.
  if (!pixel_block_copy_canvas(&w.background_block, *w.background)) log_once("no memory for the chat background");
}

// The tab column in its own canvas, so that labels copied onto the back buffer never overwrite it.
void chat_window_draw_tabs() {
  CHAT_WINDOW& w = g_window;
  if (!w.tabs) return;
  // The whole canvas is cleared first, so nothing of a previous language's labels remains.
  w.tabs->fill(plat::Rect{0, 0, w.tabs->width(), w.tabs->height()}, 0);
  for (int32_t i = 0; i < CHAT_WINDOW_TABS; ++i) {
    const int32_t y = CHAT_TAB_STEP * i;
    // Each tab is a fill, an inner fill inset by 2 pixels and a frame, one tab every CHAT_TAB_STEP
    // pixels down.
    w.tabs->fill(plat::Rect{0, y, CHAT_TAB_W, y + CHAT_TAB_H}, kTabFill);
    w.tabs->fill(plat::Rect{2, y + 2, CHAT_TAB_W - 2, y + CHAT_TAB_H - 2}, kTabInner);
    w.tabs->frame(plat::Rect{0, y, CHAT_TAB_W, y + CHAT_TAB_H}, kTabFrame);
    const char* label = CHAT_TAB_LABELS[chat_window_values.language][i];
    // The length is counted in bytes, so a two-character code page 936 label (4 bytes) starts at x
    // 7, and labels of 6 bytes or more start at x 2.
    const int32_t x = std::string_view(label).size() < 6 ? 7 : 2;
    // Each label is drawn twice: in colour 0 one pixel right and down, then in the tab colour on
    // top of it.
    w.tabs->text(x, y + 3, label, 0);
    w.tabs->text(x - 1, y + 2, label, CHAT_TAB_COLOURS[i]);
    // Each tab's top is kept in tab_y; the module reset sets them to -1.
    w.tab_y[i] = y;
  }
}

namespace {

bool set_up_drawing() {
  CHAT_WINDOW& w = g_window;
  std::unique_ptr<plat::Canvas24> bitmap;
  // Only a failed load of chat_back0.bmp fails this, and then nothing in g_window has changed.
  if (chat_background_load("system/chat/chat_back0.bmp", bitmap) != ChatBackgroundResult::Ok) return false;
  w.bitmap = std::move(bitmap);
  w.background = std::make_unique<plat::Canvas24>(CHAT_BACKGROUND_W, CHAT_BACK_H);
  w.back = std::make_unique<plat::Canvas24>(CHAT_BACK_W, CHAT_BACK_H);
  // One tab column wide and tall enough for all ten tabs.
  w.tabs = std::make_unique<plat::Canvas24>(CHAT_TAB_COLUMN, CHAT_TAB_STEP * CHAT_WINDOW_TABS);
  chat_window_compose_background();
  chat_window_draw_tabs();
  return true;
}

void display_check() {
  const plat::Size s = windows().screenSize();
  g_window.screen_w = s.w;
  g_window.screen_h = s.h;
  // small_screen is set for widths below CHAT_WINDOW_SMALL_SCREEN. At exactly 800 wide, the
  // pointer is also marked as outside.
  chat_window_values.small_screen = s.w < CHAT_WINDOW_SMALL_SCREEN ? 1 : 0;
  if (s.w == 800) g_window.cursor_inside = 0;
}

void read_rects() {
  CHAT_WINDOW& w = g_window;
  if (!w.window) return;
  w.window_rect = windows().windowRect(w.window);
  w.client_rect = windows().clientRect(w.window);
}

void player_moved() {
  // This only asks for a placement and records the frame time of the move; nothing is placed here.
  chat_window_values.place_pending = 1;
  chat_window_values.player_moved = frame_input.frame_time;
}

}  // namespace

bool chat_window_place(bool forced) {
  CHAT_WINDOW& w = g_window;
  // Returns false without a window, or when forced is false and the main window's rect is
  // unchanged. Otherwise it places the window and returns whether a resize or a move was asked.
  if (!w.window) return false;
  const plat::WindowId main = windows().mainWindow();
  const plat::Rect m = windows().windowRect(main);
  if (!forced && m.left == w.main_rect.left && m.top == w.main_rect.top && m.right == w.main_rect.right &&
      m.bottom == w.main_rect.bottom)
    return false;
  w.main_rect = m;
  // Read again: the window manager's frame is known only once it has framed the window.
  read_rects();
  const CHAT_WINDOW_FRAME f{chat_window_values.frame.frameW, chat_window_values.frame.frameH,
                            chat_window_values.frame.caption};
  // The frame's total width, window width minus client width (816 - 800 gives 16), so the minimum
  // passed on is a whole-window width.
  const int32_t frame_x = w.window_rect.width() - w.client_rect.width();
  const CHAT_WINDOW_PLACE p = chat_window_placement(m, w.window_rect, w.screen_w, f, CHAT_WINDOW_MIN_W + frame_x);
  if (p.resized) chat_window_values.resized = 1;
  // Only what changed: a window manager busy with the player's drag is asked nothing it already
  // did.
  const bool size = p.rect.width() != w.window_rect.width();
  const bool move = p.rect.left != w.window_rect.left || p.rect.top != w.window_rect.top;
  // placing brackets the calls so that the WM_MOVE they cause is not taken as the player's.
  chat_window_values.placing = 1;
  // Only the width changes; the client height stays as it is.
  if (size) windows().resize(w.window, plat::Size{p.rect.width() - frame_x, w.client_rect.height()});
  if (move) windows().move(w.window, plat::Point{p.rect.left, p.rect.top});
  chat_window_values.placing = 0;
  read_rects();
  return size || move;
}

int32_t chat_window_create(uintptr_t, int32_t language) {
  // A language outside 0 to 3 falls back to 0. The first parameter is unused.
  chat_window_values.language = language >= 0 && language < 4 ? language : 0;
  chat_window_values.frame = windows().frameMetrics();
  display_check();
  const plat::WindowId main = windows().mainWindow();
  const plat::Rect m = windows().windowRect(main);
  const CHAT_WINDOW_FRAME f{chat_window_values.frame.frameW, chat_window_values.frame.frameH,
                            chat_window_values.frame.caption};
  const plat::Rect r = chat_window_initial_rect(m, g_window.screen_w, f);
  // A failure here returns before any window exists, so chat_window_place and show later do
  // nothing.
  if (!set_up_drawing()) {
    log_once("system/chat/chat_back0.bmp is missing or not 24 bits per pixel");
    return kFail;
  }
  // A cursor file that cannot be read leaves the arrow.
  g_window.cursor = plat::get().cursors().loadFile("system\\chat\\chat_curor.ani");
  plat::WindowDesc d;
  d.titleCp936 = CHAT_WINDOW_TITLES[chat_window_values.language];
  // The client is the initial rect's width less both side frames; its height is fixed.
  d.client = plat::Size{r.width() - 2 * f.frame_w, CHAT_WINDOW_CLIENT_H};
  // The player sizes it by its border: as wide as the background at most, never taller or
  // shorter.
  d.sizable = true;
  d.minClient = plat::Size{CHAT_WINDOW_MIN_W, CHAT_WINDOW_CLIENT_H};
  d.maxClient = plat::Size{CHAT_WINDOW_MAX_W, CHAT_WINDOW_CLIENT_H};
  d.pos = plat::Point{r.left, r.top};
  d.proc = chat_window_wndproc;
  d.owner = main;
  d.doubleClicks = true;
  // Created hidden, so it appears only through chat_window_show.
  d.hidden = true;
  d.cursor = g_window.cursor;
  const plat::WindowId id = windows().create(d);
  if (id == plat::kNoWindow) {
    log_once(("no second window: " + windows().lastError()).c_str());
    return kFail;
  }
  g_window.window = id;
  g_window.main_rect = m;
  read_rects();
  return 0;
}

void chat_window_show(int32_t on) {
  CHAT_WINDOW& w = g_window;
  // shown is recorded even without a window, so WM_DISPLAYCHANGE can apply it again later.
  chat_window_values.shown = on ? 1 : 0;
  if (!w.window) return;
  if (!on) {
    windows().show(w.window, plat::ShowMode::Hide);
    chat_window_update();
    return;
  }
  // On a small screen, a show toggles chat_window_hidden and calls back in through
  // chat_window_apply_mode. From 0 it toggles to 1 and show(0) hides. From 1 it toggles to 0,
  // show(1) toggles back to 1, then show(0) hides. Either way it ends hidden, with shown 0.
  if (chat_window_values.small_screen) {
    windows().show(w.window, plat::ShowMode::Hide);
    chat_window_hidden = chat_window_hidden ? 0 : 1;
    chat_window_apply_mode();
    return;
  }
  // The panes are emptied, placement is forced and last_update is zeroed before the update that
  // follows the show.
  clear_panes();
  chat_window_place(true);
  // NoActivate: showing does not take the focus from the main window.
  windows().show(w.window, plat::ShowMode::NoActivate);
  chat_window_values.last_update = 0;
  chat_window_update();
}

void chat_window_mode_apply() {
  // Windowed mode shows the chat window; full screen hides it.
  if (settings.full_screen == 0) {
    chat_window_hidden = 0;
    chat_window_show(1);
  } else {
    chat_window_hidden = 1;
    chat_window_show(0);
  }
}

void chat_window_apply_mode() { chat_window_show(chat_window_hidden == 0 ? 1 : 0); }

bool chat_window_next_background() {
  // Cycles through CHAT_WINDOW_BACKGROUNDS files, for example from 2 back to 0 when there are 3.
  // On failure the image and index stay, and a system message is shown.
  const int32_t next = (chat_window_values.background + 1) % CHAT_WINDOW_BACKGROUNDS;
  char path[64];
  std::snprintf(path, sizeof path, "system/chat/chat_back%d.bmp", next);
  std::unique_ptr<plat::Canvas24> bitmap;
  switch (chat_background_load(path, bitmap)) {
    case ChatBackgroundResult::Missing: show_system_message("bmp erro", 0); return false;
    case ChatBackgroundResult::NotTrueColour: show_system_message("bmp bitsPixel erro", 0); return false;
    case ChatBackgroundResult::Ok: break;
  }
  chat_window_values.background = next;
  g_window.bitmap = std::move(bitmap);
  chat_window_compose_background();
  chat_window_draw_tabs();
  return true;
}

int32_t chat_window_wndproc(const plat::Msg& m) {
  CHAT_WINDOW& w = g_window;
  const auto point = [&m] {
    // The low and high 16 bits of lParam as signed values, so points left of or above the client
    // come out negative.
    return plat::Point{static_cast<int16_t>(m.lParam & 0xFFFF), static_cast<int16_t>((m.lParam >> 16) & 0xFFFF)};
  };
  switch (m.message) {
    case plat::WM_DISPLAYCHANGE:
      display_check();
      // Applies the stored shown state again under the new screen size.
      chat_window_show(chat_window_values.shown);
      return 0;
    case plat::WM_DESTROY:
      // The chat window goes only with the program.
      plat::get().events().post(plat::kNoWindow, plat::WM_CLOSE, 0, 0);
      return 0;
    case plat::WM_MOVE:
      // A move the placement did not make is the player's: the window is put back beside the
      // main one.
      if (!chat_window_values.placing) player_moved();
      return 0;
    // Erasing is skipped; WM_PAINT presents the back buffer over the client.
    case plat::WM_ERASEBKGND: return 0;
    case plat::WM_SIZE: {
      const int32_t was = w.client_rect.width();
      read_rects();
      // The player sized it: the panes are laid out again at once, and the window goes back
      // beside the main one within the screen.
      if (w.client_rect.width() != was) {
        chat_window_values.resized = 1;
        chat_window_values.last_update = 0;
        player_moved();
      }
      return 0;
    }
    case plat::WM_PAINT:
      // Only the client-sized part of the back buffer is presented.
      if (w.back)
        windows().presentCanvas(w.window, *w.back, plat::Rect{0, 0, w.client_rect.width(), w.client_rect.height()});
      return 0;
    // Swallowed, so the window's frame cannot close it.
    case plat::WM_CLOSE: return 0;
    case plat::WM_MOUSEMOVE:
      w.pointer = point();
      w.cursor_inside = 1;
      return 0;
    case plat::WM_NCMOUSEMOVE:
      // The pointer left the client area: no button stays lit.
      w.cursor_inside = 0;
      return 0;
    case plat::WM_LBUTTONDOWN:
      w.left_click = 1;
      w.click_point = point();
      return 0;
    case plat::WM_RBUTTONDOWN:
      w.right_click = 1;
      w.click_point = point();
      return 0;
    // A left double click loads the next background image.
    case plat::WM_LBUTTONDBLCLK: chat_window_next_background(); return 0;
    default: break;
  }
  // Keyboard messages from WM_KEYDOWN up to 0x108 are sent on to the main window, which then also
  // gets the focus, so typing in the chat window reaches the game.
  if (m.message >= plat::WM_KEYDOWN && m.message <= 0x108) {
    plat::Msg forwarded = m;
    forwarded.window = windows().mainWindow();
    plat::get().events().send(forwarded);
    windows().setFocus(forwarded.window);
    return 0;
  }
  // Every other message goes to the default procedure.
  return windows().defWindowProc(m);
}

namespace {

void release_drawing() {
  CHAT_WINDOW& w = g_window;
  // Forgets the window id without destroying the window; chat_window_destroy destroys it first.
  w.window = plat::kNoWindow;
  w.bitmap.reset();
  w.background.reset();
  w.back.reset();
  w.tabs.reset();
  pixel_block_free(&w.background_block);
  pixel_block_free(&w.back_block);
}

}  // namespace

void chat_window_destroy() {
  CHAT_WINDOW& w = g_window;
  // Destroyed only if the platform still knows the window.
  if (w.window && windows().exists(w.window)) windows().destroy(w.window);
  release_drawing();
  // The cursor is freed only here; the module reset just forgets it.
  if (w.cursor) plat::get().cursors().free(w.cursor);
  w.cursor = 0;
}

MODULE_RESET("chat window", [] {
  CHAT_WINDOW& w = g_window;
  release_drawing();
  w.cursor = 0;  // the platform's cursors go with the platform
  w.main_rect = w.window_rect = w.client_rect = plat::Rect{};
  w.right_click = w.left_click = w.cursor_inside = 0;
  // -1 marks the tab tops as not yet drawn.
  for (int32_t& y : w.tab_y) y = -1;
  clear_panes();
  chat_window_values = CHAT_WINDOW_VALUES{};
});
