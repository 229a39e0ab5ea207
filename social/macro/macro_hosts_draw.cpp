// The host functions that draw into the back buffer: help boxes, the help panel, icons, boxes,
// texts and hints. Geometry is worked out in 64 bits and clipped to the screen, so script
// coordinates near the 32-bit limits cannot wrap.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/game/frame_input.h"
#include "base/game/system_mda.h"
#include "base/items/item_icon_table.h"
#include "base/windows/hint_box.h"
#include "base/windows/hit_map.h"
#include "base/windows/system_colours.h"
#include "core/reset/module_resets.h"
#include "engine/emote/emote_text.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/img256/sprite_state.h"
#include "graphics/primitives/gfx16.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "plat/platform.h"
#include "social/macro/macro_host_args.h"
#include "social/macro/macro_hosts.h"
#include "social/macro/macro_media.h"
#include "social/macro/macro_state.h"
#include "social/macro/macro_system.h"

namespace {

// This value marks covered pixels in the hit map and also serves as the highlight colour of
// hovered icons.
constexpr uint16_t kHitValue = 0xFFFE;
constexpr uint16_t kOutlineA = 0;
constexpr uint16_t kOutlineB = 255;
constexpr uint32_t kFlagsNormal = 2;
constexpr uint32_t kFlagsPanel = 0x12;
// It is passed for a hovered button together with a step of 6.
constexpr uint32_t kFlagsStep = 0x80;
constexpr int32_t kIconSize = 32;
// Text colour entries: entry 0 is the normal text colour; item names take their own.
constexpr int kNormalTextColour = 0;
constexpr int kItemNameColour = 2;
// This caps the length of a help section.
constexpr size_t kSectionMax = 1023;
constexpr float kEmoteSpeed = 0.07f;

// Whether the help box's first frame since it was last closed was reported to the debugger.
bool g_help_box_reported = false;
// The reset leaves each run unreported until the first help box frame.
MODULE_RESET("macro help box", [] { g_help_box_reported = false; });

// The values are widened to 64 bits so sums such as ix + 32 cannot overflow in the comparisons.
int64_t mouse_x() { return frame_input.mouse_x; }
int64_t mouse_y() { return frame_input.mouse_y; }

// Inclusive and strict tests of the mouse against a rectangle.
bool mouse_within(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  return mouse_x() >= x0 && mouse_x() <= x1 && mouse_y() >= y0 && mouse_y() <= y1;
}
// For a 32-pixel icon at x 100, mouse x 101..131 is inside, but 100 and 132 are not.
bool mouse_strictly_inside(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  return mouse_x() > x0 && mouse_x() < x1 && mouse_y() > y0 && mouse_y() < y1;
}

// Any code that reads frame_input later in the same frame sees no event or key.
void consume_input() {
  frame_input.event_code = 0;
  frame_input.key_code = 0;
}

// This tests whether a 64-bit value passes to a 32-bit drawing call unchanged. Calls with any
// value outside the range are skipped, not clipped.
bool fits(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The part of (x, y, w, h) on the screen, in 32 bits; nullopt when nothing of it is.
struct Box {
  int32_t x, y, w, h;
};
// For example, x -10 with w 50 gives x 0, w 40. A box that starts at or past HIT_MAP_WIDTH, or has
// w or h <= 0, gives nullopt.
std::optional<Box> on_screen(int64_t x, int64_t y, int64_t w, int64_t h) {
  const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(x + w, HIT_MAP_WIDTH), y1 = std::min<int64_t>(y + h, HIT_MAP_HEIGHT);
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return Box{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
             static_cast<int32_t>(y1 - y0)};
}

// It needs both an on-screen part and a hit map.
void fill_hit_map(int64_t x, int64_t y, int64_t w, int64_t h) {
  if (const auto b = on_screen(x, y, w, h); b && screen_hit_map)
    gfx16_fill_rect(b->x, b->y, b->w, b->h, kHitValue, screen_hit_map);
}

// Unlike fills, the outline is not clipped: it is drawn only when all four corners fit in 32 bits.
void dashed_outline(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (!fits(x0) || !fits(y0) || !fits(x1) || !fits(y1) || !screen_back) return;
  gfx16_draw_dashed_rect(static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1),
                         static_cast<int32_t>(y1), kOutlineA, kOutlineB, screen_back);
}

// A negative handle draws nothing, so callers can pass a failed media lookup straight through.
void run_command(int32_t handle, const char* command, int64_t x, int64_t y, uint32_t flags, int32_t step = 0) {
  if (handle < 0 || !fits(x) || !fits(y) || !screen_back) return;
  mda_run_command(handle, command, static_cast<int32_t>(x), static_cast<int32_t>(y), screen_back, flags, 0, 0, step);
}

// Draws emote-coded text into a rectangle.
void emote_text_in(int64_t x, int64_t y, int64_t w, int64_t h, const char* text) {
  if (!emote_text || !fits(x) || !fits(y) || !fits(w) || !fits(h)) return;
  emote_text->emote_text_draw_line(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w),
                                   static_cast<int32_t>(h), text);
  // Drawn at once: nothing else in the game screen's frame draws queued texts.
  if (screen_back) emote_text->emote_text_flush(frame_input.mouse_x, frame_input.mouse_y, kEmoteSpeed, screen_back, 0);
}

