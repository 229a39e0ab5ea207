// The mouse filter of the window procedure: event codes, position, button flags, the wheel
// remainder and the cursor chosen for the client area; the cursor slots.
#include "engine/engine_main/engine_main.h"
#include "engine/input/input_state.h"
#include "plat/platform.h"
#include "plat/winmsg.h"

namespace {

INPUT_MOUSE& ms() { return input_state().mouse; }

// Event codes kept in the mouse record; every one has bit 7 set, which input_wait_mouse_event
// tests for.
enum : uint8_t {
  EV_MOVE = 241,
  EV_MOVE_LEFT = 242,
  EV_MOVE_RIGHT = 243,
  EV_LEFT_DOWN = 244,
  EV_LEFT_UP = 245,
  EV_LEFT_DOUBLE = 246,
  EV_RIGHT_DOWN = 247,
  EV_RIGHT_UP = 248,
  EV_RIGHT_DOUBLE = 249,
  EV_MIDDLE_DOWN = 250,
  EV_MIDDLE_UP = 251,
  EV_MIDDLE_DOUBLE = 252,
  EV_WHEEL_FORWARD = 253,
  EV_WHEEL_BACK = 254,
  EV_MOVE_MIDDLE = 255
};

// The button or move message's event code; 0 for other messages.
uint8_t button_event(uint32_t message, uint16_t flags) {
  switch (message) {
    case plat::WM_MOUSEMOVE:
      // With several buttons held, left wins over right and right over middle.
      if (flags & plat::MK_LBUTTON) return EV_MOVE_LEFT;
      if (flags & plat::MK_RBUTTON) return EV_MOVE_RIGHT;
      if (flags & plat::MK_MBUTTON) return EV_MOVE_MIDDLE;
      return EV_MOVE;
    case plat::WM_LBUTTONDOWN: return EV_LEFT_DOWN;
    case plat::WM_LBUTTONUP: return EV_LEFT_UP;
    case plat::WM_LBUTTONDBLCLK: return EV_LEFT_DOUBLE;
    case plat::WM_RBUTTONDOWN: return EV_RIGHT_DOWN;
    case plat::WM_RBUTTONUP: return EV_RIGHT_UP;
    case plat::WM_RBUTTONDBLCLK: return EV_RIGHT_DOUBLE;
    case plat::WM_MBUTTONDOWN: return EV_MIDDLE_DOWN;
    case plat::WM_MBUTTONUP: return EV_MIDDLE_UP;
    case plat::WM_MBUTTONDBLCLK: return EV_MIDDLE_DOUBLE;
    default: return 0;
  }
}

// A screen point (wheel, non-client move) as the stored position.
void position_from_screen(int32_t sx, int32_t sy) {
  INPUT_MOUSE& m = ms();
  m.screen_x = sx;
  m.screen_y = sy;
  // Wheel and non-client messages carry screen coordinates, so the point is converted to the main
  // window's client area before the offset is subtracted.
  plat::Point c = plat::get().windows().screenToClient(sys_main_window(), plat::Point{sx, sy});
  m.x = c.x - m.offset_x;
  m.y = c.y - m.offset_y;
}

}  // namespace

void input_mouse_init() {
  INPUT_MOUSE& m = ms();
  // The arrow is fetched before the record is zeroed; every slot and the current cursor then start
  // as the arrow, the system cursor counts as shown, and the pointer as inside the client area.
  const plat::CursorId arrow = plat::get().cursors().arrow();
  m = INPUT_MOUSE{};
  m.cursor_flags = 1;
  m.current_cursor = arrow;
  for (plat::CursorId& c : m.slots) c = arrow;
  m.in_client = 1;
}

