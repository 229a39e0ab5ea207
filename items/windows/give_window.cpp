/*
 * Runs the give window: up to three offer entries taken from the bag, an amount of gold typed into
 * a numeric edit box, and the send request to the scene character pick_give_target. Opening
 * empties the give group, caps the edit box at the pocket gold and shows it. Each input pass loads
 * the working bag page and trims each entry with offer_cut against its bag slot. It then handles
 * tooltips and clicks on the grid, entries and buttons, and commits the working page unless the
 * window closed. The give button reads the gold and refuses an empty offer with a message;
 * otherwise it commits, sends and closes. The window closes itself when the target is no longer in
 * the scene.
 */
#include "items/windows/give_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/game/frame_input.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/money_text.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
#include "base/windows/game_edit.h"
#include "base/windows/interaction_target.h"
#include "base/windows/item_window_art.h"
#include "base/windows/message_box.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "items/common/item_grid.h"
#include "items/common/item_money.h"
#include "items/common/item_requests.h"
#include "items/common/tip_hover.h"
#include "items/containers/item_offers.h"
#include "items/handlers/item_text.h"
#include "items/handlers/items_handlers.h"
#include "items/tip/tip_bag_item.h"
#include "items/tip/tip_text.h"
#include "items/trade/trade_records.h"
#include "items/windows/tip_box.h"
#include "plat/bytes.h"
#include "ui/game_screen/pick_mode.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr uint32_t MSG_GIVE = 0x70007;
constexpr uint8_t EVENT_HOVER = 0, EVENT_MOVED = 241, EVENT_LEFT_HELD = 242, EVENT_LEFT_RELEASE = 245,
                  EVENT_RIGHT_RELEASE = 248;
constexpr uint8_t KEY_ESCAPE = 155;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";
constexpr const char* SOUND_SWITCH = "EFC\\button03.wav";
constexpr const char* TEXT_NOTHING = "No item or gold to give! ";
constexpr const char* STAR = "\xA1\xEF";
// The gold edit box rectangle, relative to the corner, passed to edit_show_at.
constexpr CTL_RECT GOLD_BOX = {161, 281, 260, 297};
// The three entry cells form one row: entry i sits at x = 24 + 40 * i and y = 242, so entry 2 is
// at x 104.
constexpr int32_t CELL_X = 24, CELL_Y = 242, CELL_STEP = 40;
// Tip rows 24 to 26 stand for the three entries in tooltip and give_draw.
constexpr int32_t TIP_ROW_CELL = 24;
// The target name's colours: a player's (with its stars) and an NPC's.
constexpr uint16_t COLOUR_PLAYER = 0xFFE0, COLOUR_STARS = 0xF800, COLOUR_NPC = 0x07E0;

constexpr WINDOW_HIT_RECT k_buttons[] = {{247, 9, 275, 37, GIVE_HIT_CLOSE}, {180, 318, 243, 339, GIVE_HIT_GIVE}};

// The gold field is the shared amount edit at index 6.
CAmountEdit& gold_box() { return amount_edits[6]; }
ITEM_CONTAINERS& C() { return item_containers(); }

// The bag place of give entry i (its page and slot), false for a free entry.
bool entry_place(int32_t i, ITEM_PLACE* place) {
  // A negative code marks a free entry, and a code that does not decode to a bag place is treated
  // as free too.
  const int32_t code = C().give.code[i];
  return code >= 0 && item_decode_code(static_cast<uint32_t>(code), place) && place->container == ItemContainer::Bag;
}

void close_window() { window_close_self(WindowKind::Give); }

