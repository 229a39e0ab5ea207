/*
 * Runs the main pet window: its toggle, drawing, input and button actions. Input looks for a list
 * row first and only then a control rect. enabled decides for each control and the shown slot
 * whether it may hover or act, and act dispatches a left release to point allocation, paging,
 * requests and the companion windows. Closing deactivates the name box and clears pending points
 * except an entry on its way. Unless the window is closed by its toggle, closing also closes the
 * stat grid, skill panel and stars window.
 */
#include "ui/windows/char/pet_window.h"

#include <cstdio>
#include <cstring>

#include "base/chat/chat_input_box.h"
#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "base/requests/requests.h"
#include "base/sound/hud_sound.h"
#include "base/state/chat_input_state.h"
#include "base/state/pet_table.h"
#include "base/windows/confirm_box.h"
#include "base/windows/game_edit.h"
#include "base/windows/hint_box.h"
#include "base/windows/item_window_art.h"
#include "base/windows/message_box.h"
#include "base/windows/window_contract.h"
#include "base/windows/window_kinds.h"
#include "graphics/bitmap/screen_buffers.h"
#include "social/macro/macro_system.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/attribute_window.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/char/pet_panels.h"
#include "ui/windows/char/pet_picture.h"
#include "ui/windows/char/pet_view.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr int32_t kPictureFrame = 2;
constexpr WINDOW_RECT kDefaultRect = {400, 60, 400 + 370, 60 + 450};
constexpr uint32_t kMsgSendSlot = 0x60011, kMsgRelease = 0x6000b;

// window_hit's result indexes this table, k_hover and k_press and is also compared as a control
// code in act, so each entry's code must equal its position. The column at x 306 holds the plus
// buttons and x 329 the minus buttons, matching the frames pet_view draws over them.
constexpr WINDOW_HIT_RECT k_controls[] = {
    {333, 41, 361, 69, PET_CLOSE},
    {171, 150, 192, 171, PET_UP},
    {171, 177, 192, 198, PET_DOWN},
    {306, 305, 327, 326, 3},
    {306, 327, 327, 348, 4},
    {306, 349, 327, 370, 5},
    {306, 371, 327, 392, 6},
    {329, 305, 343, 326, 7},
    {329, 327, 343, 348, 8},
    {329, 349, 343, 370, 9},
    {329, 371, 343, 392, 10},
    {202, 259, 265, 280, PET_DISMISS},
    {16, 417, 112, 439, PET_GRID},
    {246, 391, 342, 413, PET_CONFIRM},
    {197, 233, 268, 252, PET_BATTLE},
    {282, 233, 353, 252, PET_FOLLOW},
    {289, 258, 322, 279, PET_ITEM_USE},
    {132, 416, 228, 438, PET_SKILL_LIST},
    {245, 416, 341, 438, PET_STARS},
    {171, 123, 192, 144, PET_SLOT_SEND},
};
// Hover and press frames by control; 0: none (the plus and minus frames are drawn apart).
constexpr int32_t k_hover[] = {1, 7, 9, 3, 3, 3, 3, 5, 5, 5, 5, 83, 69, 67, 73, 75, 81, 71, 149, 185};
constexpr int32_t k_press[] = {2, 8, 10, 0, 0, 0, 0, 0, 0, 0, 0, 84, 70, 68, 74, 76, 82, 0, 0, 0};

const char* const kSound1 = "EFC\\button01.wav";
const char* const kSound3 = "EFC\\button03.wav";

bool is_plus(int32_t c) { return c >= PET_PLUS && c < PET_PLUS + PET_ATTRIBUTES; }
bool is_minus(int32_t c) { return c >= PET_MINUS && c < PET_MINUS + PET_ATTRIBUTES; }
// Codes 3..16 and the slot send act on the shown pet, so they stay dead without one.
bool needs_pet(int32_t c) { return (c >= 3 && c <= 16) || c == PET_SLOT_SEND; }

