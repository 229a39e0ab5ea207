/*
 * Draws the guild info window and the management window and handles their input. The info window
 * shows the guild's names, amounts and a scrolling notice; the management window lists members and
 * applicants, shows a selected member's card and has officer and leave buttons. Each toggle opens
 * its window through window_toggle with a draw callback and an input callback. The draw callbacks
 * read the current window's rectangle and paint whatever the shared guild data holds that frame.
 * The input callbacks run between window_input_begin and window_input_end, hit-test a button table
 * relative to the window corner, and change view scroll and selection or send guild_request_*
 * calls.
 */
#include "social/windows/guild_windows.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "base/game/frame_input.h"
#include "base/items/money_text.h"
#include "base/windows/item_window_art.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "engine/emote/emote_text.h"
#include "graphics/bitmap/screen_buffers.h"
#include "social/guild/guild_art.h"
#include "social/guild/guild_requests.h"
#include "social/guild/guild_rules.h"

// Both tops start at the first line and there is no position choice; the module reset below
// restores the same values.
GUILD_WINDOW_STATE guild_windows{0, 0, -1};

namespace {

// ---- the info window ------------------------------------------------------------------------

enum InfoButton { kInfoClose, kNoticeUp, kNoticeDown, kManage };
// Info window buttons relative to the window's top-left corner; window_hit returns the id under
// the pointer, or a negative value over none.
constexpr WINDOW_HIT_RECT kInfoButtons[] = {
    {333, 34, 361, 62, kInfoClose},
    {321, 342, 346, 367, kNoticeUp},
    {321, 373, 342, 394, kNoticeDown},
    {16, 403, 116, 428, kManage},
};
// Notice lines visible at once. The down arrow stops once notice_top reaches the line count minus
// this.
constexpr int32_t kNoticePage = 5;
// Art ids for the manage button: the grey image drawn over it while the player has no guild, and
// the pressed image shown on a press.
constexpr int32_t kManageGrey = 96, kManagePressed = 97;

// ---- the management window ------------------------------------------------------------------

enum ManageButton {
  // Hit ids in table order; send_for_selected receives the four officer ids cast straight from the
  // hit.
  kManageClose,
  kMembersUp,
  kMembersDown,
  kApplicantsUp,
  kApplicantsDown,
  kAccept,
  kMemberAction,
  kRefuse,
  kRemove,
  kLeave
};
// The officer rectangles sit at the same corners where guild_manage_window_draw paints the officer
// images.
constexpr WINDOW_HIT_RECT kManageButtons[] = {
    {413, 4, 441, 32, kManageClose},     {409, 199, 430, 220, kMembersUp},      {409, 223, 430, 244, kMembersDown},
    {409, 375, 430, 396, kApplicantsUp}, {409, 399, 430, 420, kApplicantsDown}, {37, 328, 82, 351, kAccept},
    {139, 325, 190, 352, kMemberAction}, {36, 360, 83, 385, kRefuse},           {140, 359, 189, 384, kRemove},
    {65, 402, 161, 424, kLeave},
};
// The officer buttons' images (pressed: one more) in the order accept, action, refuse, remove.
constexpr int32_t kOfficerImages[] = {102, 108, 104, 106};
// The leave button's image is drawn every frame; the pressed image is this id plus one.
constexpr int32_t kLeaveImage = 112;
// A click's row is (my - list top) / 20, so my 85 in the member list gives (85 - 40) / 20 = 2, the
// third visible row.
constexpr int32_t kMemberRows = 9, kApplicantRows = 7, kRowHeight = 20;
// Both lists share one column 200 pixels wide; the member list starts at y 40 and the applicant
// list at 260.
constexpr int32_t kMemberListX = 200, kMemberListY = 40, kApplicantListY = 260, kListWidth = 200;
constexpr int32_t kCardX = 16, kCardY = 40;
// send_for_selected returns without a request when the player's position value is above this, so
// only values up to 9 act.
constexpr int32_t kOfficerMax = 9;  // accept, refuse and the member actions
constexpr int32_t kGreyAbove = 10;  // officer buttons greyed

// The info window is 380 by 440 pixels and the management window 450 by 440, each at a fixed
// corner.
WINDOW_RECT info_rect() { return {GUILD_INFO_X, GUILD_INFO_Y, GUILD_INFO_X + 380, GUILD_INFO_Y + 440}; }
WINDOW_RECT manage_rect() { return {GUILD_MANAGE_X, GUILD_MANAGE_Y, GUILD_MANAGE_X + 450, GUILD_MANAGE_Y + 440}; }

// False when no window is current or window_get_rect returns nonzero; the draw callbacks then draw
// nothing that frame.
bool current_rect(WINDOW_RECT* r) {
  int32_t v[4];
  uint32_t state = 0;
  if (window_current_id < 0 || window_get_rect(window_current_id, v, &state, 0) != 0) return false;
  *r = {v[0], v[1], v[2], v[3]};
  return true;
}

// The manage button works, and is drawn without its grey cover, only while this is true.
bool has_guild() { return guild_player_guild_id() != 0; }

// Only on a press event: image_of maps the hit id to a pressed image, and a negative result means
// the button has none.
void draw_pressed(const WINDOW_HIT_RECT* rects, size_t n, const WINDOW_RECT& r, int32_t (*image_of)(int32_t)) {
  if (frame_input.event_code != GUILD_EVENT_PRESS) return;
  const int32_t hit = window_hit(WINDOW_HIT_TABLE{{rects, n}}, frame_input.mouse_x - r.x0, frame_input.mouse_y - r.y0);
  if (hit < 0) return;
  const int32_t image = image_of(hit);
  if (image < 0) return;
  for (size_t i = 0; i < n; ++i) {
    if (rects[i].id == hit) guild_draw_command(image, r.x0 + rects[i].x0, r.y0 + rects[i].y0);
  }
}

// format must read a 64-bit value, as "%lld" does at each call here.
void draw_number(int32_t x, int32_t y, const char* format, int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  guild_draw_text(x, y, text);
}

// The picture is picked from picture_base with two images per race, so race 3 uses picture_base +
// 6. The text lines follow 20 pixels apart below it.
void draw_card(int32_t x, int32_t y) {
  const GUILD_CARD& c = guild.card;
  guild_draw_command(c.picture_base + c.race * 2, x, y);
  guild_draw_text(x, y + 90, c.name);
  char text[48];
  // With a zero a only b is shown: a 2, b 15 gives "2-15", and a 0, b 15 gives "15".
  if (c.a != 0) {
    std::snprintf(text, sizeof text, "%d-%d", c.a, c.b);
  } else {
    std::snprintf(text, sizeof text, "%d", c.b);
  }
  guild_draw_text(x, y + 110, text);
  std::snprintf(text, sizeof text, "%u", c.id);
  guild_draw_text(x, y + 130, text);
  guild_draw_text(x, y + 150, guild_race_name(c.race));
  draw_number(x, y + 170, "%lld", c.number1);
  draw_number(x, y + 190, "%lld", c.number2);
  guild_draw_text(x, y + 210, guild_card_time_text(c.time, text, sizeof text));
}

// Member actions need a selected member whose position value is above the player's own; applicant
// actions need a selection below the applicant count. Any failed check sends nothing and shows no
// message.
void send_for_selected(ManageButton button) {
  const int32_t own = guild_player_position();
  const int32_t member = guild.member_view.selected;
  const int32_t applicant = guild.applicant_view.selected;
  const bool member_ok = member >= 0 && member < guild.member_count && guild.members[member].position > own;
  const bool applicant_ok = applicant >= 0 && applicant < guild_get_applicant_count();
  if (own > kOfficerMax) return;
  switch (button) {
    case kAccept:
      if (applicant_ok) guild_request_accept(guild.applicants[applicant].id);
      break;
    case kRefuse:
      if (applicant_ok) guild_request_refuse(guild.applicants[applicant].id);
      break;
    case kMemberAction:
      if (member_ok) guild_request_member_action(guild.members[member].id);
      break;
    case kRemove:
      if (member_ok) guild_request_remove(guild.members[member].id);
      break;
    default: break;
  }
}

// A module reset puts the scroll tops and the position choice back to their starting values.
MODULE_RESET("guild windows", [] { guild_windows = GUILD_WINDOW_STATE{0, 0, -1}; });

}  // namespace

