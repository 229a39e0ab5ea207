// The in-game window manager: two circular lists with sentinel heads, the per-frame run and the
// close requests.
#include "base/windows/window_manager.h"

#include <algorithm>
#include <cstring>

#include "base/base_hooks.h"
#include "base/chat/chat_input_box.h"
#include "base/common/rect_overlap.h"
#include "base/game/frame_input.h"
#include "base/windows/game_edit.h"
#include "base/windows/modal_box.h"
#include "base/windows/tooltip.h"
#include "base/windows/window_slots.h"
#include "core/reset/module_resets.h"
#include "engine/engine_main/engine_main.h"
#include "plat/platform.h"
#include "plat/tier0.h"

int32_t window_current_id = -1;
int32_t window_front_id = -1;
WINDOW_DRAG window_drag = {-1, 0, 0, 0};
void (*window_route_edit_input)() = [] { edit_list_route_input(); };
void (*window_activate_chat_line)() = [] { edit_activate(&chat_input_box); };

namespace {

constexpr int32_t kFirstId = 10;

WINDOW_ENTRY g_heads[2];
int32_t g_counter = kFirstId;
// The top-most list's front window; the normal list's is window_front_id, which the panels set
// when they raise their own window. One word for both would make each list's run see the other's
// front as a change and use up every click while a pop-up shows.
int32_t g_topmost_front_id = -1;
std::vector<int32_t> g_close_requests;
int g_run_depth = 0;

WINDOW_ENTRY* head_of(uint8_t topmost) {
  WINDOW_ENTRY* h = &g_heads[topmost ? 1 : 0];
  if (!h->next) h->next = h->prev = h;  // first use
  return h;
}

WINDOW_ENTRY* find(uint8_t topmost, int32_t id) {
  WINDOW_ENTRY* h = head_of(topmost);
  for (WINDOW_ENTRY* e = h->next; e != h; e = e->next)
    if (e->id == id && !e->removed) return e;
  return nullptr;
}

// The last entry not marked removed (and, with shown_only, not hidden), or null.
WINDOW_ENTRY* tail_of(uint8_t topmost, bool shown_only = false) {
  WINDOW_ENTRY* h = head_of(topmost);
  for (WINDOW_ENTRY* e = h->prev; e != h; e = e->prev)
    if (!e->removed && !(shown_only && e->hidden)) return e;
  return nullptr;
}

bool shown(const WINDOW_ENTRY& e) { return !e.removed && !e.hidden; }

void unlink(WINDOW_ENTRY* e) {
  e->prev->next = e->next;
  e->next->prev = e->prev;
}

void link_at_tail(WINDOW_ENTRY* h, WINDOW_ENTRY* e) {
  e->prev = h->prev;
  e->next = h;
  h->prev->next = e;
  h->prev = e;
}

void purge(uint8_t topmost) {
  WINDOW_ENTRY* h = head_of(topmost);
  for (WINDOW_ENTRY* e = h->next; e != h;) {
    WINDOW_ENTRY* next = e->next;
    if (e->removed) {
      unlink(e);
      plat::tier0::free(e);
    }
    e = next;
  }
}

void free_all(uint8_t topmost) {
  WINDOW_ENTRY* h = head_of(topmost);
  for (WINDOW_ENTRY* e = h->next; e != h;) {
    WINDOW_ENTRY* next = e->next;
    plat::tier0::free(e);
    e = next;
  }
  h->next = h->prev = h;
}

WINDOW_ENTRY* new_entry(uint8_t topmost, int32_t id, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        WindowCallback draw, WindowCallback input, uint32_t user) {
  // tier0's allocation ends the program when memory runs out.
  auto* e = static_cast<WINDOW_ENTRY*>(plat::tier0::alloc(sizeof(WINDOW_ENTRY)));
  std::memset(e, 0, sizeof *e);
  e->id = id;
  e->user = user;
  e->x0 = x0;
  e->y0 = y0;
  e->x1 = x1;
  e->y1 = y1;
  e->draw = draw;
  e->input = input;
  link_at_tail(head_of(topmost), e);
  tip_hide();
  return e;
}

bool contains(const WINDOW_ENTRY& e, int32_t x, int32_t y) { return x >= e.x0 && x < e.x1 && y >= e.y0 && y < e.y1; }

bool raising_event(uint8_t code) {
  return code == 241 || code == 242 || code == 244 || code == 245 || code == 247 || code == 248;
}

int32_t& front_id_of(uint8_t topmost) { return topmost ? g_topmost_front_id : window_front_id; }

bool main_window_minimised() {
  const plat::WindowId w = sys_main_window();
  return w != plat::kNoWindow && plat::get().windows().isMinimised(w);
}

// Runs one callback of a window with the current id set; the entry is not touched afterwards,
// since the callback may add or remove windows.
void run_callback(int32_t id, WindowCallback fn) {
  window_current_id = id;
  fn();
}

}  // namespace