void font_text_at(int64_t x, int64_t y, const char* text) {
  if (!fits(x) || !fits(y) || !screen_back) return;
  font_draw_text(0, 0, "~Z1", 1, nullptr);
  font_draw_text(static_cast<int32_t>(x), static_cast<int32_t>(y), text, 1, screen_back);
}

// An icon of the item icon table, plain or additive, optionally marking the hit map.
void draw_icon(int32_t index, int64_t x, int64_t y, bool additive, bool highlighted) {
  // A null frame, such as from a bad index, draws nothing.
  const Img256Frame* frame = item_icon_frame(index);
  if (!frame || !fits(x) || !fits(y) || !screen_back) return;
  // The sprite state is saved and restored whole, so highlight settings never leak into later
  // draws.
  const SPRITE_DRAW_STATE saved = sprite_draw_state;
  if (highlighted) {
    sprite_draw_state.highlight_on = 1;
    sprite_draw_state.highlight_colour = kHitValue;
    sprite_draw_state.highlight_bitmap = screen_hit_map;
  }
  if (additive) {
    img256_draw_additive(static_cast<int32_t>(x), static_cast<int32_t>(y), frame, screen_back);
  } else {
    img256_draw(static_cast<int32_t>(x), static_cast<int32_t>(y), frame, screen_back);
  }
  sprite_draw_state = saved;
}

// The bytes of help text section n: sections end at each "*"; a section's text stops one byte
// before its "*", the last one two bytes before the end of the file; at most 1023 bytes.
std::optional<std::string> help_section(const std::string& file, int32_t n) {
  // Take the file "abc*defg*hi". Section 0 is "ab", section 1 is "def", section 2 is empty because
  // end 9 equals start 9, and section 3 is nullopt because only two stars exist.
  if (n < 0) return std::nullopt;
  size_t start = 0;
  for (int32_t i = 0; i < n; ++i) {
    const size_t star = file.find('*', start);
    if (star == std::string::npos) return std::nullopt;
    start = star + 1;
  }
  const size_t star = file.find('*', start);
  const int64_t end = star == std::string::npos ? static_cast<int64_t>(file.size()) - 2
                                                : static_cast<int64_t>(star) - 1;
  // A section whose end is at or before its start yields an empty string, not nullopt.
  if (end <= static_cast<int64_t>(start)) return std::string();
  return file.substr(start, std::min<size_t>(static_cast<size_t>(end) - start, kSectionMax));
}

}  // namespace

// The arguments are the icon index (1), text (2), x (3), y (4) and flag (5). A hovered icon is
// drawn additive and highlighted into the hit map with the text below it, and 1 is pushed only on
// a click, so a hover alone pushes nothing. Otherwise the icon is drawn additive only when the
// flag is nonzero, and 0 is pushed.
int32_t marco_get_button_item_result(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  const char* text = a.count() == 5 ? a.string(2) : nullptr;
  int32_t index = -1, xyf[3] = {};
  if (!text || !a.number(1, index) || !a.numbers(3, xyf) || index < 0 || index >= ITEM_ICON_COUNT) {
    a.push(-1);
    return 1;
  }
  const int64_t ix = xyf[0], iy = xyf[1];
  const int32_t flag = xyf[2];
  if (mouse_strictly_inside(ix, iy, ix + kIconSize, iy + kIconSize)) {
    draw_icon(index, ix, iy, true, true);
    font_text_at(ix, iy + kIconSize, text);
    if (frame_input.event_code == MACRO_EVENT_CLICK) a.push(1);
  } else {
    draw_icon(index, ix, iy, flag != 0, false);
    a.push(0);
  }
  // The text is drawn over the icon in the item-name colour, then entry 0 gets back the normal
  // colour, and input is consumed in both cases.
  font_set_table_color(0, system_colours[kItemNameColour]);
  font_text_at(ix, iy, text);
  font_set_table_color(0, system_colours[kNormalTextColour]);
  consume_input();
  return 1;
}

