// The directory and position dialogs: modal, one frame per call, opened by the server's macro
// commands. Rows are looked up by index each frame; nothing is kept across a frame.
#include <cstdio>

#include "base/chat/chat_input_box.h"
#include "base/game/frame_input.h"
#include "base/state/player_state.h"
#include "base/windows/game_edit.h"
#include "base/windows/interaction_target.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_contract.h"
#include "engine/emote/emote_text.h"
#include "engine/input/input.h"
#include "plat/platform.h"
#include "social/guild/guild_art.h"
#include "social/guild/guild_requests.h"
#include "social/guild/guild_rules.h"
#include "social/guild/guild_texts.h"
#include "social/windows/guild_windows.h"
#include "world/scene/scene_chars.h"

namespace {

// The click handlers divide the pointer's offset from the list top by these pitches: my 95 in the
// directory gives (95 - 50) / 20 = 2, the third visible row.
constexpr int32_t kRowHeight = 20, kPositionRowHeight = 21;
// Also the page size handed to guild_scroll_page and the height of each list's click area, 7 * 20
// = 140 pixels for the directory and 9 * 21 = 189 for positions.
constexpr int32_t kDirectoryRows = 7, kPositionRows = 9;
// directory_apply does nothing while player_base(0) is below this.
constexpr int32_t kApplyLevel = 15;
// The message down button stops once message_top reaches the line count minus this, so with 12
// lines the top goes no further than 7.
constexpr int32_t kMessagePage = 5;
// A leader request goes out only for a member whose position value is below this; 6 and above get
// a message instead.
constexpr int32_t kLeaderBelow = 6;
// directory_apply sends an application only for an entry whose id has this bit set.
constexpr uint32_t kOpenGuildBit = 0x80000000u;

// Hit ids that match the table below and the switch in guild_directory_dialog.
enum DirectoryButton { kDirClose, kListUp, kListDown, kMessageUp, kMessageDown, kApply };
// Rectangles relative to the dialog origin, top-left corner first; window_hit gives the id under
// the pointer, or a negative value over none.
constexpr WINDOW_HIT_RECT kDirectoryButtons[] = {
    {388, 4, 416, 32, kDirClose},     {390, 50, 411, 71, kListUp},        {390, 170, 411, 191, kListDown},
    {390, 200, 411, 221, kMessageUp}, {390, 280, 411, 301, kMessageDown}, {160, 330, 240, 355, kApply},
};
// Drawing and click handling share this geometry, so the row drawn and the row clicked agree.
constexpr int32_t kDirListX = 20, kDirListY = 50, kDirListW = 360;
constexpr int32_t kMessageX = 20, kMessageY = 200, kMessageW = 360, kMessageH = 100;

// Hit ids that match kPositionButtons and the switch in position_act.
enum PositionButton { kPosClose, kPosUp, kPosDown, kAppoint, kDepose, kLeader };
constexpr WINDOW_HIT_RECT kPositionButtons[] = {
    {438, 4, 466, 32, kPosClose},  {440, 40, 461, 61, kPosUp},    {440, 210, 461, 231, kPosDown},
    {20, 300, 100, 325, kAppoint}, {120, 300, 200, 325, kDepose}, {220, 300, 300, 325, kLeader},
};
// Clicks in this area select a row. Clicks in the choice row at kChoiceY pick a position instead.
constexpr int32_t kPosListX = 20, kPosListY = 40, kPosListW = 410;
// Six choice areas; the sixth gives no position.
constexpr int32_t kChoiceX = 20, kChoiceY = 250, kChoiceW = 70, kChoiceH = 22, kChoiceAreas = 6;
// Choice area k draws and sets kChoicePositions[k], so clicking the fourth area sets
// position_choice to 6.
constexpr int32_t kChoicePositions[] = {1, 2, 3, 6, 11};

// False for a zero id or a character not found in the scene. Each dialog frame closes the dialog
// while this is true.
bool target_taken() {
  if (interaction_target_id == 0) return false;
  const int32_t i = scene_find_char(interaction_target_id);
  return i >= 0 && (scene_chars[i].flags & SCENE_FLAG_PARTY_MEMBER) != 0;
}

// Clearing the handler stops the dialog from running and gives focus back to the chat input box;
// every close of either dialog passes through here.
void close_modal() {
  MODAL_BOX_HANDLER = nullptr;
  edit_activate(&chat_input_box);
  plat::get().debugOut("macro dialog close");
}

// Runs at the end of every dialog frame, closes included. It flushes queued guild text and clears
// the event code, the key code and the input key, so the frame's input is consumed.
void end_frame() {
  guild_flush_text();
  frame_input.event_code = 0;
  frame_input.key_code = 0;
  input_clear_key();
}

// Draws the pressed image, one past GUILD_ART_BUTTON, over each rectangle whose id equals hit; a
// negative hit matches none.
void draw_button_pressed(const WINDOW_HIT_RECT* rects, size_t n, int32_t hit, int32_t x0, int32_t y0) {
  for (size_t i = 0; i < n; ++i) {
    if (rects[i].id == hit) guild_draw_command(GUILD_ART_BUTTON + 1, x0 + rects[i].x0, y0 + rects[i].y0);
  }
}

// The common frame of both dialogs: closes on the target's party bit and on a close request
// over no button; true when the dialog goes on.
bool dialog_frame_start(int32_t hit, int32_t close_button) {
  if (target_taken() || (frame_input.event_code == GUILD_EVENT_CLOSE && hit < 0)) {
    close_modal();
    end_frame();
    return false;
  }
  // Only the close button plays the close sound; the party-bit and close-event paths close
  // silently.
  if (frame_input.event_code == GUILD_EVENT_CLICK && hit == close_button) {
    guild_sound(GUILD_SOUND_CLOSE);
    close_modal();
    end_frame();
    return false;
  }
  return true;
}

// Draws the frame, up to seven entry rows from the scroll position, the selected entry's message
// from message_top, the apply button, and the pressed image of the button under the pointer.
void directory_draw(int32_t x0, int32_t y0, int32_t hit) {
  guild_draw_command(GUILD_ART_DIRECTORY, x0, y0);
  const GUILD_DIRECTORY& d = guild.directory;
  const int32_t count = static_cast<int32_t>(d.entries.size());
  for (int32_t row = 0; row < kDirectoryRows; ++row) {
    const int32_t i = guild_row_index(d.view.scroll, row, count);
    // A negative index ends the list, so a short list leaves the lower rows empty.
    if (i < 0) break;
    const GUILD_LIST_ENTRY& e = d.entries[i];
    const int32_t y = y0 + kDirListY + row * kRowHeight;
    // selected is an entry index, not a row, so its frame stays with the entry when the list
    // scrolls.
    if (i == d.view.selected) guild_draw_command(GUILD_ART_ROW_FRAME, x0 + kDirListX, y);
    char number[16], key[16];
    std::snprintf(number, sizeof number, "%d", e.number);
    std::snprintf(key, sizeof key, "%d", e.key);
    guild_draw_text(x0 + kDirListX + 4, y + 2, e.name);
    guild_draw_text(x0 + kDirListX + 120, y + 2, e.name2);
    guild_draw_text(x0 + kDirListX + 240, y + 2, number);
    guild_draw_text(x0 + kDirListX + 290, y + 2, key);
  }
  // guild_notice_line_start gives the offset of line message_top within guild.message.
  const char* from = guild.message + guild_notice_line_start(guild.message, guild_windows.message_top);
  // Nothing is drawn without the emote renderer or when no text is left from that line.
  if (emote_text && from[0] != '\0')
    emote_text->emote_text_draw_line(x0 + kMessageX, y0 + kMessageY, kMessageW, kMessageH, from);
  guild_draw_command(GUILD_ART_BUTTON, x0 + 160, y0 + 330);
  if (frame_input.event_code == GUILD_EVENT_PRESS)
    draw_button_pressed(kDirectoryButtons, std::size(kDirectoryButtons), hit, x0, y0);
}

// Apart from the request, every failed check returns with no message: the player already has a
// guild, player_base(0) is below 15, the selection is out of range, or the open bit is clear.
void directory_apply() {
  const GUILD_DIRECTORY& d = guild.directory;
  const int32_t i = d.view.selected;
  if (guild_player_guild_id() != 0 || static_cast<int32_t>(player_base(0)) < kApplyLevel) return;
  if (i < 0 || i >= static_cast<int32_t>(d.entries.size())) return;
  if ((d.entries[i].id & kOpenGuildBit) == 0) return;
  guild_request_apply(d.entries[i].id);
}

// Every text in a member's row uses that member's online style.
void position_draw(int32_t x0, int32_t y0, int32_t hit) {
  guild_draw_command(GUILD_ART_POSITION, x0, y0);
  const int32_t count = static_cast<int32_t>(guild.details.size());
  for (int32_t row = 0; row < kPositionRows; ++row) {
    const int32_t i = guild_row_index(guild.detail_view.scroll, row, count);
    if (i < 0) break;
    const GUILD_MEMBER_DETAIL& m = guild.details[i];
    const int32_t y = y0 + kPosListY + row * kPositionRowHeight;
    const bool online = m.online != 0;
    if (i == guild.detail_view.selected) guild_draw_command(GUILD_ART_ROW_FRAME, x0 + kPosListX, y);
    char numbers[16], number[16];
    // With a zero a only b is shown: a 2, b 15 gives "2-15", and a 0, b 15 gives "15".
    if (m.a != 0) {
      std::snprintf(numbers, sizeof numbers, "%d-%d", m.a, m.b);
    } else {
      std::snprintf(numbers, sizeof numbers, "%d", m.b);
    }
    std::snprintf(number, sizeof number, "%d", m.number);
    guild_draw_text(x0 + kPosListX + 4, y + 2, m.name, online);
    guild_draw_text(x0 + kPosListX + 120, y + 2, numbers, online);
    guild_draw_text(x0 + kPosListX + 170, y + 2, guild_race_name(m.race), online);
    guild_draw_text(x0 + kPosListX + 240, y + 2, number, online);
    guild_draw_text(x0 + kPosListX + 300, y + 2, guild_position_title(m.position), online);
  }
  // A frame marks the area whose position equals position_choice; the -1 set on opening matches
  // none.
  for (int32_t k = 0; k < 5; ++k) {
    if (guild_windows.position_choice == kChoicePositions[k]) {
      guild_draw_command(GUILD_ART_ROW_FRAME, x0 + kChoiceX + k * kChoiceW, y0 + kChoiceY);
    }
    guild_draw_text(x0 + kChoiceX + k * kChoiceW + 4, y0 + kChoiceY + 3, guild_position_title(kChoicePositions[k]));
  }
  for (int32_t b = 0; b < 3; ++b) guild_draw_command(GUILD_ART_BUTTON, x0 + 20 + b * 100, y0 + 300);
  if (frame_input.event_code == GUILD_EVENT_PRESS)
    draw_button_pressed(kPositionButtons, std::size(kPositionButtons), hit, x0, y0);
}

// Null when the selection is -1 or past the end of a list that has shrunk; position_act then does
// nothing.
const GUILD_MEMBER_DETAIL* selected_detail() {
  const int32_t i = guild.detail_view.selected;
  return i >= 0 && i < static_cast<int32_t>(guild.details.size()) ? &guild.details[i] : nullptr;
}

void position_act(int32_t hit) {
  const GUILD_MEMBER_DETAIL* m = selected_detail();
  switch (hit) {
    case kAppoint: {
      if (!m || guild_windows.position_choice < 0) return;
      // The request goes out only for a member without a position and a positive result from
      // guild_position_find_free.
      const int32_t p = guild_position_find_free(guild_windows.position_choice);
      if (m->position == GUILD_POSITION_NONE && p > 0) {
        guild_request_appoint(m->id, p);
      } else if (m->position < GUILD_POSITION_NONE) {
        guild_message_line("Please remove the candidate");
      } else if (p == GUILD_POSITION_TAKEN) {
        guild_message_line("the position is not available");
      }
      break;
    }
    case kDepose:
      // Depose needs a selected member who is not the player and who holds a position.
      if (m && m->id != scene_player_id && m->position < GUILD_POSITION_NONE) guild_request_depose(m->id);
      break;
    case kLeader:
      if (!m) return;
      if (m->position < kLeaderBelow) {
        guild_request_make_leader(m->id);
      } else {
        guild_message_line("onle Seniors or higher positions are eligible to be the leader");
      }
      break;
    default: break;
  }
}

}  // namespace

