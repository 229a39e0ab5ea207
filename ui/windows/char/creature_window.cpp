/*
 * Runs the battle-time creature window, which picks a pet from the pet window's list and values.
 * Opening it requests the pet list if needed, centres the art's rectangle on (600, 300) and fills
 * the name box from the shown pet. Input checks the list rows before the controls. The battle
 * control writes the chosen slot into whichever side's current command is the change-pet code, and
 * then closes the window. The closed handler clears the name box and the pending pet points on
 * every close except the toggle's.
 */
#include "ui/windows/char/creature_window.h"

#include <cstring>

#include "base/game/frame_input.h"
#include "base/requests/requests.h"
#include "base/sound/hud_sound.h"
#include "base/state/pet_table.h"
#include "base/windows/game_edit.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "ui/window_control/battle_window_toggles.h"
#include "ui/windows/char/char_window_art.h"
#include "ui/windows/char/pet_view.h"
#include "ui/windows/char/pet_window.h"
#include "world/battle/battle_commands.h"

uint32_t CREATURE_PICTURE_TIMER = 0;

namespace {

constexpr int32_t kPictureFrame = 2;
constexpr WINDOW_RECT kPetRect = {400, 60, 400 + 370, 60 + 450};
constexpr int32_t kCentreX = 600, kCentreY = 300;
// This is the battle command code that the player side's current command is compared with.
constexpr uint8_t kChangePetCode = 10;

// The pet window's controls that act here.
constexpr WINDOW_HIT_RECT k_controls[] = {
    {333, 41, 361, 69, PET_CLOSE},
    {171, 150, 192, 171, PET_UP},
    {171, 177, 192, 198, PET_DOWN},
    {197, 233, 268, 252, PET_BATTLE},
};
// Frames per table position, not per control id; index_of converts an id to its position.
constexpr int32_t k_hover[] = {1, 7, 9, 73};
constexpr int32_t k_press[] = {2, 8, 10, 74};

int32_t index_of(int32_t control) {
  for (int32_t i = 0; i < 4; ++i)
    if (k_controls[i].id == control) return i;
  return -1;
}

void choose(int32_t slot) {
  hud_play_sound("EFC\\button03.wav");
  // Picking the pet that is already active sends a clear request instead of a choice, and the
  // window stays open.
  if (slot == pet_state.active_index) {
    req_pet_clear_active();
    return;
  }
  // The argument goes to the player side when the player's current command is change-pet, and to
  // the pet side otherwise.
  const bool player = battle_commands.side[BATTLE_WHO_PLAYER].current.code == kChangePetCode;
  battle_commands.side[player ? BATTLE_WHO_PLAYER : BATTLE_WHO_PET].current.argument = static_cast<uint16_t>(slot);
  window_close_self(WindowKind::CreatureInfo);
}

}  // namespace

void creature_window_toggle() {
  // The pet list is requested on every toggle while it is not loaded, whether the window opens or
  // closes.
  if (!pet_state.loaded) req_pet_list();
  int32_t& slot = window_slots[WindowKind::CreatureInfo];
  if (slot >= 0) {
    // When the window is already open, this toggle passes no callbacks and prepares nothing for
    // the picker.
    window_toggle(WindowKind::CreatureInfo, kPetRect, nullptr, nullptr, 0, 0);
    return;
  }
  const WINDOW_RECT art = char_window_rect(kPictureFrame, kPetRect);
  const int32_t w = art.x1 - art.x0, h = art.y1 - art.y0;
  // Example: 370 by 450 art gives x0 = 600 - 185 = 415 and y0 = 300 - 225 = 75.
  const WINDOW_RECT r = {kCentreX - w / 2, kCentreY - h / 2, kCentreX - w / 2 + w, kCentreY - h / 2 + h};
  if (const int32_t shown = pet_shown_slot(); shown >= 0) {
    char name[PET_NAME_SIZE] = {};
    // Copies one byte less than the buffer, so the zero-filled last byte ends the name.
    std::memcpy(name, pet_table[shown].name, PET_NAME_SIZE - 1);
    pet_name_edit.clear_text();
    pet_name_edit.insert_text(name);
  }
  window_toggle(WindowKind::CreatureInfo, r, creature_window_draw, creature_window_input, 0, 0);
}

void creature_window_close() { window_close_self(WindowKind::CreatureInfo); }

void creature_window_closed(WindowCloseBy by) {
  if (by == WindowCloseBy::Toggle) return;
  edit_deactivate(&pet_name_edit);
  pet_alloc_clear();
}

void creature_window_draw() {
  WINDOW_RECT r{};
  if (!char_window_current_rect(&r)) return;
  char_window_picture(kPictureFrame, r.x0, r.y0);
  pet_view_draw(r, PET_VIEW_STYLE{true, &CREATURE_PICTURE_TIMER});
}

void creature_window_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t x = frame_input.raw_mouse_x - r.x0, y = frame_input.raw_mouse_y - r.y0;
  const uint8_t event = frame_input.event_code;
  const int32_t shown = pet_shown_slot();
  const int32_t row = pet_row_at(x, y);
  // A list row under the mouse takes priority, so controls under it are not hit-tested.
  int32_t hit = row >= 0 ? -1 : window_hit({k_controls}, x, y);
  // The battle control does nothing while no pet is shown.
  if (hit == PET_BATTLE && shown < 0) hit = -1;
  const int32_t i = index_of(hit);
  if (i >= 0 && (event == EVENT_HOVER || event == EVENT_LEFT_PRESS))
    char_window_button(k_hover[i], r.x0 + k_controls[i].x0, r.y0 + k_controls[i].y0);
  if (event == EVENT_LEFT_HELD) {
    // Holding the button on a control shows its pressed frame. Holding it anywhere else starts a
    // drag.
    if (i >= 0) char_window_button(k_press[i], r.x0 + k_controls[i].x0, r.y0 + k_controls[i].y0);
    else window_start_drag(r);
  }
  if (event == EVENT_LEFT_RELEASE) {
    if (row >= 0) {
      if (pet_list_pick(row)) hud_play_sound("EFC\\button03.wav");
    } else if (hit == PET_CLOSE) {
      hud_play_sound("EFC\\button01.wav");
      creature_window_close();
    } else if (hit == PET_UP || hit == PET_DOWN) {
      pet_list_scroll(hit == PET_UP ? -1 : 1);
      hud_play_sound("EFC\\button01.wav");
    } else if (hit == PET_BATTLE) {
      choose(shown);
    }
  }
  if ((event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE) &&
      window_slots[WindowKind::CreatureInfo] >= 0)
    creature_window_close();
  window_input_end();
}

MODULE_RESET("creature window", [] { CREATURE_PICTURE_TIMER = 0; });
