/*
 * Draws and runs two windows over the party tables: the member list (select a member, remove them,
 * leave, open the applicants) and the applicant list (scroll, accept, decline, decline all). Both
 * use draw_window for the picture, rows and bottom buttons, and run_input for hit testing, hover
 * looks, dragging and closing; each passes its own button table, look table and action. Row hits
 * are numbered ROW_FIRST + r, so they never meet the button ids 0 to 5. Member selection lives in
 * party_tables and applicant scroll and selection in game_screen_words; party_window_toggle
 * chooses between invite mode and the two windows.
 */
#include "ui/windows/party_windows.h"

#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "base/requests/requests.h"
#include "base/sound/hud_sound.h"
#include "base/state/game_screen_words.h"
#include "base/state/mouse_cursor.h"
#include "base/windows/window_contract.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/primitives/gfx16.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/window_control/window_colours.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"
#include "world/scene/scene_chars.h"

namespace {

// Picture numbers in the char window art: the background both windows share, and each window's
// title.
constexpr int32_t kBackground = 5, kPartyTitle = 17, kApplicantsTitle = 18;
constexpr WINDOW_RECT kFallback = {240, 150, 560, 380};
// The applicants window takes the party window's rectangle moved this many pixels right and down.
constexpr int32_t kApplicantsShift = 40;
// Six applicant rows show at a time, so the first shown index runs from 0 to PARTY_APPLICANTS - 6
// and the last page ends on the table's last record.
constexpr int32_t kMemberRows = 5, kApplicantRows = 6, kLastFirstShown = PARTY_APPLICANTS - kApplicantRows;
// Bits of the player's server_value: kInParty marks membership, and kBarred blocks opening the
// applicants and removing members.
constexpr uint32_t kInParty = 0x01, kBarred = 0x08;
// Sent to the world server with no payload by the Decline all button.
constexpr uint32_t MSG_PARTY_DECLINE_ALL = 0x30038;
constexpr int32_t ROW_FIRST = 100;  // hit ids of rows: ROW_FIRST + r

// Hit ids relative to the window: 0 close, 1 and 2 the arrows, 3 to 5 the bottom buttons.
constexpr WINDOW_HIT_RECT k_party_buttons[] = {
    {291, 7, 319, 35, 0},  {285, 126, 306, 147, 1}, {285, 153, 306, 174, 2},
    {24, 188, 98, 211, 3}, {125, 188, 199, 211, 4}, {223, 188, 297, 211, 5},
};
constexpr WINDOW_HIT_RECT k_applicant_buttons[] = {
    {291, 7, 319, 35, 0},  {285, 126, 306, 147, 1}, {285, 153, 306, 174, 2},
    {34, 192, 91, 207, 3}, {127, 192, 184, 207, 4}, {219, 192, 293, 215, 5},
};
struct Look {
  int32_t x, y, hover, pressed;  // hover -1: no look
};
// Indexed by hit id; the party window's two arrows have no look.
constexpr Look k_party_looks[] = {{291, 7, 1, 2},    {0, 0, -1, -1},     {0, 0, -1, -1},
                                  {24, 188, 52, 53}, {125, 188, 55, 56}, {223, 188, 58, 59}};
constexpr Look k_applicant_looks[] = {{291, 7, 1, 2},    {285, 126, 7, 8},   {285, 153, 9, 10},
                                      {34, 192, 27, 28}, {127, 192, 63, 64}, {219, 192, 88, 89}};

// The local player's server flags, or 0 when the scene has no player slot, which reads as no
// party.
uint32_t party_bits() {
  const int32_t player = scene_player_slot();
  return player >= 0 ? scene_chars[player].server_value : 0;
}

WINDOW_RECT party_rect() { return char_window_rect(kBackground, kFallback); }

// The row under the point (relative), or -1: x 17..268, y 71 + 18 r .. 89 + 18 r.
int32_t row_at(int32_t x, int32_t y, int32_t rows) {
  // Example: (20, 110) gives r 2, since 107 <= 110 < 125; an x of 268 or more is outside every
  // row.
  if (x < 17 || x >= 268) return -1;
  for (int32_t r = 0; r < rows; ++r)
    if (y >= 71 + 18 * r && y < 89 + 18 * r) return r;
  return -1;
}

// The control under the point: a row overrides a button.
int32_t hit_at(std::span<const WINDOW_HIT_RECT> buttons, int32_t rows, int32_t x, int32_t y) {
  const int32_t row = row_at(x, y, rows);
  if (row >= 0) return ROW_FIRST + row;
  return window_hit(WINDOW_HIT_TABLE{buttons}, x, y);
}

// False for an index outside 0..size-1 or for a free record, so callers can pass unchecked sums
// such as first + r.
bool row_used(const PARTY_RECORD* table, int32_t size, int32_t index) {
  return index >= 0 && index < size && !party_record_free(table[index]);
}

void draw_rows(const WINDOW_RECT& w, const PARTY_RECORD* table, int32_t size, int32_t first, int32_t rows,
               int32_t selected) {
  // Hover is tested against this frame's mouse relative to the window, the same way run_input hit
  // tests it.
  const int32_t mx = frame_input.raw_mouse_x - w.x0, my = frame_input.raw_mouse_y - w.y0;
  const int32_t hovered = row_at(mx, my, rows);
  for (int32_t r = 0; r < rows; ++r) {
    if (!row_used(table, size, first + r)) continue;
    const int32_t top = 71 + 18 * r;
    if (hovered == r) char_window_button(0, w.x0 + 17, w.y0 + top);
    // The selection is a shown-row index; it is blended at half strength (128) over 139 pixels
    // from the row's left edge.
    if (selected == r)
      gfx16_fill_rect_blend(w.x0 + 17, w.y0 + top, 139, 18, window_colour(WINDOW_COLOUR_SELECTION), screen_back, 128);
    const PARTY_ROW row = party_row(table[first + r]);
    char kind[32], level[32];
    party_row_kind_text(row, kind, sizeof kind);
    party_row_level_text(row, level, sizeof level);
    char_window_text(w.x0 + 25, w.y0 + top + 1, row.name);
    char_window_text(w.x0 + 168, w.y0 + top, kind);
    // A rebirth level reads as "r-l", which is wider than a plain level, so it starts 10 pixels
    // further left.
    char_window_text(w.x0 + (row.rebirth >= 1 ? 229 : 239), w.y0 + top, level);
  }
}

void draw_look(const WINDOW_RECT& w, const Look* looks, int32_t hit, uint8_t event) {
  // Row hits and misses have no look, and neither do entries with hover -1.
  if (hit < 0 || hit >= ROW_FIRST || looks[hit].hover < 0) return;
  const Look& l = looks[hit];
  // A held left button shows the pressed look; every other event shows the hover look.
  char_window_button(event == EVENT_LEFT_HELD ? l.pressed : l.hover, w.x0 + l.x, w.y0 + l.y);
}

// The normal looks of the three buttons along the bottom.
struct Normal {
  int32_t look, x, y;
};
constexpr Normal k_party_normal[] = {{51, 24, 188}, {54, 125, 188}, {57, 223, 188}};
constexpr Normal k_applicant_normal[] = {{60, 34, 192}, {62, 127, 192}, {87, 219, 192}};

void draw_window(const WINDOW_RECT& w, int32_t title, const PARTY_RECORD* table, int32_t size, int32_t first,
                 int32_t rows, int32_t selected, const Normal (&normal)[3]) {
  char_window_picture(kBackground, w.x0, w.y0);
  char_window_picture(title, w.x0 + 120, w.y0 + 12);
  draw_rows(w, table, size, first, rows, selected);
  // The bottom buttons always get their normal look here; the hover and pressed looks come from
  // draw_look in run_input.
  for (const Normal& n : normal) char_window_button(n.look, w.x0 + n.x, w.y0 + n.y);
}

// Both windows' input: looks, drag, the click's action, right click and Escape closing.
void run_input(WindowKind kind, std::span<const WINDOW_HIT_RECT> buttons, int32_t rows, const Look* looks,
               bool (*drags)(int32_t), void (*act)(int32_t)) {
  WINDOW_RECT w;
  // Nothing runs when window_input_begin refuses; once it succeeds, the pass always reaches
  // window_input_end.
  if (!window_input_begin(&w)) return;
  const int32_t hit = hit_at(buttons, rows, frame_input.raw_mouse_x - w.x0, frame_input.raw_mouse_y - w.y0);
  const uint8_t event = frame_input.event_code;
  draw_look(w, looks, hit, event);
  if (event == EVENT_LEFT_HELD && drags(hit)) window_start_drag(w);
  // The action runs on a release over any button or row; a release over nothing does nothing.
  if (event == EVENT_LEFT_RELEASE && hit >= 0) act(hit);
  // The slot check prevents a second close when the action has already closed the window.
  if ((event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE) && window_slots[kind] >= 0)
    window_close_self(kind);
  window_input_end();
}

void close_party() { window_close_self(WindowKind::Party); }
void close_applicants() { window_close_self(WindowKind::PartyApplicants); }

void party_act(int32_t hit) {
  const uint32_t bits = party_bits();
  PARTY_TABLES& t = party_tables;
  if (hit == 0) {
    hud_play_sound("EFC\\button01.wav");
    close_party();
  } else if (hit == 3) {
    // Barred players cannot open the applicant list, and it opens only when it is not already
    // open.
    if (bits & kBarred) return;
    hud_play_sound("EFC\\button03.wav");
    if (window_slots[WindowKind::PartyApplicants] < 0) party_applicants_window_open();
  } else if (hit == 4) {
    const int32_t sel = t.member_selected;
    // Removal needs a used selected row, no barred bit and a member other than the player. It is
    // sent as a leave for that member's id, and then the window closes.
    if (!row_used(t.members, PARTY_MEMBERS, sel) || (bits & kBarred) || t.members[sel].id == frame_input.own_char_id)
      return;
    hud_play_sound("EFC\\button03.wav");
    req_party_leave(t.members[sel].id);
    close_party();
  } else if (hit == 5) {
    hud_play_sound("EFC\\button03.wav");
    // Leave sends the player's own id, and the window closes without waiting for a reply.
    req_party_leave(frame_input.own_char_id);
    close_party();
  } else if (hit >= ROW_FIRST) {
    // Clicks on empty rows keep the old selection.
    if (row_used(t.members, PARTY_MEMBERS, hit - ROW_FIRST)) t.member_selected = hit - ROW_FIRST;
  }
}

void applicants_act(int32_t hit) {
  GAME_SCREEN_WORDS& g = game_screen_words;
  // The selection counts from the first shown row, so after a scroll it names the applicant now in
  // that row. Example: first shown 3 with selection 2 gives record 5.
  const int32_t chosen = g.applicant_first_shown + g.applicant_selection;
  const bool valid = g.applicant_selection >= 0 && row_used(party_tables.applicants, PARTY_APPLICANTS, chosen);
  switch (hit) {
    case 0:
      hud_play_sound("EFC\\button01.wav");
      close_applicants();
      return;
    case 1:
      // Scrolling stops at 0 and at kLastFirstShown, but the button sound plays either way.
      if (g.applicant_first_shown >= 1) --g.applicant_first_shown;
      hud_play_sound("EFC\\button02.wav");
      return;
    case 2:
      if (g.applicant_first_shown < kLastFirstShown) ++g.applicant_first_shown;
      hud_play_sound("EFC\\button02.wav");
      return;
    case 3:
    case 4:
      // Accept and decline both need a valid selection and send that applicant's id; the window
      // stays open.
      if (!valid) return;
      hud_play_sound("EFC\\button03.wav");
      if (hit == 3) {
        req_party_accept(party_tables.applicants[chosen].id);
      } else {
        req_party_decline(party_tables.applicants[chosen].id);
      }
      return;
    case 5:
      hud_play_sound("EFC\\button03.wav");
      net_send_world(MSG_PARTY_DECLINE_ALL, 0, nullptr, 0);
      return;
    default:
      // Only a used record may be selected; the stored value is the shown row, not the record
      // index.
      if (hit >= ROW_FIRST &&
          row_used(party_tables.applicants, PARTY_APPLICANTS, g.applicant_first_shown + hit - ROW_FIRST))
        g.applicant_selection = hit - ROW_FIRST;
      return;
  }
}

}  // namespace