void draw_target(int32_t x, int32_t y) {
  const int32_t index = scene_find_char(pick_give_target);
  // Nothing is drawn when the target is not in the scene.
  if (index < 0 || !screen_back) return;
  const SCENE_CHAR& c = scene_chars[index];
  const uint16_t before = font_get_color();
  // A player's name sits between two star marks; the closing mark's x counts 6 pixels per
  // character, so a 5-letter name puts it at x + 44.
  if (c.kind == SCENE_KIND_PLAYER) {
    font_set_color(COLOUR_STARS);
    font_draw_text(x, y, STAR, 1, screen_back);
    font_set_color(COLOUR_PLAYER);
    font_draw_text(x + 14, y, c.name, 1, screen_back);
    font_set_color(COLOUR_STARS);
    font_draw_text(x + 14 + 6 * static_cast<int32_t>(std::strlen(c.name)), y, STAR, 1, screen_back);
  } else {
    font_set_color(COLOUR_NPC);
    font_draw_text(x, y, c.name, 1, screen_back);
  }
  font_set_color(before);
}

void give_draw() {
  int32_t r[4];
  uint32_t state = 0;
  if (window_get_rect(window_slots[WindowKind::Give], r, &state, 0) != 0) return;
  const int32_t x0 = r[0], y0 = r[1];
  item_page_load_working();
  const ITEM_BAG_PAGE& w = C().working;
  item_window_draw_frame(ITEM_FRAME_GIVE, x0, y0);
  const uint8_t event = frame_input.event_code;
  const int32_t hit = give_hit(frame_input.raw_mouse_x - x0, frame_input.raw_mouse_y - y0);
  // Button art follows only hover, move and held events, and shows pressed while the button is
  // held.
  if (event == EVENT_HOVER || event == EVENT_MOVED || event == EVENT_LEFT_HELD) {
    const bool pressed = event == EVENT_LEFT_HELD;
    if (hit == GIVE_HIT_CLOSE) item_window_button(pressed ? 2 : 1, x0 + 247, y0 + 9);
    if (hit == GIVE_HIT_GIVE) item_window_button(pressed ? 28 : 27, x0 + 180, y0 + 318);
  }
  if (w.loaded) {
    for (int32_t cell = 0; cell < ITEM_GRID_CELLS; ++cell)
      item_grid_draw_slot(x0 + item_grid_cell_x(cell), y0 + item_grid_cell_y(cell), w.slots[cell]);
  }
  // The selection is drawn only when it was made on the bag page shown now, because source_page
  // records the page of the last grid click.
  if (w.selected >= 0 && w.selected < ITEM_GRID_CELLS && C().source_page == bag_page)
    item_grid_draw_selection(x0 + item_grid_cell_x(w.selected), y0 + item_grid_cell_y(w.selected));
  for (int32_t i = 0; i < 3; ++i) {
    ITEM_PLACE place;
    if (!entry_place(i, &place)) continue;
    const int32_t x = x0 + CELL_X + CELL_STEP * i;
    item_grid_draw_icon(x, y0 + CELL_Y, item_place_slot(place).icon, 0);
    // An entry shows the icon of the bag place it was picked from, with the offered amount rather
    // than the slot's stack.
    item_grid_draw_number(x + 3, y0 + 279, C().give.amount[i]);
  }
  if (item_money.loaded) {
    char text[MONEY_TEXT_SIZE];
    item_draw_money(item_money.pocket, text, x0 + 161, y0 + 236, -1);
  }
  draw_target(x0 + 24, y0 + 327);
  amount_edit_draw(&gold_box(), x0, y0, screen_back);
  const bool inside = frame_input.raw_mouse_x >= r[0] && frame_input.raw_mouse_x < r[2] &&
                      frame_input.raw_mouse_y >= r[1] && frame_input.raw_mouse_y < r[3];
  // A shown tip is drawn only while the mouse is inside the window rectangle.
  if (!inside || !tip_state.shown) return;
  const int32_t row = tip_state.shown_row;
  if (row < ITEM_GRID_CELLS) {
    tip_draw_box(1, w.slots[row]);
  } else if (ITEM_PLACE place;
             row >= TIP_ROW_CELL && row < TIP_ROW_CELL + 3 && entry_place(row - TIP_ROW_CELL, &place)) {
    tip_draw_box(1, item_place_slot(place));
  }
}