int32_t marco_show_message_text(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  // The arguments are title, text, a number whose type alone is checked, x and y.
  const bool shape = a.count() == 5;
  const char* title = shape ? a.string(1) : nullptr;
  const char* text = shape ? a.string(2) : nullptr;
  int32_t xy[2] = {};
  if (!title || !text || !a.is_number(3) || !a.numbers(4, xy)) {
    a.push(-1);
    return 1;
  }
  constexpr int64_t kWidth = 300;
  const int64_t bx = xy[0], by = xy[1];
  // The line count allows 16 pixels per byte over 260 pixels, with a minimum of 1. A 100-byte text
  // gives 1600 / 260 = 6 lines and a height of 10 * 6 + 80 = 140.
  const int64_t lines = std::max<int64_t>(1, (16 * static_cast<int64_t>(std::strlen(text))) / 260);
  const int64_t height = 10 * lines + 80;
  if (const auto b = on_screen(bx, by, kWidth, height); b && screen_back) {
    gfx16_fill_rect_blend(b->x, b->y, b->w, b->h, 255, screen_back, 100);
  }
  fill_hit_map(bx, by, kWidth, height);
  dashed_outline(bx, by, bx + kWidth, by + height);
  // The close button's hover zone is 328 by 28 from the box corner, wider than the 300-pixel box.
  const bool hover = mouse_within(bx, by, bx + 328, by + 28);
  run_command(system_mda, hover ? "MainCommand1" : "MainCommand2", bx + 272, by, kFlagsNormal);
  // The title is centred at 16 pixels per byte, so a 10-byte title starts at bx + 70. Titles wider
  // than 300 pixels start at bx.
  const int64_t title_x = bx + std::max<int64_t>(0, (kWidth - 16 * static_cast<int64_t>(std::strlen(title))) / 2);
  emote_text_in(title_x, by + 20, kWidth, 20, title);
  // Short texts still get a rectangle the renderer accepts (it draws nothing under 20 pixels).
  emote_text_in(bx + 20, by + 60, 260, std::max<int64_t>(20, height - 100), text);
  // The report is written once per opening and cleared again when the close click ends the box.
  if (!g_help_box_reported) {
    char line[96];
    std::snprintf(line, sizeof line, "macro help box %.64s", title);
    plat::get().debugOut(line);
    g_help_box_reported = true;
  }
  const bool closed = hover && frame_input.event_code == MACRO_EVENT_CLICK;
  if (closed) g_help_box_reported = false;
  // The result is -1 on the frame the close zone is clicked and 0 otherwise.
  a.push(closed ? -1 : 0);
  return 1;
}

// The arguments are the file name, icon, x, y and section. A section past the last "*" returns
// without pushing anything.
int32_t marco_show_message_text_ext(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  const char* file = a.count() == 5 ? a.string(1) : nullptr;
  int32_t v[4] = {};  // icon, x, y, section
  if (!file || !a.numbers(2, v)) {
    a.push(-1);
    return 1;
  }
  const std::string* whole = macro_media_text_file(file);
  if (!whole) {
    a.push(-1);
    return 1;
  }
  const int32_t icon = v[0], section = v[3];
  const std::optional<std::string> text = help_section(*whole, section);
  if (!text) return 1;
  const int32_t panel = macro_media_panel_file();
  if (panel < 0) {
    a.push(-1);
    return 1;
  }
  const int64_t px = v[1], py = v[2];
  run_command(panel, "MainCommand0", px, py, kFlagsPanel);
  // The panel is 342 by 390, the same area the mouse tests below use.
  fill_hit_map(px, py, 342, 390);
  run_command(system_mda, "MainCommand6", px + 23, py + 343, kFlagsNormal);
  emote_text_in(px + 30, py + 40, 280, 290, text->c_str());
  if (icon >= 0) draw_icon(icon, px + 10, py + 30, false, false);
  int32_t result = 0;
  // Inside the panel, a right release gives -1. A click on the reset button area (x + 23..x + 44,
  // y + 343..y + 364) resets the macro state and gives -1, and any input inside the panel is
  // consumed.
  if (mouse_within(px, py, px + 342, py + 390)) {
    if (frame_input.event_code == MACRO_EVENT_RIGHT) result = -1;
    if (mouse_within(px + 23, py + 343, px + 44, py + 364)) {
      font_text_at(244, 425, "Reset Help in the system setting");
      if (frame_input.event_code == MACRO_EVENT_CLICK) {
        result = -1;
        macro_state_reset();
      }
    }
    consume_input();
  }
  a.push(result);
  return 1;
}