// Only when window_toggle reports the window opened are item_window_say and the info request run.
// Until guild.info_valid is set, the window shows only its frame.
void guild_window_toggle() {
  if (window_toggle(WindowKind::Guild, info_rect(), guild_info_window_draw, guild_info_window_input, 0, 0)) {
    item_window_say(true, "guild");
    guild_request_info();
  }
}

// Opening lowers guild_notice_flag; closing leaves the flag as it is.
void guild_manage_window_toggle() {
  if (window_toggle(WindowKind::GuildSecond, manage_rect(), guild_manage_window_draw, guild_manage_window_input, 0,
                    0)) {
    guild_notice_flag = 0;
  }
}

// The window is open when its kind's slot holds a non-negative value.
bool guild_manage_window_is_open() { return window_slots[WindowKind::GuildSecond] >= 0; }
void guild_manage_window_close() { window_close_kind(WindowKind::GuildSecond, WindowCloseBy::Own); }

void guild_info_window_closed(WindowCloseBy) { guild_windows.notice_top = 0; }

// Draws the frame, greys the manage button without a guild, and then draws the guild's details
// only once guild.info_valid is set.
void guild_info_window_draw() {
  WINDOW_RECT r{};
  if (!current_rect(&r)) return;
  guild_draw_command(GUILD_ART_INFO, r.x0, r.y0);
  if (!has_guild()) guild_draw_command(kManageGrey, r.x0 + 16, r.y0 + 403);
  if (!guild.info_valid) return;
  const GUILD_INFO& g = guild.info;
  const int32_t x = r.x0 + 100, x2 = r.x0 + 285;
  guild_draw_text(x, r.y0 + 75, g.name1);
  guild_draw_text(x, r.y0 + 105, g.name2);
  guild_draw_text(x, r.y0 + 137, g.name3);
  char money[MONEY_TEXT_SIZE];
  // Amounts past the int range show as the largest the money text can hold.
  const auto amount = [](int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); };
  item_draw_money(amount(g.amount1), money, x, r.y0 + 168, -1);
  item_draw_money(g.fund, money, x, r.y0 + 199, -1);
  draw_number(x, r.y0 + 229, "%lld", g.member_count);
  draw_number(x2, r.y0 + 168, "%lld", g.level);
  item_draw_money(amount(g.amount4), money, x2, r.y0 + 199, -1);
  item_draw_money(amount(g.amount5), money, x2, r.y0 + 229, -1);
  const int32_t lines = guild_notice_count_lines(g.notice);
  // A notice that is now shorter than notice_top puts the view back at the first line instead of
  // showing nothing. notice_top equal to the line count is kept.
  if (guild_windows.notice_top > lines) guild_windows.notice_top = 0;
  const char* from = g.notice + guild_notice_line_start(g.notice, guild_windows.notice_top);
  if (emote_text && from[0] != '\0') {
    emote_text->emote_text_draw_line(r.x0 + 32, r.y0 + 291, 300 - 32, 387 - 291, from);
    guild_flush_text();
  }
}