int32_t window_add(int32_t x0, int32_t y0, int32_t x1, int32_t y1, WindowCallback draw, WindowCallback input,
                   uint32_t user, uint8_t topmost) {
  if (g_counter < kFirstId) g_counter = kFirstId;
  const int32_t id = g_counter++;
  new_entry(topmost, id, x0, y0, x1, y1, draw, input, user);
  return id;
}

int32_t window_add_plain(int32_t x0, int32_t y0, int32_t x1, int32_t y1, WindowCallback draw, WindowCallback input,
                         uint32_t user, int32_t id) {
  new_entry(0, id, x0, y0, x1, y1, draw, input, user);
  return id;
}

int32_t window_remove(int32_t id, uint8_t topmost) {
  WINDOW_ENTRY* e = find(topmost, id);
  if (!e) return -2;
  e->removed = true;
  if (g_run_depth == 0) purge(topmost);
  return 0;
}

void window_bring_to_front(int32_t id, uint8_t topmost) {
  WINDOW_ENTRY* e = find(topmost, id);
  if (!e) return;
  unlink(e);
  link_at_tail(head_of(topmost), e);
}

void window_set_hidden(int32_t id, uint8_t topmost, bool hidden) {
  WINDOW_ENTRY* e = find(topmost, id);
  if (!e || e->hidden == hidden) return;
  e->hidden = hidden;
  if (!hidden) {
    // Asked back, it comes in front of the others, and the next click reaches it.
    window_bring_to_front(id, topmost);
    front_id_of(topmost) = id;
    return;
  }
  // The front is the shown window before it, so that a click there is not taken for a raise.
  if (front_id_of(topmost) == id) {
    const WINDOW_ENTRY* front = tail_of(topmost, true);
    front_id_of(topmost) = front ? front->id : -1;
  }
  // Its fields went with it: typing goes to the chat line, as after a close.
  if (window_slots[WindowKind::MessageEntry] < 0 && window_activate_chat_line) window_activate_chat_line();
}

bool window_is_hidden(int32_t id, uint8_t topmost) {
  const WINDOW_ENTRY* e = find(topmost, id);
  return e && e->hidden;
}

int32_t window_get_rect(int32_t id, int32_t* rect_out, uint32_t* state_out, uint8_t topmost) {
  const WINDOW_ENTRY* e = find(topmost, id);
  if (!e) return -2;
  if (rect_out) {
    rect_out[0] = e->x0;
    rect_out[1] = e->y0;
    rect_out[2] = e->x1;
    rect_out[3] = e->y1;
  }
  if (state_out) *state_out = e->state;
  return 0;
}

void window_set_rect(int32_t id, const int32_t* rect, uint32_t state, uint8_t topmost) {
  WINDOW_ENTRY* e = find(topmost, id);
  if (!e) return;
  e->state = state;
  if (rect) {
    e->x0 = rect[0];
    e->y0 = rect[1];
    e->x1 = rect[2];
    e->y1 = rect[3];
  }
}

int32_t window_hit_test(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int32_t probe[4] = {x0, y0, x1, y1};
  WINDOW_ENTRY* h = head_of(0);
  for (WINDOW_ENTRY* e = h->next; e != h; e = e->next) {
    const int32_t r[4] = {e->x0, e->y0, e->x1, e->y1};
    if (shown(*e) && rect_overlap_test(r, probe)) return e->id;
  }
  return -2;
}

bool window_any_open() { return tail_of(0) != nullptr; }

WINDOW_ENTRY* window_list_head() { return head_of(0); }

void window_request_close(int32_t id) {
  if (std::find(g_close_requests.begin(), g_close_requests.end(), id) == g_close_requests.end()) {
    g_close_requests.push_back(id);
  }
}

const std::vector<int32_t>& window_close_requests() { return g_close_requests; }

void window_drag_start(int32_t id, uint8_t topmost, int32_t offset_x, int32_t offset_y) {
  window_drag = WINDOW_DRAG{id, topmost, offset_x, offset_y};
}