bool open(WindowKind kind) { return window_slots[kind] >= 0; }

// Its closed function closes the companions too.
void close_window() { window_close_self(WindowKind::Pet); }

// Whether the control reacts (its hover frame, its click) for the shown pet slot.
bool enabled(int32_t c, int32_t slot) {
  // Plus needs a free point and minus needs a pending point in its attribute, and both are frozen
  // while an entry is on its way. Confirm needs any spending in entry 0, and other controls react
  // whenever this first test passes.
  if (needs_pet(c) && slot < 0) return false;
  if (is_plus(c)) return !pet_alloc_on_way(slot) && pet_alloc_points_left(slot);
  if (is_minus(c)) return !pet_alloc_on_way(slot) && pet_alloc_value(slot, c - PET_MINUS + 1) > 0;
  if (c == PET_CONFIRM) return pet_alloc_value(slot, 0) != 0;
  return true;
}

bool in_party() {
  // Also false when the player has no scene character.
  const int32_t p = scene_find_char(scene_player_id);
  return p >= 0 && (scene_chars[p].flags & (SCENE_FLAG_PARTY_LEADER | SCENE_FLAG_PARTY_MEMBER)) != 0;
}

// act is called only for a left release on an enabled control. Plus moves one point from entry 0
// to the attribute (0 and 0 become -1 and 1), and minus reverses that. Confirm sends only when
// points are spent and nothing is on its way, and marks the entry sent only when the request
// returns 0 or more. Battle clears the battle pet if it is the shown one; otherwise it makes the
// shown pet the battle pet.
void act(int32_t c, int32_t slot) {
  if (c == PET_CLOSE) {
    hud_play_sound(kSound1);
    close_window();
  } else if (c == PET_UP || c == PET_DOWN) {
    pet_list_scroll(c == PET_UP ? -1 : 1);
    hud_play_sound(kSound1);
  } else if (is_plus(c)) {
    const int32_t k = c - PET_PLUS + 1;
    pet_alloc_set(slot, 0, static_cast<int16_t>(pet_alloc_value(slot, 0) - 1));
    pet_alloc_set(slot, k, static_cast<int16_t>(pet_alloc_value(slot, k) + 1));
    hud_play_sound(kSound1);
  } else if (is_minus(c)) {
    const int32_t k = c - PET_MINUS + 1;
    pet_alloc_set(slot, 0, static_cast<int16_t>(pet_alloc_value(slot, 0) + 1));
    pet_alloc_set(slot, k, static_cast<int16_t>(pet_alloc_value(slot, k) - 1));
    hud_play_sound(kSound1);
  } else if (c == PET_DISMISS) {
    hud_play_sound(kSound3);
    pet_window_dismiss();
  } else if (c == PET_GRID) {
    hud_play_sound(kSound3);
    pet_stat_grid_toggle();
  } else if (c == PET_CONFIRM) {
    hud_play_sound(kSound3);
    if (pet_alloc_value(slot, 0) < 0 && !pet_alloc_on_way(slot) && req_pet_allocate_points(pet_table[slot].id) >= 0)
      pet_alloc_mark_sent(slot);
  } else if (c == PET_BATTLE) {
    hud_play_sound(kSound3);
    if (slot == pet_state.active_index) req_pet_clear_active();
    else req_pet_set_active(pet_table[slot].id);
  } else if (c == PET_FOLLOW) {
    hud_play_sound(kSound3);
    pet_window_follow();
  } else if (c == PET_ITEM_USE) {
    hud_play_sound(kSound3);
    window_kind_toggle(WindowKind::PetItemUse);
  } else if (c == PET_SKILL_LIST) {
    hud_play_sound(kSound3);
    req_pet_skill_list();
    pet_skill_panel_toggle();
  } else if (c == PET_STARS) {
    hud_play_sound(kSound3);
    pet_stars_window_toggle();
  } else if (c == PET_SLOT_SEND) {
    hud_play_sound(kSound3);
    net_send_world(kMsgSendSlot, slot, nullptr, 0);
  }
}

