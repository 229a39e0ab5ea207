/*
 * Shows the player's quests in two tabs, read from quest_state's tables, whose tab, scroll and
 * selection it both reads and moves. The draw handler lists up to eight rows from the scroll
 * position, colours each by the quest level against the player's, and shows the selected quest's
 * rewards and two text boxes. The input handler turns the mouse into a control id, or ROW_FIRST
 * plus a row, and act applies it: tab switch, paging, selection or the quest request. Opening
 * preselects the first quest of tab 0 and requests the list once.
 */
#include "ui/windows/mission_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/game/frame_input.h"
#include "base/items/item_def.h"
#include "base/items/item_icon_table.h"
#include "base/net/net_link.h"
#include "base/requests/requests.h"
#include "base/res/res_tables.h"
#include "base/sound/hud_sound.h"
#include "base/state/player_state.h"
#include "base/state/quest_tables.h"
#include "base/windows/item_window_art.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_contract.h"
#include "engine/emote/emote_text.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/primitives/gfx16.h"
#include "plat/cp936.h"
#include "plat/tier0.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/char_window_art.h"

namespace {

constexpr int32_t kPicture = 8;
constexpr WINDOW_RECT kDefaultRect = {160, 80, 160 + 450, 80 + 400};
// Rows start at y 105 and step 20 pixels, eight to a page; a page move is also eight rows.
constexpr int32_t kRows = 8, kRowY = 105, kRowStep = 20;
constexpr int32_t kRowX0 = 27, kRowX1 = 179;
// The three reward slots sit at x 227, 269 and 311, each with a 32-pixel square icon.
constexpr int32_t kRewardX = 227, kRewardStep = 42, kRewardY = 315, kRewardSize = 32;
constexpr int32_t kBlinkX = 193, kBlinkY = 320;
constexpr int32_t kSelectedColour = 6;
// A reward kind from 1 to 3 indexes k_reward_texts and k_reward_frames at kind - 1; kind 4 is an
// item drawn by its icon; other kinds draw nothing.
constexpr int32_t kRewardGold = 1, kRewardItem = 4;
// Row ids start above every control id, so controls and rows share one hit space.
constexpr int32_t ROW_FIRST = 100;  // hit ids of rows: ROW_FIRST + i

// act and the input handler index k_frames and k_controls by the hit id, so the order here must
// match the MissionControl values 0 to 6.
constexpr WINDOW_HIT_RECT k_controls[] = {
    {407, 10, 435, 38, MISSION_CLOSE},       {278, 357, 374, 379, MISSION_SPARE}, {55, 357, 151, 379, MISSION_SEND},
    {74, 73, 128, 102, MISSION_TAB_1},       {24, 73, 78, 102, MISSION_TAB_0},    {193, 298, 214, 319, MISSION_PAGE_UP},
    {193, 320, 214, 341, MISSION_PAGE_DOWN},
};
// Hover and pressed frames by control; 0: none.
constexpr int32_t k_frames[][2] = {{1, 2}, {163, 164}, {161, 162}, {166, 166}, {169, 169}, {7, 8}, {9, 10}};
constexpr const char* k_reward_texts[] = {"Gold: %d", "Exp: %d", "Stats Points: %d"};
constexpr int32_t k_reward_frames[] = {171, 172, 174};

// Any tab value other than 1 reads as tab 0.
int32_t tab() { return quest_state.tab == 1 ? 1 : 0; }
// The clamp keeps a bad count from indexing past the quest tables.
int32_t count() { return std::clamp(quest_state.counts[tab()], 0, QUEST_RECORDS); }
// Gives null for any index outside the current tab's count, including the -1 of no selection.
const QUEST_RECORD* entry(int32_t n) { return n >= 0 && n < count() ? &quest_state.tables[tab()][n] : nullptr; }
int32_t player_level() { return static_cast<int32_t>(player_base(0)); }

// The field's bytes up to its NUL or its end, cut on a character boundary, into out (size + 1).
void copy_field(char* out, const char* field, size_t size) {
  const std::string_view s(field, strnlen(field, size));
  const size_t n = plat::cp936::wholeLength(s, size);
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

void text_in_colour(int32_t x, int32_t y, const char* text, int32_t colour) {
  // The previous font colour is restored afterwards, so later text keeps its colour.
  const uint16_t before = font_get_color();
  font_set_color(system_colours[colour]);
  char_window_text(x, y, text);
  font_set_color(before);
}

void draw_text_box(int32_t x, int32_t y, int32_t w, int32_t h, const char* text) {
  if (!emote_text || !text[0]) return;
  plat::Rect laid{0, 0, 190, 600};
  emote_text->emote_text_layout(text, &laid, 0, nullptr, 0);
  emote_text->emote_text_draw_line(x, y, w, h, text);
}

// The three rewards of the chosen quest; the hover text after them.
void draw_rewards(const WINDOW_RECT& r, const QUEST_RECORD& q) {
  const int32_t mx = frame_input.raw_mouse_x - r.x0, my = frame_input.raw_mouse_y - r.y0;
  char hover[48] = {};
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t kind = static_cast<int32_t>(q.quest.progress[3 * k]);
    const uint32_t item = q.quest.progress[3 * k + 1];
    const int32_t amount = static_cast<int32_t>(q.quest.progress[3 * k + 2]);
    const int32_t x = kRewardX + kRewardStep * k;
    if (kind >= kRewardGold && kind < kRewardItem) {
      char_window_button(k_reward_frames[kind - 1], r.x0 + x, r.y0 + kRewardY);
      // The hover box is inclusive, 33 pixels on each side.
      const bool over = mx >= x && mx <= x + kRewardSize && my >= kRewardY && my <= kRewardY + kRewardSize;
      if (amount > 0 && over) std::snprintf(hover, sizeof hover, k_reward_texts[kind - 1], amount);
    } else if (kind == kRewardItem) {
      const ITEM_DEF* def = item != 0 ? item_find_def(item) : nullptr;
      const Img256Frame* icon = def ? item_icon_frame(item_def_icon(*def)) : nullptr;
      if (icon && screen_back) img256_draw(r.x0 + x, r.y0 + kRewardY, icon, screen_back);
      if (amount > 0) {
        char number[16];
        const int32_t n = std::snprintf(number, sizeof number, "%d", amount);
        // Right-aligns the amount on the icon at about 6 pixels per character: "12" gives n = 2
        // and starts at x + 32 - 12 = x + 20.
        char_window_text(r.x0 + x + kRewardSize - 6 * n, r.y0 + 335, number);
      }
    }
  }
  // The hover text is drawn after every icon so it lies on top, 16 pixels above the cursor.
  if (hover[0]) char_window_text(frame_input.raw_mouse_x, frame_input.raw_mouse_y - 16, hover);
}

// Each row's hit band starts one pixel below its drawn row and is 20 pixels tall: row 0 covers y
// 106 to 125 and row 1 covers 126 to 145, so y = 130 gives 1.
int32_t row_at(int32_t x, int32_t y) {
  if (x < kRowX0 || x > kRowX1) return -1;
  for (int32_t i = 0; i < kRows; ++i) {
    const int32_t top = kRowY + 1 + kRowStep * i;
    if (y >= top && y <= top + 19) return i;
  }
  return -1;
}

// Selection and scroll index into one tab's table, so switching tabs clears both.
void set_tab(int32_t t) {
  quest_state.tab = t;
  quest_state.selected = -1;
  quest_state.scroll = 0;
  hud_play_sound(HUD_SOUND_OPEN);
}

void act(int32_t hit) {
  switch (hit) {
    case MISSION_CLOSE:
      hud_play_sound(HUD_SOUND_OPEN);
      window_close_self(WindowKind::Missions);
      break;
    case MISSION_SPARE: hud_play_sound(HUD_SOUND_OPEN); break;
    case MISSION_SEND:
      if (const QUEST_RECORD* q = entry(quest_state.selected))
        net_send_world(MSG_QUEST_REQUEST, static_cast<int32_t>(q->quest.id), nullptr, 0);
      hud_play_sound(HUD_SOUND_OPEN);
      break;
    case MISSION_TAB_1:
      if (tab() == 0) set_tab(1);
      break;
    case MISSION_TAB_0:
      if (tab() == 1) set_tab(0);
      break;
    case MISSION_PAGE_UP:
      // Page up stops at 0.
      quest_state.scroll = std::max(quest_state.scroll - kRows, 0);
      hud_play_sound(HUD_SOUND_HOVER);
      break;
    case MISSION_PAGE_DOWN:
      // Page down moves only while more than one page lies past the scroll. With 20 quests the
      // scroll goes 0, 8, 16 and then stays, showing rows 16 to 19.
      if (quest_state.scroll < count() - kRows) quest_state.scroll += kRows;
      hud_play_sound(HUD_SOUND_HOVER);
      break;
    default:
      // A row click selects scroll + row, but only when that quest exists.
      if (hit >= ROW_FIRST && entry(quest_state.scroll + hit - ROW_FIRST))
        quest_state.selected = quest_state.scroll + hit - ROW_FIRST;
      break;
  }
}

}  // namespace