// A press shows the manage button pressed or, off every button, starts a drag. A close event or
// Escape closes the window. A click runs the button under the pointer.
void guild_info_window_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t hit = window_hit(WINDOW_HIT_TABLE{kInfoButtons}, frame_input.mouse_x - r.x0,
                                 frame_input.mouse_y - r.y0);
  const uint8_t e = frame_input.event_code;
  if (e == GUILD_EVENT_PRESS) {
    // Without a guild, a press on manage neither shows a pressed image nor starts a drag.
    if (hit == kManage && has_guild()) {
      guild_draw_command(kManagePressed, r.x0 + 16, r.y0 + 403);
    } else if (hit < 0) {
      window_start_drag(r);
    }
  } else if (e == GUILD_EVENT_CLOSE || frame_input.scan_code == GUILD_KEY_ESCAPE) {
    guild_sound(GUILD_SOUND_CLOSE);
    window_close_self(WindowKind::Guild);
  } else if (e == GUILD_EVENT_CLICK) {
    const int32_t lines = guild_notice_count_lines(guild.info.notice);
    switch (hit) {
      case kInfoClose:
        guild_sound(GUILD_SOUND_CLOSE);
        window_close_self(WindowKind::Guild);
        break;
      case kNoticeUp:
        guild_sound(GUILD_SOUND_SCROLL);
        if (guild_windows.notice_top > 0) --guild_windows.notice_top;
        break;
      case kNoticeDown:
        guild_sound(GUILD_SOUND_SCROLL);
        // With 8 lines notice_top stops at 3; with 5 or fewer lines it never moves down.
        if (guild_windows.notice_top < lines - kNoticePage) ++guild_windows.notice_top;
        break;
      case kManage:
        if (has_guild()) {
          guild_sound(GUILD_SOUND_ACTION);
          guild_manage_window_toggle();
        }
        break;
      default: break;
    }
  }
  window_input_end();
}