// The handler then runs once per frame until close_modal clears it; each open starts the message
// at its first line.
void guild_directory_dialog_open() {
  guild_windows.message_top = 0;
  MODAL_BOX_HANDLER = guild_directory_dialog;
  plat::get().debugOut("macro dialog open");
}

// With no choice, no choice frame shows and appoint does nothing until an area is clicked.
void guild_position_dialog_open() {
  guild_windows.position_choice = -1;
  MODAL_BOX_HANDLER = guild_position_dialog;
  plat::get().debugOut("macro dialog open");
}

// Any other open modal is left alone.
void guild_position_dialog_close() {
  if (MODAL_BOX_HANDLER == guild_position_dialog) close_modal();
}

// Each frame runs in order: hit test at the fixed origin, close check, draw, click handling,
// end_frame. Drawing comes before the click, so a click's change shows on the next frame.
void guild_directory_dialog() {
  const int32_t x0 = GUILD_DIRECTORY_X, y0 = GUILD_DIRECTORY_Y;
  const int32_t mx = frame_input.mouse_x - x0, my = frame_input.mouse_y - y0;
  const int32_t hit = window_hit(WINDOW_HIT_TABLE{kDirectoryButtons}, mx, my);
  if (!dialog_frame_start(hit, kDirClose)) return;
  directory_draw(x0, y0, hit);
  GUILD_DIRECTORY& d = guild.directory;
  const int32_t count = static_cast<int32_t>(d.entries.size());
  if (frame_input.event_code == GUILD_EVENT_CLICK) {
    const int32_t lines = guild_notice_count_lines(guild.message);
    switch (hit) {
      case kListUp:
      // Both arrows share guild_scroll_page, whose flag picks the direction, with seven rows as
      // the page. Unlike the message arrows, they play no sound.
      case kListDown: d.view.scroll = guild_scroll_page(d.view.scroll, hit == kListUp, kDirectoryRows, count); break;
      case kMessageUp:
        guild_sound(GUILD_SOUND_SCROLL);
        if (guild_windows.message_top > 0) --guild_windows.message_top;
        break;
      case kMessageDown:
        guild_sound(GUILD_SOUND_SCROLL);
        // With five lines or fewer, lines - 5 is at most 0, so the message never scrolls down.
        if (guild_windows.message_top < lines - kMessagePage) ++guild_windows.message_top;
        break;
      case kApply:
        guild_sound(GUILD_SOUND_ACTION);
        directory_apply();
        break;
      default:
        // A click on a listed row selects it, puts the message back at its first line and requests
        // that entry's message. Clicks below the last entry do nothing.
        if (mx >= kDirListX && mx < kDirListX + kDirListW && my >= kDirListY &&
            my < kDirListY + kDirectoryRows * kRowHeight) {
          const int32_t i = guild_row_index(d.view.scroll, (my - kDirListY) / kRowHeight, count);
          if (i >= 0) {
            d.view.selected = i;
            guild_windows.message_top = 0;
            guild_request_message(d.entries[i].id);
          }
        }
        break;
    }
  }
  end_frame();
}