int input_on_mouse_message(uint32_t message, uint32_t wParam, int32_t lParam) {
  INPUT_MOUSE& m = ms();
  // lParam packs x in the low and y in the high 16 bits, each signed, so points left of or above
  // the window come out negative.
  const int32_t x = static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFF);
  const int32_t y = static_cast<int16_t>(static_cast<uint32_t>(lParam) >> 16);
  if (uint8_t ev = button_event(message, static_cast<uint16_t>(wParam))) {
    // Each button or move message replaces the flags, position and event code; the event stays
    // until input_clear_key or the next event.
    m.button_flags = static_cast<uint16_t>(wParam);
    m.x = x - m.offset_x;
    m.y = y - m.offset_y;
    m.event = ev;
    // Coming back into the client area by a move or left press re-applies bit 0 of the cursor
    // flags, after a non-client move forced the system cursor on.
    if ((message == plat::WM_MOUSEMOVE || message == plat::WM_LBUTTONDOWN) && m.in_client == 0) {
      m.in_client = 1;
      plat::get().cursors().show((m.cursor_flags & 1) != 0);
    }
    return 1;
  }
  switch (message) {
    case plat::WM_MOUSEWHEEL: {
      m.button_flags = static_cast<uint16_t>(wParam);
      // Summed in 32 bits and kept within the i16 record, so a long turn cannot wrap it.
      int32_t sum = m.wheel_remainder + static_cast<int16_t>(wParam >> 16);
      if (sum > 32767) sum = 32767;
      if (sum < -32768) sum = -32768;
      m.wheel_remainder = static_cast<int16_t>(sum);
      position_from_screen(x, y);
      // One step per direction per message: two notches in one message (240) give one forward
      // event and leave 120 for later; the remainder is only cleared by input_clear_key.
      if (m.wheel_remainder >= 120) {
        m.wheel_remainder = static_cast<int16_t>(m.wheel_remainder - 120);
        m.event = EV_WHEEL_FORWARD;
      }
      if (m.wheel_remainder <= -120) {
        m.wheel_remainder = static_cast<int16_t>(m.wheel_remainder + 120);
        m.event = EV_WHEEL_BACK;
      }
      return 1;
    }
    case plat::WM_SETCURSOR: {
      plat::Point p = plat::get().cursors().position();
      plat::Rect r = plat::get().windows().clientRect(sys_main_window());
      // Picks the client-area cursor or the current slot's cursor by whether the pointer lies
      // inside the rectangle, right and bottom exclusive.
      const bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
      plat::get().cursors().set(inside ? m.client_cursor : m.current_cursor);
      return 1;
    }
    case plat::WM_NCMOUSEMOVE:
      position_from_screen(x, y);
      if (m.in_client == 1) {
        m.in_client = 0;
        plat::get().cursors().show(true);
      }
      // Returning 0 leaves the non-client move to the window procedure as well.
      return 0;
    default: return 0;
  }
}

void input_get_mouse_pos(int32_t* x, int32_t* y) {
  if (x) *x = ms().x;
  if (y) *y = ms().y;
}

void input_set_mouse_pos(int32_t x, int32_t y) {
  plat::get().cursors().setPosition(plat::Point{x, y});
  ms().x = x;
  ms().y = y;
}

int8_t input_get_event() {
  const INPUT_MOUSE& m = ms();
  if (m.event != 0) return static_cast<int8_t>(m.event);
  // Without a pending event a held left button reports -14 (242 as a byte, the left-drag move
  // code) and a held right button -13 (243).
  if (m.button_flags & plat::MK_LBUTTON) return -14;
  if (m.button_flags & plat::MK_RBUTTON) return -13;
  return 0;
}

uint8_t input_get_event_u8() { return static_cast<uint8_t>(input_get_event()); }

int input_shift_flag() { return (ms().button_flags & plat::MK_SHIFT) ? 1 : 0; }
int input_ctrl_flag() { return (ms().button_flags & plat::MK_CONTROL) ? 1 : 0; }

void input_clear_key() {
  ms().event = 0;
  // The button flags stay, so input_get_event still reports a held button afterwards.
  ms().wheel_remainder = 0;
}

// ---- cursor slots ---------------------------------------------------------------------------

void input_show_cursor(int32_t /*ignored*/) {
  INPUT_MOUSE& m = ms();
  // Bit 0 records that the system cursor is on, so it is shown only once.
  if ((m.cursor_flags & 1) == 0) {
    plat::get().cursors().show(true);
    m.cursor_flags |= 1;
  }
}

void input_select_cursor(int32_t slot) {
  INPUT_MOUSE& m = ms();
  // Reselecting the current slot does nothing, so a cursor changed in that slot by
  // input_set_cursor_slot takes effect only after another slot was selected in between.
  if (!input_cursor_slot_ok(slot) || slot == m.current_slot) return;
  m.current_cursor = m.slots[slot];
  m.current_slot = static_cast<int16_t>(slot);
}

// Used by WM_SETCURSOR while the pointer is inside the client rectangle.
void input_set_cursor_shape(plat::CursorId cursor) { ms().client_cursor = cursor; }

int input_set_cursor_slot(int32_t slot, plat::CursorId cursor) {
  if (!input_cursor_slot_ok(slot)) return -1;
  ms().slots[slot] = cursor;
  return 0;
}

void input_set_cursor_hotspot(int32_t slot, int32_t x, int32_t y) {
  if (!input_cursor_slot_ok(slot)) return;
  ms().hot_x[slot] = x;
  ms().hot_y[slot] = y;
}
