/*
 * Draws and drives three windows that pick one item of the working bag page: the character's
 * battle item chooser, the pet's battle item chooser and the pet item use window. Each is
 * described by a View that sets its window kind, its name and what a choice does. Toggling opens a
 * window with per-view draw and input callbacks, and these all forward to the shared draw and
 * input. Input loads the working page, hit-tests the mouse, updates the tooltip, acts on release
 * events and commits the working page on every pass. A choice in a battle window writes the slot
 * into that side's current command argument and closes the window, while the pet use window sends
 * a request and stays open.
 */
#include "items/windows/battle_item_windows.h"

#include "base/game/frame_input.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_icon_table.h"
#include "base/requests/requests.h"
#include "base/sound/hud_sound.h"
#include "base/state/pet_table.h"
#include "base/windows/item_window_art.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "items/common/item_cells.h"
#include "items/common/item_requests.h"
#include "items/tip/tip_bag_item.h"
#include "items/windows/tip_box.h"
#include "ui/windows/page_arrows.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/scene/scene_draw_parts.h"

namespace {

// The event codes read from frame_input.event_code; any other code only changes the hover tooltip
// and the unpressed button art.
constexpr uint8_t EVENT_LEFT_HELD = 242, EVENT_LEFT_RELEASE = 245, EVENT_RIGHT_RELEASE = 248;
constexpr uint8_t KEY_CLOSE = 155;
constexpr const char* SOUND_CLICK = "EFC\\button01.wav";
constexpr const char* SOUND_USE = "EFC\\button03.wav";

// Button rectangles relative to the window corner; battle_items_hit tests these before the slot
// grid, so a button over a cell wins.
constexpr WINDOW_HIT_RECT k_controls[] = {{247, 9, 275, 37, BATTLE_ITEMS_CLOSE},
                                          {114, 226, 177, 247, BATTLE_ITEMS_USE}};

// Player and Pet write into that side's battle command; PetUse sends a use request for the current
// pet, and draws its page arrows elsewhere with no unit name.
enum class Chooser { Player, Pet, PetUse };

// Binds a chooser to its window kind (its entry in window_slots) and the name item_window_say
// reports on open and close.
struct View {
  Chooser who;
  WindowKind kind;
  const char* name;
};
constexpr View k_player = {Chooser::Player, WindowKind::BattleItems, "battle-items"};
constexpr View k_pet = {Chooser::Pet, WindowKind::BattlePetItems, "battle-pet-items"};
constexpr View k_pet_use = {Chooser::PetUse, WindowKind::PetItemUse, "pet-items"};

// The working bag page that drawing and input read and edit; item_page_load_working fills it and
// item_page_commit_working writes it back.
ITEM_BAG_PAGE& W() { return item_containers().working; }

// Six cells per row: slot 13 is column 1, row 2, so x = BATTLE_ITEMS_SLOT_X + 40 and y =
// BATTLE_ITEMS_SLOT_Y + 80.
int32_t cell_x(int32_t slot) { return BATTLE_ITEMS_SLOT_X + BATTLE_ITEMS_CELL * (slot % 6); }
int32_t cell_y(int32_t slot) { return BATTLE_ITEMS_SLOT_Y + BATTLE_ITEMS_CELL * (slot / 6); }

// Guards use(): the slot must be in range and hold an item id with a positive amount, so an empty
// or out-of-range selection sends nothing.
bool holds_item(int32_t slot) {
  return slot >= 0 && slot < ITEM_BAG_SLOTS && W().slots[slot].id >= 0 && W().slots[slot].amount > 0;
}

// The window is the pet item window's rectangle with the lower panel below it.
WINDOW_RECT window_rect(const View& v) {
  const WINDOW_RECT pet = item_window_rect(ITEM_FRAME_PET_ITEMS);
  const WINDOW_RECT panel = item_window_rect(ITEM_FRAME_LOWER_PANEL);
  // The height adds both frames because draw puts the lower panel directly under the pet frame.
  const int32_t w = pet.x1 - pet.x0, h = (pet.y1 - pet.y0) + (panel.y1 - panel.y0);
  // The pet use window keeps the pet item frame's own position.
  if (v.who == Chooser::PetUse) return {pet.x0, pet.y0, pet.x0 + w, pet.y0 + h};
  // The battle windows are centred on fixed points, the character's at (400, 300) and the pet's at
  // (600, 300); a width of 300 puts the character's left edge at 250.
  const int32_t cx = v.who == Chooser::Player ? 400 : 600, cy = 300;
  return {cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
}

// The unit whose command is being chosen, or null.
const FIGHT_UNIT* chosen_unit(const View& v) {
  // The player side's slot comes from battle_turn and the pet side's from battle_own_pet_slot; a
  // slot not in use gives null, and draw then shows no name.
  const int32_t slot = v.who == Chooser::Player ? battle_turn.player_slot : battle_own_pet_slot();
  return battle_slot_in_use(slot) ? &fight_units[slot] : nullptr;
}

// ---- drawing ----------------------------------------------------------------------------------

void draw_name(const FIGHT_UNIT& u, int32_t x0, int32_t y0) {
  // The colour is saved and restored so later text keeps its colour; the name is drawn twice, a
  // shadow one pixel up and left, then in the class colour.
  const uint16_t before = font_get_color();
  font_set_color(scene_colour(SCENE_COLOUR_SHADOW));
  font_draw_text(x0 + 18, y0 + 247, u.name, 1, screen_back);
  font_set_color(scene_colour(battle_items_name_colour(u.type)));
  font_draw_text(x0 + 19, y0 + 248, u.name, 1, screen_back);
  font_set_color(before);
}

void draw_slots(int32_t x0, int32_t y0) {
  for (int32_t slot = 0; slot < ITEM_BAG_SLOTS; ++slot) {
    const ITEM_SLOT& s = W().slots[slot];
    // Empty cells and items without an icon are skipped; the amount is printed only for stacks
    // above one.
    if (s.amount <= 0 || s.icon < 0) continue;
    const int32_t x = x0 + cell_x(slot), y = y0 + cell_y(slot);
    if (const Img256Frame* icon = item_icon_frame(s.icon)) img256_draw(x, y, icon, screen_back);
    if (s.amount > 1) item_draw_cell_amount(x, y, s.amount);
  }
  const int32_t sel = W().selected;
  // The selection gets two dashed rectangles, one and two pixels outside the icon.
  if (sel >= 0 && sel < ITEM_BAG_SLOTS) {
    const int32_t x = x0 + cell_x(sel), y = y0 + cell_y(sel);
    for (int32_t d = 1; d <= 2; ++d)
      gfx16_draw_dashed_rect(x - d, y - d, x + BATTLE_ITEMS_ICON + d, y + BATTLE_ITEMS_ICON + d, 0xFFFF, 0x0000,
                             screen_back);
  }
}

void draw(const View& v) {
  item_page_load_working();
  int32_t r[4];
  uint32_t state = 0;
  // A nonzero result means the window has no rectangle; nothing is drawn then, and nothing is
  // drawn without a back buffer either.
  if (window_get_rect(window_slots[v.kind], r, &state, 0) != 0 || !screen_back) return;
  const int32_t x0 = r[0], y0 = r[1];
  const WINDOW_RECT pet = item_window_rect(ITEM_FRAME_PET_ITEMS);
  item_window_draw_frame(ITEM_FRAME_PET_ITEMS, x0, y0);
  item_window_draw_frame(ITEM_FRAME_LOWER_PANEL, x0, y0 + (pet.y1 - pet.y0));
  item_window_draw_frame(ITEM_FRAME_BATTLE_TITLE, x0 + 107, y0 + 14);
  if (v.who == Chooser::PetUse) {
    pager_draw_arrows(x0, y0, 50, 225, 80, 225);
  } else {
    pager_draw_arrows(x0, y0, 200, 225, 230, 225);
    if (const FIGHT_UNIT* u = chosen_unit(v)) draw_name(*u, x0, y0);
  }
  draw_slots(x0, y0);
  // The tip box is drawn last, over the icons, and only for a bag tip whose row is a valid slot
  // that still holds an item.
  const uint8_t row = tip_state.shown_row;
  if (tip_state.shown && tip_state.kind == TIP_KIND_BAG && row < ITEM_BAG_SLOTS && W().slots[row].id != -1)
    tip_draw_box(1, W().slots[row]);
}

void player_draw() { draw(k_player); }
void pet_draw() { draw(k_pet); }
void pet_use_draw() { draw(k_pet_use); }

// ---- input ------------------------------------------------------------------------------------

void hover(int32_t hit) {
  // Hits below BATTLE_ITEMS_SLOT are buttons or nothing; only nothing (-1) hides a shown or
  // pending tip, and a button leaves it as it is.
  const int32_t row = hit - BATTLE_ITEMS_SLOT;
  if (hit < BATTLE_ITEMS_SLOT) {
    if (hit < 0 && (tip_state.hovered_row != TIP_NO_ROW || tip_state.shown)) tip_hide();
    return;
  }
  if (W().slots[row].id == -1) return;
  // Hovering the slot whose tip is already shown only refreshes it instead of rebuilding it.
  if (tip_state.shown && tip_state.kind == TIP_KIND_BAG && tip_state.shown_row == row) {
    tip_refresh();
    return;
  }
  tip_state.hovered_row = static_cast<uint8_t>(row);
  tip_state.kind = TIP_KIND_BAG;
  tip_show_bag_item(TIP_KIND_BAG);
}

void draw_pressed(int32_t hit, int32_t x0, int32_t y0, bool pressed) {
  // Close button art is 1 normally and 2 while pressed; the use button is 90 and 91.
  if (hit == BATTLE_ITEMS_CLOSE) item_window_button(pressed ? 2 : 1, x0 + 247, y0 + 9);
  if (hit == BATTLE_ITEMS_USE) item_window_button(pressed ? 91 : 90, x0 + 114, y0 + 226);
}

// The use button. True when the window closed.
bool use(const View& v) {
  // pet_slots_rebuild runs before the selection and the pet table are read.
  pet_slots_rebuild();
  const int32_t slot = W().selected;
  if (!holds_item(slot)) return false;
  if (v.who == Chooser::PetUse) {
    const int32_t pet = pet_current_index;
    // The pet use path needs a current pet index in range whose table entry has a nonzero id.
    if (pet < 0 || pet >= PET_COUNT || pet_table[pet].id == 0) return false;
    hud_play_sound(SOUND_USE);
    req_pet_use_item(pet_table[pet].id, static_cast<uint32_t>(slot));
    return false;
  }
  const int32_t side = v.who == Chooser::Player ? BATTLE_WHO_PLAYER : BATTLE_WHO_PET;
  // The argument is a whole-bag index: with N slots per page, slot 5 on page 2 becomes 2N + 5.
  battle_commands.side[side].current.argument = static_cast<uint16_t>(slot + bag_page * ITEM_BAG_SLOTS);
  hud_play_sound(SOUND_USE);
  window_close_self(v.kind);
  return true;
}

void input(const View& v) {
  WINDOW_RECT r{};
  // When this returns false the pass ends at once, without window_input_end.
  if (!window_input_begin(&r)) return;
  item_page_load_working();
  const int32_t hit = battle_items_hit(frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  hover(hit);
  const uint8_t event = frame_input.event_code;
  bool closed = false;
  // Button art is redrawn from input each frame, pressed while the left button is held over it.
  if (hit == BATTLE_ITEMS_CLOSE || hit == BATTLE_ITEMS_USE) draw_pressed(hit, r.x0, r.y0, event == EVENT_LEFT_HELD);
  // Dragging starts only on an empty area, so presses on buttons and cells do not move the window.
  if (event == EVENT_LEFT_HELD && hit < 0) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE) {
    if (hit == BATTLE_ITEMS_CLOSE) {
      hud_play_sound(SOUND_CLICK);
      window_close_self(v.kind);
      closed = true;
    } else if (hit == BATTLE_ITEMS_USE) {
      closed = use(v);
    } else if (hit >= BATTLE_ITEMS_SLOT) {
      pet_slots_rebuild();
      W().selected = hit - BATTLE_ITEMS_SLOT;
      if (v.who != Chooser::PetUse) closed = use(v);
    }
  }
  // A right release always hides the tip, and on an empty area it also closes the window.
  if (event == EVENT_RIGHT_RELEASE) {
    tip_hide();
    if (hit < 0) {
      window_close_self(v.kind);
      closed = true;
    }
  }
  // closed stops a second close when the key arrives in the same frame as a closing click.
  if (!closed && frame_input.scan_code == KEY_CLOSE) window_close_self(v.kind);
  // The commit runs after a close too, so a selection made in this pass is kept.
  item_page_commit_working();
  window_input_end();
}

void player_input() { input(k_player); }
void pet_input() { input(k_pet); }
void pet_use_input() { input(k_pet_use); }

void toggle(const View& v, WindowCallback draw_cb, WindowCallback input_cb) {
  // Before every toggle, open or close, the item list is requested when needed and any tip is
  // hidden.
  item_request_list_when_needed();
  tip_hide();
  // The pet use window cannot open while the own stall window is open, but an open one can still
  // be toggled closed.
  if (v.who == Chooser::PetUse && window_slots[v.kind] < 0 && window_own_stall_open()) return;
  // The open is reported only when window_toggle returns true; the *_window_closed callbacks
  // report closes.
  if (window_toggle(v.kind, window_rect(v), draw_cb, input_cb, 0, 0)) item_window_say(true, v.name);
}

}  // namespace

// Buttons come first, then the grid: cell i maps to BATTLE_ITEMS_SLOT + i, so cell 7 gives 107,
// and anything else gives -1.
int32_t battle_items_hit(int32_t x, int32_t y) {
  const int32_t control = window_hit({k_controls}, x, y);
  if (control >= 0) return control;
  const int32_t slot = item_grid_cell_at(x, y, BATTLE_ITEMS_SLOT_X, BATTLE_ITEMS_SLOT_Y, ITEM_BAG_SLOTS);
  return slot >= 0 ? BATTLE_ITEMS_SLOT + slot : -1;
}

int32_t battle_items_name_colour(uint32_t type) {
  // Only the low byte counts and values above 3 fall back to 0: type 0x102 gives 2, and 7 gives 0.
  const uint32_t t = type & 0xFF;
  return scene_class_colour(static_cast<int32_t>(t <= 3 ? t : 0));
}

void item_toggle_battle_window() { toggle(k_player, player_draw, player_input); }
void item_toggle_battle_pet_window() { toggle(k_pet, pet_draw, pet_input); }
void item_toggle_pet_use_window() { toggle(k_pet_use, pet_use_draw, pet_use_input); }

void battle_items_window_closed(WindowCloseBy) { item_window_say(false, k_player.name); }
void battle_pet_items_window_closed(WindowCloseBy) { item_window_say(false, k_pet.name); }
void pet_item_use_window_closed(WindowCloseBy) { item_window_say(false, k_pet_use.name); }