// With Alt held, the picked pet also goes into the chat line as "#p[name]#n" and its id becomes
// the line's attachment. The buffer holds the longest name, the six marker bytes and the
// terminator.
void pick_row(int32_t row) {
  if (!pet_list_pick(row)) return;
  hud_play_sound(kSound3);
  if (!frame_input.alt_down) return;
  const PET_RECORD& p = pet_table[pet_current_index];
  char name[PET_NAME_SIZE] = {};
  std::memcpy(name, p.name, PET_NAME_SIZE - 1);
  char link[PET_NAME_SIZE + 8];
  std::snprintf(link, sizeof link, "#p[%s]#n", name);
  chat_input_box.insert_text(link);
  chat_input_state.attachment = p.id;
}

// Draws the hover frame at the control's rect origin; plus and minus controls also show their
// attribute's hint in a 200 by 80 box.
void draw_hover(int32_t c, const WINDOW_RECT& r) {
  const WINDOW_HIT_RECT& rc = k_controls[c];
  char_window_button(k_hover[c], r.x0 + rc.x0, r.y0 + rc.y0);
  if (is_plus(c) || is_minus(c)) {
    HINT_RECT box{0, 0, 200, 80};
    const int32_t k = is_plus(c) ? c - PET_PLUS + 1 : c - PET_MINUS + 1;
    hint_box_draw(attribute_hint(k), &box, 1, -1, 0);
  }
}

}  // namespace

void pet_window_toggle() {
  macro_raise_event(1, 1);
  // An open window goes straight to window_toggle without the name box setup; otherwise the box is
  // shown and filled with the shown pet's name before the window opens.
  if (window_slots[WindowKind::Pet] >= 0) {
    window_toggle(WindowKind::Pet, kDefaultRect, nullptr, nullptr, 0, 0);
    return;
  }
  edit_show_field_mid(&pet_name_edit);
  const int32_t slot = pet_shown_slot();
  if (slot >= 0) {
    char name[PET_NAME_SIZE] = {};
    std::memcpy(name, pet_table[slot].name, PET_NAME_SIZE - 1);
    pet_name_edit.clear_text();
    pet_name_edit.insert_text(name);
  }
  window_toggle(WindowKind::Pet, char_window_rect(kPictureFrame, kDefaultRect), pet_window_draw, pet_window_input, 0,
                0);
  item_window_say(true, "pet");
}

// The companions are closed by their kind, not their toggles: the pet grid's toggle wants a shown pet.
void pet_window_escape() {
  // Each Escape closes one window: the stat grid, else the skill panel, else the stars window,
  // else the pet window itself.
  if (open(WindowKind::PetStatGrid)) window_close_kind(WindowKind::PetStatGrid, WindowCloseBy::Own);
  else if (open(WindowKind::PetSkills)) window_close_kind(WindowKind::PetSkills, WindowCloseBy::Own);
  else if (open(WindowKind::PetStars)) window_close_kind(WindowKind::PetStars, WindowCloseBy::Own);
  else close_window();
}

void pet_window_closed(WindowCloseBy by) {
  edit_deactivate(&pet_name_edit);
  pet_alloc_clear();
  // The toggle leaves the companions open.
  if (by == WindowCloseBy::Toggle) return;
  // Any other close passes its reason on to each companion.
  for (WindowKind kind : {WindowKind::PetStatGrid, WindowKind::PetSkills, WindowKind::PetStars})
    window_close_kind(kind, by);
}