// Member rows get a frame when selected or under the pointer; applicant rows get one only when
// selected. The officer images cover the buttons when the player's position value is above
// kGreyAbove.
void guild_manage_window_draw() {
  WINDOW_RECT r{};
  if (!current_rect(&r)) return;
  guild_draw_command(GUILD_ART_MANAGE, r.x0, r.y0);
  if (guild.card_shown) draw_card(r.x0 + kCardX, r.y0 + kCardY);
  const int32_t mx = frame_input.mouse_x - r.x0, my = frame_input.mouse_y - r.y0;
  for (int32_t row = 0; row < kMemberRows; ++row) {
    const int32_t i = guild_row_index(guild.member_view.scroll, row, guild.member_count);
    if (i < 0) break;
    const GUILD_MEMBER& m = guild.members[i];
    // y is relative to the window. It is compared with the relative pointer for hover and offset
    // by r.y0 for drawing.
    const int32_t y = kMemberListY + row * kRowHeight;
    if (i == guild.member_view.selected ||
        (mx >= kMemberListX && mx < kMemberListX + kListWidth && my >= y && my < y + kRowHeight)) {
      guild_draw_command(GUILD_ART_ROW_FRAME, r.x0 + kMemberListX, r.y0 + y);
    }
    guild_draw_text(r.x0 + kMemberListX + 4, r.y0 + y + 2, m.name, m.online != 0);
    guild_draw_text(r.x0 + kMemberListX + 120, r.y0 + y + 2, guild_position_title(m.position), m.online != 0);
  }
  for (int32_t row = 0; row < kApplicantRows; ++row) {
    const int32_t i = guild_row_index(guild.applicant_view.scroll, row, guild_get_applicant_count());
    if (i < 0) break;
    const int32_t y = kApplicantListY + row * kRowHeight;
    if (i == guild.applicant_view.selected) guild_draw_command(GUILD_ART_ROW_FRAME, r.x0 + kMemberListX, r.y0 + y);
    guild_draw_text(r.x0 + kMemberListX + 4, r.y0 + y + 2, guild.applicants[i].name);
  }
  if (guild_player_position() > kGreyAbove) {
    static constexpr int32_t kAt[][2] = {{37, 328}, {139, 325}, {36, 360}, {140, 359}};
    for (int k = 0; k < 4; ++k) guild_draw_command(kOfficerImages[k], r.x0 + kAt[k][0], r.y0 + kAt[k][1]);
  }
  guild_draw_command(kLeaveImage, r.x0 + 65, r.y0 + 402);
}

