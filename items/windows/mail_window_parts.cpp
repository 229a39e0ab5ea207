/*
 * Holds drawing and input steps shared by the mail windows: the attachment cell with its amount,
 * the icon for a mail's kind, and the hover, drag and close handling that each input callback
 * calls. None of them keeps state; they read frame_input and draw to screen_back.
 */
#include "items/windows/mail_window_parts.h"

#include <cstdio>
#include <cstring>

#include "base/game/frame_input.h"
#include "base/items/item_icon_table.h"
#include "base/windows/item_window_art.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"

namespace {
constexpr uint8_t EVENT_HOVER = 0, EVENT_MOVED = 241, EVENT_LEFT_HELD = 242, EVENT_RIGHT_RELEASE = 248;
constexpr uint8_t KEY_CLOSE = 155;
// The toll kind draws no icon, which matches MAIL_KIND_TOLL's use in the mail window.
constexpr uint8_t KIND_TOLL = 2;
}  // namespace

void mail_draw_item_cell(int32_t x, int32_t y, int16_t icon, int32_t amount) {
  if (!screen_back) return;
  if (const Img256Frame* f = item_icon_frame(icon))
    img256_draw(x + MAIL_ITEM_CELL.x0, y + MAIL_ITEM_CELL.y0, f, screen_back);
  char text[16];
  std::snprintf(text, sizeof text, "%d", amount);
  font_draw_text(0, 0, "~Z1", 1, nullptr);
  // Characters are taken as 6 pixels wide, so the text starts 3 pixels per character left of x +
  // 42. For example, "250" starts at x + 33.
  font_draw_text(x + 42 - 3 * static_cast<int32_t>(std::strlen(text)), y + 293, text, 1, screen_back);
}

void mail_draw_kind_icon(uint8_t kind, int32_t x, int32_t y) {
  switch (kind) {
    case 1: item_window_button(171, x, y); break;
    case KIND_TOLL: break;
    case 3: item_window_button(172, x, y); break;
    case 4: item_window_button(174, x, y); break;
    default: item_window_button(173, x, y); break;
  }
}

bool mail_window_input_common(const WINDOW_RECT& r, int32_t hit, const WINDOW_HIT_RECT* button, int32_t look) {
  const uint8_t event = frame_input.event_code;
  // The look is drawn for hover, move and held events. A null button or a negative look draws
  // nothing.
  if (button && look >= 0 && (event == EVENT_HOVER || event == EVENT_MOVED || event == EVENT_LEFT_HELD))
    item_window_button(look, r.x0 + button->x0, r.y0 + button->y0);
  if (event == EVENT_LEFT_HELD && hit < 0) window_start_drag(r);
  // Closing is requested by a right release on no element, or by the close key in any event.
  return (event == EVENT_RIGHT_RELEASE && hit < 0) || frame_input.scan_code == KEY_CLOSE;
}