void tooltip(int32_t hit) {
  const ITEM_BAG_PAGE& w = C().working;
  // Grid hits need an item in the cell and entry hits need a bag place; an entry maps to
  // TIP_ROW_CELL + i, and -1 means no tip.
  int32_t row = -1;
  if (hit >= GIVE_HIT_GRID && hit < GIVE_HIT_GRID + ITEM_GRID_CELLS && w.slots[hit - GIVE_HIT_GRID].id != -1)
    row = hit - GIVE_HIT_GRID;
  ITEM_PLACE place{};
  if (hit >= GIVE_HIT_CELL && hit < GIVE_HIT_CELL + 3 && entry_place(hit - GIVE_HIT_CELL, &place))
    row = TIP_ROW_CELL + hit - GIVE_HIT_CELL;
  // Nothing more happens when tip_hover_row returns false.
  if (!tip_hover_row(row)) return;
  if (row < ITEM_GRID_CELLS) {
    tip_show_bag_item(TIP_KIND_BAG);
  } else if (const char* text = tip_text_bag(place.page, place.slot)) {
    tip_show_text(text, TIP_TEXT_SIZE - 1, TIP_KIND_BAG);
  }
}

bool nothing_to_give(const ITEM_OFFER_GROUP& g) {
  // An offer is empty when all entries are free and the gold is under 1; all codes -1 with gold 0
  // is refused.
  return g.code[0] == -1 && g.code[1] == -1 && g.code[2] == -1 && g.gold < 1;
}

// true when the window closed.
bool give_pressed() {
  ITEM_OFFER_GROUP& g = C().give;
  hud_play_sound(SOUND_SWITCH);
  // Negative typed gold becomes 0, so only an entry or a positive amount passes.
  g.gold = std::max(edit_get_int(&gold_box()), 0);
  if (nothing_to_give(g)) {
    show_system_message(TEXT_NOTHING, 0);
    return false;
  }
  // The commit happens here because the input pass skips its own commit after a close.
  item_page_commit_working();
  give_send();
  close_window();
  return true;
}

void grid_click(int32_t cell, bool all) {
  ITEM_BAG_PAGE& w = C().working;
  const ITEM_SLOT& s = w.slots[cell];
  if (s.id == -1) return;
  // The source page and selection are set even for a locked item, which then only shows the locked
  // message and adds nothing.
  C().source_page = bag_page;
  w.selected = cell;
  if (s.locked == 1) {
    show_system_message(ITEM_TEXT_LOCKED, 0);
    return;
  }
  hud_play_sound(SOUND_CLICK);
  // A right click goes through give_offer_add_all and a left click through give_offer_add_one.
  if (all) {
    give_offer_add_all();
  } else {
    give_offer_add_one();
  }
}

void give_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  item_page_load_working();
  // When the target has left the scene the window closes at once, without committing the working
  // page.
  if (scene_find_char(pick_give_target) < 0) {
    close_window();
    window_input_end();
    return;
  }
  for (int32_t i = 0; i < 3; ++i) {
    ITEM_PLACE place;
    // Each pass trims every entry against its current bag slot, but only when that entry's page is
    // loaded.
    if (entry_place(i, &place) && C().pages[place.page].loaded) offer_cut(C().give, i, item_place_slot(place));
  }
  const int32_t hit = give_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  tooltip(hit);
  const uint8_t event = frame_input.event_code;
  bool closed = false;
  // Dragging starts on any hit except the two buttons, grid and entry cells included, because both
  // hit ranges lie at or above GIVE_HIT_GRID.
  if (event == EVENT_LEFT_HELD && (hit < 0 || hit >= GIVE_HIT_GRID)) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE) {
    // Each left release passes the point to the gold field, so a click inside it activates it.
    edit_activate_at(&gold_box(), frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    if (hit == GIVE_HIT_CLOSE) {
      hud_play_sound(SOUND_CLICK);
      close_window();
      closed = true;
    } else if (hit == GIVE_HIT_GIVE) {
      closed = give_pressed();
    } else if (hit >= GIVE_HIT_GRID && hit < GIVE_HIT_GRID + ITEM_GRID_CELLS) {
      grid_click(hit - GIVE_HIT_GRID, false);
    } else if (hit >= GIVE_HIT_CELL && hit < GIVE_HIT_CELL + 3) {
      // A left click on an entry takes 1 back; a right click asks give_offer_take for 999.
      give_offer_take(hit - GIVE_HIT_CELL, 1);
    }
  } else if (event == EVENT_RIGHT_RELEASE) {
    if (hit >= GIVE_HIT_GRID && hit < GIVE_HIT_GRID + ITEM_GRID_CELLS) {
      grid_click(hit - GIVE_HIT_GRID, true);
    } else if (hit >= GIVE_HIT_CELL && hit < GIVE_HIT_CELL + 3) {
      give_offer_take(hit - GIVE_HIT_CELL, 999);
    } else {
      // A right release outside the grid and entries closes the window.
      close_window();
      closed = true;
    }
  }
  if (!closed && frame_input.scan_code == KEY_ESCAPE) {
    close_window();
    closed = true;
  }
  if (!closed) item_page_commit_working();
  window_input_end();
}

}  // namespace