// Colour 3 when the quest is more than ten levels below the player, colour 2 when the player is
// more than ten below the quest, and colour 5 otherwise or for an unknown level. For example, v =
// 20 and c = 35 gives 3, and v = 50 and c = 35 gives 2.
int32_t mission_row_colour(int32_t v, int32_t c) {
  if (v == 0) return 5;
  if (v + 10 < c) return 3;
  if (c < v - 10) return 2;
  return 5;
}

// copy_field writes one byte more than each source field, so MISSION_ROW's arrays must stay at
// least one byte larger than the entry's name and text.
MISSION_ROW mission_row(int32_t range) {
  MISSION_ROW row{};
  if (const RES_QUEST_ENTRY* e = res_quest_entry(range)) {
    copy_field(row.name, e->name, sizeof e->name);
    copy_field(row.text, e->text, sizeof e->text);
    row.level = e->level;
  }
  return row;
}

// Controls are tested first, so a control overlapping a row wins.
int32_t mission_control_at(int32_t x, int32_t y) {
  const int32_t hit = window_hit({k_controls}, x, y);
  if (hit >= 0) return hit;
  const int32_t row = row_at(x, y);
  return row >= 0 ? ROW_FIRST + row : -1;
}

void mission_window_toggle() {
  // An open window goes straight to the toggle with the default rect and no handlers; none of the
  // opening steps run.
  if (window_slots[WindowKind::Missions] >= 0) {
    window_toggle(WindowKind::Missions, kDefaultRect, nullptr, nullptr, 0, 0);
    return;
  }
  // Preselects the first quest, but only on tab 0 and only when nothing is selected.
  if (quest_state.selected < 0 && tab() == 0 && quest_state.counts[0] > 0) quest_state.selected = 0;
  window_toggle(WindowKind::Missions, char_window_rect(kPicture, kDefaultRect), mission_window_draw,
                mission_window_input, 0, 0);
  item_window_say(true, "mission");
  // The list is requested only until it is loaded, and the tables are reset before each request.
  if (!quest_state.list_loaded) {
    quest_tables_reset();
    req_quest_list();
  }
}