const std::vector<WINDOW_ENTRY>& window_list(uint8_t topmost) {
  static std::vector<WINDOW_ENTRY> copies[2];
  std::vector<WINDOW_ENTRY>& out = copies[topmost ? 1 : 0];
  out.clear();
  WINDOW_ENTRY* h = head_of(topmost);
  for (WINDOW_ENTRY* e = h->next; e != h; e = e->next) out.push_back(*e);
  return out;
}

void window_lists_run(uint8_t topmost) {
  // A list of hidden windows still routes the typing: the HUD leaves that to the lists while any
  // window is open.
  if (!tail_of(topmost)) return;
  const WINDOW_ENTRY* tail = tail_of(topmost, true);
  const int32_t mx = frame_input.raw_mouse_x, my = frame_input.raw_mouse_y;

  // Raise the window under a press or click; the event that raised it is used up.
  int32_t candidate = -1;
  bool changed = false;
  WINDOW_ENTRY* h = head_of(topmost);
  if (raising_event(frame_input.event_code)) {
    for (WINDOW_ENTRY* e = h->prev; e != h; e = e->prev) {
      if (shown(*e) && contains(*e, mx, my)) {
        candidate = e->id;
        changed = candidate != front_id_of(topmost);
        break;
      }
    }
  }
  // Windows with user bit 0 stand in front of the others: a press on one of them raises it as on
  // any window, and every other frame brings the front-most of them forward and uses the event up.
  // Two of them raised in turn would take each other's every click.
  const WINDOW_ENTRY* pressed = candidate >= 0 ? find(topmost, candidate) : nullptr;
  if (!pressed || !(pressed->user & 1)) {
    for (WINDOW_ENTRY* e = h->prev; e != h; e = e->prev) {
      if (shown(*e) && (e->user & 1)) {
        candidate = e->id;
        changed = true;
        break;
      }
    }
  }
  if (window_slots[WindowKind::SystemMenu] != -1) candidate = window_slots[WindowKind::SystemMenu];
  if (changed) {
    // Ids below 10 are the caller-chosen ones of the normal list.
    window_bring_to_front(candidate, candidate >= kFirstId ? topmost : 0);
    front_id_of(topmost) = candidate;
    frame_input.event_code = 0;
  } else {
    front_id_of(topmost) = tail ? tail->id : -1;
  }

  window_current_id = -1;
  // Each run has its own requests; a run nested in a callback keeps the outer run's.
  struct RunGuard {
    std::vector<int32_t> outer = std::move(g_close_requests);
    RunGuard() {
      g_close_requests.clear();
      ++g_run_depth;
    }
    ~RunGuard() {
      g_close_requests = std::move(outer);
      if (--g_run_depth == 0) {
        purge(0);
        purge(1);
      }
    }
  } guard;

  // The callbacks may add or remove windows: walk a snapshot of ids and look each one up.
  std::vector<int32_t> ids;
  for (WINDOW_ENTRY* e = h->next; e != h; e = e->next)
    if (shown(*e)) ids.push_back(e->id);
  if (!main_window_minimised()) {
    for (int32_t id : ids) {
      const WINDOW_ENTRY* e = find(topmost, id);
      if (e && !e->hidden && e->draw) run_callback(id, e->draw);
    }
  }
  window_current_id = -1;
  if (base_hooks.dragged_item_draw) base_hooks.dragged_item_draw();

  if (!MODAL_BOX_HANDLER) {
    if (window_route_edit_input) window_route_edit_input();
    window_current_id = -1;
    const WINDOW_ENTRY* front = tail_of(topmost, true);
    if (front && contains(*front, mx, my) && front->input) run_callback(front->id, front->input);
    window_current_id = -1;
  }

  if (!g_close_requests.empty()) {
    if (window_slots[WindowKind::MessageEntry] < 0 && window_activate_chat_line) window_activate_chat_line();
    // Copy first: the removals must not see requests added behind them.
    const std::vector<int32_t> requests = g_close_requests;
    for (int32_t id : requests) window_remove(id, topmost);
  }
}

void window_manager_reset() {
  free_all(0);
  free_all(1);
  g_counter = kFirstId;
  g_close_requests.clear();
  g_run_depth = 0;
  window_current_id = -1;
  window_front_id = -1;
  g_topmost_front_id = -1;
  window_drag = WINDOW_DRAG{-1, 0, 0, 0};
}

MODULE_RESET("window manager", window_manager_reset);