int32_t give_hit(int32_t x, int32_t y) {
  // Buttons come first, then grid cells (100 + cell), then entry cells (200 + i); x 66, y 250
  // falls in entry 1, which starts at x 64, unless the grid covers that point.
  const int32_t button = window_hit({k_buttons}, x, y);
  if (button >= 0) return button;
  const int32_t cell = item_grid_hit(x, y);
  if (cell >= 0) return GIVE_HIT_GRID + cell;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t cx = CELL_X + CELL_STEP * i;
    if (x >= cx && x < cx + ITEM_GRID_ICON && y >= CELL_Y && y < CELL_Y + ITEM_GRID_ICON) return GIVE_HIT_CELL + i;
  }
  return -1;
}

int32_t give_open_window() {
  // Opening is refused while the own stall window is open.
  if (window_slots[WindowKind::OwnStall] >= 0) return -1;
  C().give = ITEM_OFFER_GROUP{};
  item_request_list_when_needed();
  tip_hide();
  // An already open window keeps its edit box text; only its group is emptied.
  if (window_slots[WindowKind::Give] >= 0) return 0;
  CAmountEdit& box = gold_box();
  // The gold maximum is the pocket gold, with a negative pocket treated as 0.
  numeric_edit_set_max(&box, static_cast<uint32_t>(std::max(item_money.pocket, 0)));
  edit_show_at(&box, GOLD_BOX, 8);
  box.clear_text();
  window_toggle(WindowKind::Give, item_window_rect(ITEM_FRAME_GIVE), give_draw, give_input, 0, 0);
  item_window_say(true, "give");
  return 0;
}

void give_on_open(uint32_t target) {
  pick_give_target = target;
  give_open_window();
}

void give_send() {
  const uint32_t target = pick_give_target;
  // A zero target, or one not in the scene, sends nothing.
  const int32_t index = target != 0 ? scene_find_char(target) : -1;
  if (index < 0) return;
  if (scene_chars[index].kind == SCENE_KIND_NPC) interaction_target_id = target;
  // Each entry is the bag code of the place it was picked on: the cells show these places.
  const ITEM_OFFER_GROUP& g = C().give;
  OFFER_RECORD record{};
  for (int i = 0; i < 3; ++i) {
    record.code[i] = g.code[i];
    record.amount[i] = g.amount[i];
  }
  record.gold = g.gold;
  plat::ByteWriter w;
  // Fields are written in the order OFFER_RECORD_WALK gives, and the target id goes in the
  // message's second argument.
  plat::writeFields(w, record, OFFER_RECORD_WALK);
  net_send_world(MSG_GIVE, static_cast<int32_t>(target), w.data().data(), static_cast<uint32_t>(w.size()));
}

void give_window_closed(WindowCloseBy) {
  // Clearing the target makes a later give_send with no new target send nothing.
  pick_give_target = 0;
  edit_deactivate(&gold_box());
  item_window_say(false, "give");
}