void guild_position_dialog() {
  const int32_t x0 = GUILD_POSITION_X, y0 = GUILD_POSITION_Y;
  const int32_t mx = frame_input.mouse_x - x0, my = frame_input.mouse_y - y0;
  const int32_t hit = window_hit(WINDOW_HIT_TABLE{kPositionButtons}, mx, my);
  // Same frame order as the directory dialog.
  if (!dialog_frame_start(hit, kPosClose)) return;
  position_draw(x0, y0, hit);
  const int32_t count = static_cast<int32_t>(guild.details.size());
  if (frame_input.event_code == GUILD_EVENT_CLICK) {
    switch (hit) {
      case kPosUp:
      case kPosDown:
        // Scrolling keeps the selection.
        guild.detail_view.scroll = guild_scroll_page(guild.detail_view.scroll, hit == kPosUp, kPositionRows, count);
        break;
      case kAppoint:
      case kDepose:
      case kLeader:
        guild_sound(GUILD_SOUND_ACTION);
        position_act(hit);
        break;
      default:
        if (mx >= kPosListX && mx < kPosListX + kPosListW && my >= kPosListY &&
            my < kPosListY + kPositionRows * kPositionRowHeight) {
          const int32_t i = guild_row_index(guild.detail_view.scroll, (my - kPosListY) / kPositionRowHeight, count);
          if (i >= 0) guild.detail_view.selected = i;
        } else if (my >= kChoiceY && my < kChoiceY + kChoiceH && mx >= kChoiceX &&
                   mx < kChoiceX + kChoiceAreas * kChoiceW) {
          // The choice row runs from x 20 to 440 in 70-pixel areas: mx 170 gives (170 - 20) / 70 =
          // 2, which picks position 3.
          const int32_t k = (mx - kChoiceX) / kChoiceW;
          if (k < 5) guild_windows.position_choice = kChoicePositions[k];
        }
        break;
    }
  }
  end_frame();
}