void guild_manage_window_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t mx = frame_input.mouse_x - r.x0, my = frame_input.mouse_y - r.y0;
  const int32_t hit = window_hit(WINDOW_HIT_TABLE{kManageButtons}, mx, my);
  const uint8_t e = frame_input.event_code;
  if (e == GUILD_EVENT_PRESS) {
    // The officer and leave buttons show their image plus one; the close and scroll arrows have no
    // pressed image.
    draw_pressed(kManageButtons, std::size(kManageButtons), r, [](int32_t id) -> int32_t {
      switch (id) {
        case kAccept: return kOfficerImages[0] + 1;
        case kMemberAction: return kOfficerImages[1] + 1;
        case kRefuse: return kOfficerImages[2] + 1;
        case kRemove: return kOfficerImages[3] + 1;
        case kLeave: return kLeaveImage + 1;
        default: return -1;
      }
    });
    // A drag needs a press over no button and outside the list column, so pressing on a list row
    // never moves the window.
    if (hit < 0 && (mx < kMemberListX || mx >= kMemberListX + kListWidth)) window_start_drag(r);
  } else if (e == GUILD_EVENT_CLOSE || frame_input.scan_code == GUILD_KEY_ESCAPE) {
    guild_sound(GUILD_SOUND_CLOSE);
    window_close_self(WindowKind::GuildSecond);
  } else if (e == GUILD_EVENT_CLICK) {
    switch (hit) {
      case kManageClose:
        guild_sound(GUILD_SOUND_CLOSE);
        window_close_self(WindowKind::GuildSecond);
        break;
      case kMembersUp:
      case kMembersDown:
        guild.member_view.scroll = guild_scroll_page(guild.member_view.scroll, hit == kMembersUp, kMemberRows,
                                                     guild.member_count);
        // Scrolling drops the member selection, so the officer buttons act on nothing until a row
        // is clicked again.
        guild.member_view.selected = -1;
        break;
      case kApplicantsUp:
      case kApplicantsDown:
        guild.applicant_view.scroll = guild_scroll_page(guild.applicant_view.scroll, hit == kApplicantsUp,
                                                        kApplicantRows, guild_get_applicant_count());
        // The same holds for the applicant list.
        guild.applicant_view.selected = -1;
        break;
      case kAccept:
      case kMemberAction:
      case kRefuse:
      case kRemove:
        guild_sound(GUILD_SOUND_ACTION);
        // The four cases are ManageButton values, so the cast keeps the hit id unchanged.
        send_for_selected(static_cast<ManageButton>(hit));
        break;
      case kLeave:
        guild_sound(GUILD_SOUND_ACTION);
        guild_request_leave();
        break;
      default:
        // A click in the list column selects the row under the pointer in whichever list it falls
        // in and requests that member's or applicant's card. Rows past the end of a list do
        // nothing.
        if (mx >= kMemberListX && mx < kMemberListX + kListWidth) {
          if (my >= kMemberListY && my < kMemberListY + kMemberRows * kRowHeight) {
            const int32_t i = guild_row_index(guild.member_view.scroll, (my - kMemberListY) / kRowHeight,
                                              guild.member_count);
            if (i >= 0) {
              guild.member_view.selected = i;
              guild_request_member_card(guild.members[i].id);
            }
          } else if (my >= kApplicantListY && my < kApplicantListY + kApplicantRows * kRowHeight) {
            const int32_t i = guild_row_index(guild.applicant_view.scroll, (my - kApplicantListY) / kRowHeight,
                                              guild_get_applicant_count());
            if (i >= 0) {
              guild.applicant_view.selected = i;
              guild_request_applicant_card(guild.applicants[i].id);
            }
          }
        }
        break;
    }
  }
  window_input_end();
}