// The arguments are text, x, y and mode. The text's type is checked, but it is not drawn.
int32_t marco_get_button_result(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  const char* text = a.count() == 4 ? a.string(1) : nullptr;
  int32_t v[3] = {};  // x, y, mode
  if (!text || !a.numbers(2, v)) {
    a.push(-1);
    return 1;
  }
  const int32_t icons = macro_media_icon_file();
  // Without the icon file, the call returns and pushes nothing.
  if (icons < 0) return 1;
  const int64_t bx = v[0], by = v[1];
  const int32_t mode = v[2];
  // A hovered button is drawn at step 6, highlighted into the hit map, and 1 is pushed only on a
  // click. Otherwise mode 1 picks kFlagsStep at step 0 and any other mode picks kFlagsPanel, and 0
  // is pushed.
  if (mouse_strictly_inside(bx, by, bx + kIconSize, by + kIconSize)) {
    const SPRITE_DRAW_STATE saved = sprite_draw_state;
    sprite_draw_state.highlight_on = 1;
    sprite_draw_state.highlight_colour = kHitValue;
    sprite_draw_state.highlight_bitmap = screen_hit_map;
    run_command(icons, "MainCommand0", bx, by, kFlagsStep, 6);
    sprite_draw_state = saved;
    if (frame_input.event_code == MACRO_EVENT_CLICK) a.push(1);
  } else {
    run_command(icons, "MainCommand0", bx, by, mode == 1 ? kFlagsStep : kFlagsPanel);
    a.push(0);
  }
  return 1;
}

// The arguments are x, y, w, h, blend level and colour, and nothing is pushed. The fill is clipped
// to the screen, the outline needs corners that fit in 32 bits, and the hit map is marked.
int32_t marco_draw_box(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  int32_t v[6] = {};  // x, y, w, h, level, colour
  if (a.count() != 6 || !a.numbers(1, v)) return 1;
  const int64_t x = v[0], y = v[1], w = v[2], h = v[3];
  // A zero or negative width or height draws nothing at all.
  if (w <= 0 || h <= 0) return 1;
  if (const auto b = on_screen(x, y, w, h); b && screen_back) {
    gfx16_fill_rect_blend(b->x, b->y, b->w, b->h, static_cast<uint16_t>(v[5]), screen_back, v[4]);
  }
  dashed_outline(x, y, x + w, y + h);
  fill_hit_map(x, y, w, h);
  return 1;
}

int32_t marco_draw_text(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  const char* text = a.count() == 5 ? a.string(3) : nullptr;
  int32_t xy[2] = {}, size_colour[2] = {};
  if (!text || !a.numbers(1, xy) || !a.numbers(4, size_colour)) return 1;
  // Entry 0 is set to the script's colour and set back to the normal colour afterwards. Sizes
  // other than 12 or 16 draw nothing but still restore the colour.
  font_set_table_color(0, static_cast<uint16_t>(size_colour[1]));
  if (size_colour[0] == 12 || size_colour[0] == 16) font_text_at(xy[0], xy[1], text);
  font_set_table_color(0, system_colours[kNormalTextColour]);
  return 1;
}

int32_t marco_draw_icon(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  const char* file = a.count() == 4 ? a.string(3) : nullptr;
  const char* command = a.count() == 4 ? a.string(4) : nullptr;
  int32_t xy[2] = {};
  if (!file || !command || !a.numbers(1, xy)) return 1;
  // The command runs from the file that macro_media_draw_file resolves, at the given x and y.
  run_command(macro_media_draw_file(file), command, xy[0], xy[1], kFlagsPanel);
  return 1;
}

int32_t marco_draw_hint_message(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  // Ten arguments are expected: nine numbers, then the text at position 10.
  const char* text = a.count() == 10 ? a.string(10) : nullptr;
  int32_t v[9] = {};  // x, y, w, h, the hint rectangle, mode
  if (!text || !a.numbers(1, v)) return 1;
  const int64_t x = v[0], y = v[1];
  // The hover test is inclusive over x..x + w and y..y + h, with the sums taken in 64 bits.
  if (!mouse_within(x, y, x + v[2], y + v[3])) return 1;
  const int32_t mode = v[8];
  const uint8_t event = frame_input.event_code;
  // Mode 0 shows the hint whenever the zone is hovered, mode 1 only with a press event, and mode 2
  // only with event 247. Any other mode never shows it.
  if (mode == 0 || (mode == 1 && event == MACRO_EVENT_PRESS) || (mode == 2 && event == MACRO_EVENT_247)) {
    HINT_RECT rect{v[4], v[5], v[6], v[7]};
    hint_box_draw(text, &rect, 0, -1, 0);
  }
  return 1;
}