void pet_window_dismiss() {
  const int32_t slot = pet_shown_slot();
  if (slot < 0) return;
  const PET_RECORD& p = pet_table[slot];
  // Three checks refuse with a message before any question is asked, in this order: a following
  // pet, the battle pet, then a locked pet.
  if (pet_state.following[slot]) {
    show_system_message("Current pet is spectating, unable to be dismissed, please set it not to spectate", 1);
    return;
  }
  if (p.id == pet_state.active_id) {
    show_system_message("Current pet is participating, unable to be dismissed, please set it not to in battle", 1);
    return;
  }
  if (p.flags & PET_FLAG_LOCKED) {
    show_system_message("The item is locked, unable to be sold, traded and discarded.", 1);
    return;
  }
  char name[PET_NAME_SIZE] = {};
  std::memcpy(name, p.name, PET_NAME_SIZE - 1);
  char question[96];
  std::snprintf(question, sizeof question, "#G Are you sure to #R dismiss #G pet #Y %s #G\xA3\xBF#83", name);
  // The answer may come after pet messages moved or emptied the slots: it acts on this pet only.
  const uint32_t id = p.id;
  confirm_box_open(
      question,
      [id] {
        if (pet_index_by_id(id) >= 0) net_send_world(kMsgRelease, static_cast<int32_t>(id), nullptr, 0);
      },
      nullptr);
}

// A click on the following pet only stops it. Otherwise every following pet is unfollowed before
// the party check, and the shown pet is asked to follow only outside a party.
void pet_window_follow() {
  const int32_t slot = pet_shown_slot();
  if (slot < 0) return;
  const uint32_t id = pet_table[slot].id;
  if (pet_state.following[slot]) {
    req_pet_unfollow(id);
    return;
  }
  if (pet_state.some_follows)
    for (int32_t i = 0; i < PET_COUNT; ++i)
      if (pet_state.following[i] && pet_table[i].id != 0) req_pet_unfollow(pet_table[i].id);
  if (in_party()) show_system_message("Party members\xA1\xAF pet can\xA1\xAFt follow, please leave the party", 1);
  else req_pet_follow(id);
}

void pet_window_draw() {
  WINDOW_RECT r{};
  if (!char_window_current_rect(&r)) return;
  char_window_picture(kPictureFrame, r.x0, r.y0);
  // Frame 184 is drawn at (171, 123), the slot-send control's corner. The pet window passes its
  // own picture timer, so its animation is paced apart from the creature window's.
  char_window_button(184, r.x0 + 171, r.y0 + 123);
  pet_view_draw(r, PET_VIEW_STYLE{false, &PET_PICTURE_TIMER});
}

void pet_window_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t x = frame_input.raw_mouse_x - r.x0, y = frame_input.raw_mouse_y - r.y0;
  const uint8_t event = frame_input.event_code;
  const int32_t slot = pet_shown_slot();
  // The rows come first: a press on a row never reaches a control.
  const int32_t row = pet_row_at(x, y);
  const int32_t hit = row >= 0 ? -1 : window_hit({k_controls}, x, y);
  const bool on = hit >= 0 && enabled(hit, slot);
  if (on && (event == EVENT_HOVER || event == EVENT_LEFT_PRESS)) draw_hover(hit, r);
  // A held press shows the press frame of an enabled control that has one. It drags the window
  // when nothing is hit or the control has no press frame, and a disabled control that has a press
  // frame does neither.
  if (event == EVENT_LEFT_HELD) {
    if (on && k_press[hit] != 0) char_window_button(k_press[hit], r.x0 + k_controls[hit].x0, r.y0 + k_controls[hit].y0);
    else if (hit < 0 || k_press[hit] == 0) window_start_drag(r);
  }
  if (event == EVENT_LEFT_RELEASE) {
    // The name box is offered the click first; then a row is picked, or else the hit control acts.
    edit_activate_at(&pet_name_edit, frame_input.raw_mouse_x, frame_input.raw_mouse_y);
    if (row >= 0) pick_row(row);
    else if (on) act(hit, slot);
  }
  // The window is checked again here because act may have closed it on this same release.
  if (event == EVENT_RIGHT_RELEASE && window_slots[WindowKind::Pet] >= 0) close_window();
  if (frame_input.scan_code == KEY_ESCAPE && window_slots[WindowKind::Pet] >= 0) pet_window_escape();
  window_input_end();
}