void party_applicants_window_open() {
  WINDOW_RECT r = party_rect();
  // Example: a party rectangle of (240, 150, 560, 380) gives (280, 190, 600, 420).
  r = {r.x0 + kApplicantsShift, r.y0 + kApplicantsShift, r.x1 + kApplicantsShift, r.y1 + kApplicantsShift};
  window_toggle(WindowKind::PartyApplicants, r, party_applicants_window_draw, party_applicants_window_input, 0, 0);
  // Clearing the arrival count makes the next party_window_toggle take the party path instead of
  // reopening this list.
  game_screen_words.applicants_arrived = 0;
}

void party_window_toggle() {
  // Does nothing while window_own_stall_open reports true.
  if (window_own_stall_open()) return;
  // Each toggle starts the applicant list at its first record.
  game_screen_words.applicant_first_shown = 0;
  if (window_slots[WindowKind::Party] >= 0) {
    // With the party window open, this toggle closes it.
    window_toggle(WindowKind::Party, party_rect(), nullptr, nullptr, 0, 0);
    return;
  }
  // With no applicants pending, a player who is neither in a party nor barred enters invite pick
  // mode with both tables cleared; any other player gets the party window. When applicants are
  // pending, their list opens instead if it is not already open.
  if (game_screen_words.applicants_arrived < 1) {
    if ((party_bits() & (kInParty | kBarred)) == 0) {
      // No party: a click on a player invites them.
      party_applicants_reset();
      party_members_reset();
      PICK_MODE = PICK_PARTY_INVITE;
      set_mouse_cursor(2);
    } else {
      window_toggle(WindowKind::Party, party_rect(), party_window_draw, party_window_input, 0, 0);
    }
  } else if (window_slots[WindowKind::PartyApplicants] < 0) {
    party_applicants_window_open();
  }
}