void mission_window_draw() {
  WINDOW_RECT r{};
  if (!screen_back || !char_window_current_rect(&r)) return;
  char_window_picture(kPicture, r.x0, r.y0);
  const int32_t mx = frame_input.raw_mouse_x - r.x0, my = frame_input.raw_mouse_y - r.y0;
  const int32_t level = player_level();
  for (int32_t i = 0; i < kRows; ++i) {
    const int32_t n = quest_state.scroll + i;
    const QUEST_RECORD* q = entry(n);
    // Listing stops at the first missing entry, so a short last page draws fewer rows.
    if (!q) break;
    const int32_t y = kRowY + kRowStep * i;
    const MISSION_ROW row = mission_row(q->range);
    if (row_at(mx, my) == i) char_window_button(0, r.x0 + 26, r.y0 + y);
    // The selected row gets a half-strength blend (128) over any hover frame.
    if (n == quest_state.selected)
      gfx16_fill_rect_blend(r.x0 + 26, r.y0 + y, 153, 18, system_colours[kSelectedColour], screen_back, 128);
    text_in_colour(r.x0 + 27, r.y0 + y + 1, row.name, mission_row_colour(row.level, level));
  }
  if (const QUEST_RECORD* q = entry(quest_state.selected)) {
    draw_rewards(r, *q);
    const MISSION_ROW row = mission_row(q->range);
    draw_text_box(r.x0 + 223, r.y0 + 90, 209, 139, row.text);
    // One byte more than QUEST_TEXT_SIZE, as copy_field requires.
    char own[QUEST_TEXT_SIZE + 1];
    copy_field(own, q->quest.text, QUEST_TEXT_SIZE);
    draw_text_box(r.x0 + 223, r.y0 + 251, 209, 45, own);
    // One flush after both text boxes puts their layouts on screen together.
    if (emote_text)
      emote_text->emote_text_flush(frame_input.raw_mouse_x, frame_input.raw_mouse_y, 0.07f, screen_back, 0);
  }
  char_window_button(tab() == 0 ? 165 : 167, r.x0 + 74, r.y0 + 73);
  char_window_button(tab() == 0 ? 170 : 168, r.x0 + 24, r.y0 + 73);
  // While more pages lie below (the same test page down uses), the arrow shows for the first 500
  // ms of each second.
  if (plat::tier0::msTime() % 1000 < 500 && quest_state.scroll < count() - kRows)
    char_window_button(9, r.x0 + kBlinkX, r.y0 + kBlinkY);
}

void mission_window_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  const int32_t x = frame_input.raw_mouse_x - r.x0, y = frame_input.raw_mouse_y - r.y0;
  const int32_t hit = mission_control_at(x, y);
  // A row hit is not a control: rows get no button look, and holding on a row starts a drag.
  const bool control = hit >= 0 && hit < ROW_FIRST;
  const uint8_t event = frame_input.event_code;
  // The tab buttons show their look only while they would act.
  const bool shows = control && (hit != MISSION_TAB_1 || tab() == 0) && (hit != MISSION_TAB_0 || tab() == 1);
  const bool pressed = event == EVENT_LEFT_HELD || event == 244;
  if (shows && (event == EVENT_HOVER || event == EVENT_LEFT_PRESS || pressed))
    char_window_button(k_frames[hit][pressed ? 1 : 0], r.x0 + k_controls[hit].x0, r.y0 + k_controls[hit].y0);
  if (event == EVENT_LEFT_HELD && !control) window_start_drag(r);
  if (event == EVENT_LEFT_RELEASE && hit >= 0) {
    act(hit);
  } else if (event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE) {
    window_close_self(WindowKind::Missions);
  }
  window_input_end();
}