void party_window_draw() {
  WINDOW_RECT w;
  if (!char_window_current_rect(&w) || !screen_back) return;
  draw_window(w, kPartyTitle, party_tables.members, PARTY_MEMBERS, 0, kMemberRows, party_tables.member_selected,
              k_party_normal);
  // Draws the arrow pictures at the places of hits 1 and 2; in the party window those hits have no
  // look and no action and only drag the window.
  char_window_command("system\\mapbutton.mda", 7, w.x0 + 285, w.y0 + 126, 258);
  char_window_command("system\\mapbutton.mda", 9, w.x0 + 285, w.y0 + 153, 258);
}

void party_window_input() {
  // Rows and the two arrows drag; the other buttons do not.
  run_input(
      WindowKind::Party, k_party_buttons, kMemberRows, k_party_looks,
      [](int32_t hit) { return hit != 0 && hit != 3 && hit != 4 && hit != 5; }, party_act);
}

void party_applicants_window_draw() {
  WINDOW_RECT w;
  if (!char_window_current_rect(&w) || !screen_back) return;
  draw_window(w, kApplicantsTitle, party_tables.applicants, PARTY_APPLICANTS, game_screen_words.applicant_first_shown,
              kApplicantRows, game_screen_words.applicant_selection, k_applicant_normal);
}

void party_applicants_window_input() {
  GAME_SCREEN_WORDS& g = game_screen_words;
  // A selection whose row has emptied meanwhile is no selection.
  if (g.applicant_selection >= 0 &&
      !row_used(party_tables.applicants, PARTY_APPLICANTS, g.applicant_first_shown + g.applicant_selection))
    g.applicant_selection = -1;
  // The stale selection is cleared before run_input so that the action sees the cleaned value.
  // Only empty space and rows drag the applicants window; no button does, including the arrows.
  run_input(
      WindowKind::PartyApplicants, k_applicant_buttons, kApplicantRows, k_applicant_looks,
      [](int32_t hit) { return hit < 0 || hit >= ROW_FIRST; }, applicants_act);
}
