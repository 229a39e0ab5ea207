// Every window kind, from its row, opened through the opener the wiring registered: each road that
// closes its window (its own Escape or right click, its toggle, every window at once, the front
// window) runs the kind's closed function, and none leaves behind what the window held: a field
// in the edit list, the focus away from the chat line, a hover, a private-message target, and
// what the kind's own row says its close undoes. A close from outside sends nothing.
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/chat/chat_input_box.h"
#include "base/handover/server_lines.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/state/map_record.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/windows/game_edit.h"
#include "base/windows/modal_box.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "base/windows/window_contract.h"
#include "core/settings/settings.h"
#include "graphics/jpg/jpg_load.h"
#include "items/mail/mail_list.h"
#include "items/mail/mail_state.h"
#include "items/windows/amount_window.h"
#include "items/windows/gear_window.h"
#include "items/windows/mall_window.h"
#include "jpeg/jcodec.h"
#include "social/windows/chat/chat_window_hidden.h"
#include "social/windows/chat_panel.h"
#include "social/windows/guild_windows.h"
#include "social/windows/macro_dialogs.h"
#include "tests/ui/game_screen_fixture.h"
#include "tools/jpegbaseline/jpeg_baseline.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/hud/hud.h"
#include "ui/hud/hud_input.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/area_map_window.h"
#include "ui/windows/server_switch_window.h"
#include "ui/windows/settings_window.h"

namespace window_kind_closes_test {

constexpr uint8_t kRightRelease = 248, kEscape = 155;
constexpr uint32_t kGroupMessageItem = 83040;
constexpr uint32_t kOther = 1002;

// The closed functions the wiring registered; the table the windows run holds recorders that
// note each close and pass it on to these.
WINDOW_KIND_TABLE g_wired;
std::vector<std::pair<WindowKind, WindowCloseBy>> g_closes;
// The closes whose closed function sent a message or played a sound.
std::vector<std::pair<WindowKind, WindowCloseBy>> g_said;

size_t sent_or_played() {
  const veldra_test::FakeNetClient* world = veldra_test::FakeNetModule::world();
  return (world ? world->sends.size() : 0) + call_log_named("sound_play_voice_file").size();
}

template <size_t K>
void record_close(WindowCloseBy by) {
  g_closes.emplace_back(static_cast<WindowKind>(K), by);
  const size_t before = sent_or_played();
  if (const auto fn = g_wired.kinds[K].closed) fn(by);
  if (sent_or_played() != before) g_said.emplace_back(static_cast<WindowKind>(K), by);
}
template <size_t... K>
void install_recorders(std::index_sequence<K...>) {
  ((window_kinds.kinds[K].closed = record_close<K>), ...);
}

// The fields a window can put into the edit list, by name.
std::string field_name(const CEditBox* box) {
  const std::pair<const CEditBox*, const char*> named[] = {
      {&chat_input_box, "chat line"}, {&command_edit, "message line"},   {&search_name_edit, "search name"},
      {&search_id_edit, "search id"}, {&pet_name_edit, "pet name"},      {&help_search_edit, "help search"},
      {&nickname_edit, "nickname"},   {&password_edit, "password line"},
  };
  for (const auto& [b, name] : named)
    if (b == box) return name;
  for (int32_t i = 0; i < AMOUNT_EDIT_COUNT; ++i)
    if (box == &amount_edits[i]) return "amount box " + std::to_string(i);
  for (int32_t i = 0; i < TITLE_EDIT_COUNT; ++i)
    if (box == &title_edits[i]) return "title box " + std::to_string(i);
  for (int32_t i = 0; i < LIST_AMOUNT_EDIT_COUNT; ++i)
    if (box == &list_amount_edits[i]) return "list amount box " + std::to_string(i);
  return box ? "a window's own field" : "none";
}

// What a close must leave as it was before the window opened.
struct LeftBehind {
  std::vector<std::string> fields;  // the edit list, in order
  std::string focused;
  int32_t settings_hover, system_menu_hover, message_target;
  uint8_t tip_shown;

  static LeftBehind now() {
    LeftBehind s{};
    for (int32_t i = 0; i < edit_list_count(); ++i) s.fields.push_back(field_name(edit_list_at(i)));
    s.focused = field_name(edit_list_find_focused());
    s.settings_hover = window_slots.settings_hover;
    s.system_menu_hover = window_slots.system_menu_hover;
    s.message_target = window_slots.message_target;
    s.tip_shown = tip_state.shown;
    return s;
  }
};

std::string joined(const std::vector<std::string>& v) {
  std::string out = "[";
  for (const std::string& s : v) out += (out.size() > 1 ? ", " : "") + s;
  return out + "]";
}

// What differs from the state before the window opened, as one phrase per word ("" none).
std::string differences(const LeftBehind& before, const LeftBehind& after) {
  std::string out;
  const auto add = [&](const std::string& what) { out += (out.empty() ? "" : ", ") + what; };
  if (after.fields != before.fields)
    add("the edit list " + joined(after.fields) + " (was " + joined(before.fields) + ")");
  if (after.focused != before.focused) add("the focus on " + after.focused + " (was " + before.focused + ")");
  if (after.settings_hover != before.settings_hover) add("the settings hover " + std::to_string(after.settings_hover));
  if (after.system_menu_hover != before.system_menu_hover)
    add("the system menu hover " + std::to_string(after.system_menu_hover));
  if (after.message_target != before.message_target) add("the message target " + std::to_string(after.message_target));
  if (after.tip_shown != before.tip_shown) add("the tip shown");
  return out;
}

// The debugger output, where the item windows say their closes ("window close bag").
std::vector<std::string>* g_lines = nullptr;

// A field of the window's own in the edit list (the chat line is the only one before it opens).
bool own_field_listed() {
  for (int32_t i = 0; i < edit_list_count(); ++i)
    if (edit_list_at(i) != &chat_input_box) return true;
  return false;
}

// A tip of the window's own kind, as its hover shows one.
template <uint8_t KIND>
void show_tip() {
  tip_state.hovered_row = 0;
  tip_show_text("#Ytip#N", TIP_TEXT_SIZE - 1, KIND);
}
bool tip_shown() { return tip_state.shown != 0; }

// What each kind's close undoes of its own: a use of the window (put in once it is open and has
// had its frame), what of it is still there after the close, and the line the close tells the
// debugger. A road on which the kind keeps it by choice is named. Every kind with a closed
// function has a row; a row's state left behind fails by the kind's name.
constexpr uint8_t kKeptOnToggle = 1, kKeptOnTopmost = 2;
struct OwnUndo {
  WindowKind kind;
  const char* what;
  void (*hold)();  // null: opening it is the use
  bool (*held)();  // null: only its line tells its close
  const char* says;
  uint8_t kept = 0;
};
// clang-format off
const OwnUndo kOwnUndo[] = {
    {WindowKind::Settings, "the effects switched in it, or the pointer on its OK",
     [] { settings.effects = settings_window.saved.effects ^ 1; window_slots.settings_hover = SPOT_OK; },
     [] { return settings.effects != settings_window.saved.effects || window_slots.settings_hover != -1; }, nullptr},
    {WindowKind::SystemMenu, "the hovered line",
     [] { window_slots.system_menu_hover = 1; }, [] { return window_slots.system_menu_hover != -1; }, nullptr},
    {WindowKind::Attributes, "the points put on a stat",
     [] { player_state.stat_refresh = 1; player_state.pending[0] = 2; },
     [] { return player_state.pending[0] != 0; }, nullptr, kKeptOnToggle | kKeptOnTopmost},
    {WindowKind::Pet, "the points put on the pet's stats",
     [] { pet_state.pending[0][0] = 2; }, [] { return pet_state.pending[0][0] != 0; }, nullptr},
    {WindowKind::Bag, "a take-off whose reply was lost",
     [] { item_drag.take_off = 1; }, [] { return item_drag.take_off != 0; }, "window close bag"},
    {WindowKind::Guild, "the notice scrolled down",
     [] { guild_windows.notice_top = 2; }, [] { return guild_windows.notice_top != 0; }, nullptr},
    {WindowKind::MessageEntry, "the private-message target",
     [] { window_slots.message_target = window_slots[WindowKind::MessageEntry]; },
     [] { return window_slots.message_target != -1; }, nullptr},
    {WindowKind::PlayerSearch, "its fields", nullptr, own_field_listed, nullptr},
    {WindowKind::Give, "the give target", nullptr, [] { return pick_give_target != 0; }, "window close give"},
    {WindowKind::Trade, "its gold field", nullptr, own_field_listed, "window close trade"},
    {WindowKind::Title, "its title field", nullptr, own_field_listed, nullptr},
    {WindowKind::PetItemUse, "", nullptr, nullptr, "window close pet-items"},
    {WindowKind::BattleItems, "", nullptr, nullptr, "window close battle-items"},
    {WindowKind::BattlePetItems, "", nullptr, nullptr, "window close battle-pet-items"},
    {WindowKind::CreatureInfo, "the points put on the creature's stats",
     [] { pet_state.pending[0][0] = 2; }, [] { return pet_state.pending[0][0] != 0; }, nullptr, kKeptOnToggle},
    {WindowKind::AmountEntry, "the amount picked, the bag place it holds, or the drag",
     [] {
       amount_window.pending = 1, amount_window.chosen = 5;
       amount_window.reserved_page = 0, amount_window.reserved_slot = 2;
       item_drag.active = 1, item_drag.pick = 2;
     },
     [] {
       return amount_window.pending != 0 || amount_window.chosen != 1 || amount_window.reserved_slot != -1 ||
              item_drag.active != 0 || item_drag.pick != -1;
     },
     "window close amount", kKeptOnToggle},
    {WindowKind::Nickname, "its field", nullptr, own_field_listed, nullptr},
    {WindowKind::OwnStall, "", nullptr, nullptr, "window close stall-setup"},
    {WindowKind::StallBrowse, "", nullptr, nullptr, "window close stall-browse"},
    {WindowKind::MarketOrders, "", nullptr, nullptr, "window close market-orders"},
    {WindowKind::Mall, "the tip over its goods", show_tip<TIP_KIND_MALL>, tip_shown, "window close mall"},
    {WindowKind::Bank, "", nullptr, nullptr, "window close bank"},
    {WindowKind::SecondStorage, "", nullptr, nullptr, "window close storage"},
    {WindowKind::Help, "its search field", nullptr, own_field_listed, nullptr},
    {WindowKind::ServerSwitch, "the line chosen",
     [] { server_switch.selected = 0; }, [] { return server_switch.selected != -1; }, nullptr},
    {WindowKind::MailCompose, "the item attached",
     [] { mail_state.attached_page = mail_state.attached_slot = 0; mail_state.attached_amount = 1; },
     [] {
       return mail_state.attached_slot != -1 || mail_state.attached_page != -1 || mail_state.attached_amount != 0;
     },
     "window close mail-compose"},
    {WindowKind::MailRead, "the tip over its item", show_tip<TIP_KIND_MAIL>, tip_shown, "window close mail-read"},
    {WindowKind::MailBox, "the mail row picked",
     [] { mail_list().selection[0] = 0; }, [] { return mail_list().selection[0] != -1; }, "window close mail-box"},
    {WindowKind::Gear, "the request made",
     [] { gear.state = GEAR_SENT; }, [] { return gear.state != GEAR_INPUT; }, "window close gear"},
    {WindowKind::NpcList, "the NPC chosen",
     [] { npc_list_selected = 0; }, [] { return npc_list_selected != -1; }, nullptr},
};
// clang-format on

const OwnUndo* own_undo(WindowKind kind) {
  for (const OwnUndo& u : kOwnUndo)
    if (u.kind == kind) return &u;
  return nullptr;
}

enum class Road { Own, Toggle, All, Topmost };
constexpr Road kRoads[] = {Road::Own, Road::Toggle, Road::All, Road::Topmost};
const char* road_name(Road r) {
  switch (r) {
    case Road::Own: return "its own close";
    case Road::Toggle: return "its toggle";
    case Road::All: return "closing every window";
    default: return "closing the front window";
  }
}

class WindowKindCloses : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // What the openers need: the player in a party beside another player, a shown pet, the group
    // message's item, a server line, an NPC on the map, the world map's picture.
    const int32_t me = addPlayer(400, 300);
    ASSERT_GE(me, 0);
    ASSERT_GE(scene_add_char(record(kOther, "Other", 5, 440, 300)), 0);
    scene_chars[me].server_value = 0x01;
    frame_input.own_scene_index = me;
    pet_table[0].id = 501;
    pet_current_index = 0;
    for (ITEM_BAG_PAGE& p : item_containers().pages) p.loaded = 1;
    item_containers().pages[0].slots[0].id = static_cast<int32_t>(kGroupMessageItem);
    item_containers().pages[0].slots[0].amount = 1;
    plat::SERVER_LINE_RECORD line{};
    line.line_id = 1;
    line.available = 1;
    server_lines_store(0, line, 1);
    map_npcs = {0};
    jpeg_register_module();
    jpg_codec_reset();
    const std::vector<uint8_t> jpeg = jpegbase::encode_rgb(800, 600, std::vector<uint8_t>(800 * 600 * 3, 90), 50);
    dir.write("system/world.JPG", std::string(jpeg.begin(), jpeg.end()));

    g_lines = &hp().debugLines();
    wired_ = window_kinds;
    rewire();
    saved_route_ = window_route_edit_input;
    window_route_edit_input = nullptr;  // the frames' keys go to the windows, not to a field
  }
  void TearDown() override {
    window_route_edit_input = saved_route_;
    window_kinds = wired_;
    GameScreenTest::TearDown();
  }

  // A kind's functions as the wiring registered them.
  const WINDOW_KIND_FNS& wired(WindowKind kind) const { return wired_.kinds[static_cast<size_t>(kind)]; }

  // The table as the wiring left it, with the recorders in front of its closed functions.
  void rewire() {
    g_wired = wired_;
    window_kinds = wired_;
    install_recorders(std::make_index_sequence<WINDOW_KIND_COUNT>{});
  }

  // No window open, the chat line the only field and focused, as the game screen starts; the other
  // player picked as the give target.
  static void fresh() {
    pick_give_target = kOther;
    window_manager_reset();
    window_slots_reset();
    while (edit_list_count() > 0) edit_list_remove(edit_list_at(0));
    edit_list_add(&chat_input_box);
    edit_activate(&chat_input_box);
    tip_hide();
    g_closes.clear();
    g_said.clear();
  }

  static bool open(WindowKind kind) { return window_slots[kind] >= 0; }

  // One frame of the kind's list with the mouse at a point of its window and a key (its scan-code
  // byte) as the keyboard gives it.
  static void frame(WindowKind kind, bool centre, uint8_t event, uint8_t scan) {
    const uint8_t list = window_list_of(window_slots[kind]);
    int32_t r[4];
    uint32_t state = 0;
    if (window_get_rect(window_slots[kind], r, &state, list) != 0) return;
    input(ui_test::FrameIn{.x = centre ? (r[0] + r[2]) / 2 : r[0] + 2,
                           .y = centre ? (r[1] + r[3]) / 2 : r[1] + 2,
                           .event = event,
                           .key = ui_test::keyCodeOf(scan),
                           .scan = scan});
    window_lists_run(list);
  }

  static bool ran_closed(WindowKind kind, WindowCloseBy by) {
    for (const auto& [k, b] : g_closes)
      if (k == kind && b == by) return true;
    return false;
  }
  static bool ran_closed(WindowKind kind) {
    for (const auto& c : g_closes)
      if (c.first == kind) return true;
    return false;
  }

  // Opens the kind alone: windows its opener brings along (the area map's NPC list) are closed.
  static bool open_alone(WindowKind kind) {
    const WINDOW_KIND_FNS& f = window_kinds.kinds[static_cast<size_t>(kind)];
    if (f.open) f.open();
    else if (f.toggle) f.toggle();
    if (!open(kind)) return false;
    for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k)
      if (static_cast<WindowKind>(k) != kind) window_close_kind(static_cast<WindowKind>(k), WindowCloseBy::All);
    g_closes.clear();
    g_said.clear();
    return true;
  }

  // Takes one road; false when that road does not close the kind's window. A frame over the window
  // comes first on every road, with Escape, else a right click, on its own; the window's own
  // state is put in before the frame that closes it.
  static bool take(Road road, WindowKind kind, void (*hold)()) {
    switch (road) {
      case Road::Own:
        if (hold) hold();
        frame(kind, true, 0, kEscape);
        if (open(kind)) frame(kind, false, kRightRelease, 0);
        break;
      case Road::Toggle:
      case Road::All:
      case Road::Topmost: {
        // A window that closed itself on the quiet frame took no road from outside.
        frame(kind, true, 0, 0);
        if (!open(kind)) return false;
        if (hold) hold();
        const auto toggle = window_kinds.kinds[static_cast<size_t>(kind)].toggle;
        if (road == Road::Toggle && toggle) toggle();
        if (road == Road::All) window_close_all();
        if (road == Road::Topmost) window_close_topmost();
        break;
      }
    }
    return !open(kind);
  }

  // Every road that closes the kind ran its closed function (the window's own close and its toggle
  // saying so) and left nothing behind. One failure a kind, naming it and each road at fault.
  static void check(WindowKind kind) {
    const std::string name = WINDOW_KIND_NAMES[static_cast<size_t>(kind)];
    std::string problems;
    const auto problem = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
    const OwnUndo* own_state = own_undo(kind);
    if (g_wired.kinds[static_cast<size_t>(kind)].closed && !own_state)
      problem("its closed function has no row saying what it undoes");
    for (Road road : kRoads) {
      fresh();
      const LeftBehind before = LeftBehind::now();
      if (!open_alone(kind)) {
        problem("its registered opener does not open it");
        break;
      }
      const size_t lines = g_lines->size();
      if (!take(road, kind, own_state ? own_state->hold : nullptr)) continue;
      const std::string by = road_name(road);
      const WindowCloseBy own = road == Road::Toggle ? WindowCloseBy::Toggle : WindowCloseBy::Own;
      const bool ran = road == Road::Own || road == Road::Toggle ? ran_closed(kind, own) : ran_closed(kind);
      if (!ran) problem(by + " does not run its closed function");
      const std::string left = differences(before, LeftBehind::now());
      if (!left.empty()) problem(by + " leaves " + left);
      if ((road == Road::All || road == Road::Topmost) && !g_said.empty())
        problem(by + " sends a message or plays a sound");
      if (!own_state) continue;
      const uint8_t kept = road == Road::Toggle ? kKeptOnToggle : road == Road::Topmost ? kKeptOnTopmost : 0;
      if (own_state->held && own_state->held() && !(own_state->kept & kept)) problem(by + " leaves " + own_state->what);
      if (own_state->says && std::find(g_lines->begin() + static_cast<std::ptrdiff_t>(lines), g_lines->end(),
                                       own_state->says) == g_lines->end())
        problem(by + " does not say \"" + own_state->says + "\"");
    }
    fresh();
    EXPECT_TRUE(problems.empty()) << name << ": " << problems;
  }

 private:
  WINDOW_KIND_TABLE wired_{};
  void (*saved_route_)() = nullptr;
};

TEST_F(WindowKindCloses, EveryKindUndoesWhatItHeldOnEveryRoad) {
  for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k) check(static_cast<WindowKind>(k));
}

// Escape with the pointer over a window closes it, as the right click beside its controls does,
// and goes no further: the HUD's Escape, which opens the system menu once no window is open, does
// not take the same key. The kinds that stay open, each with what it does instead.
TEST_F(WindowKindCloses, EscapeOverAWindowClosesIt) {
  const struct {
    WindowKind kind;
    const char* instead;
  } kStays[] = {
      {WindowKind::Trade, "asks the server to cancel the trade, whose reply closes it"},
      {WindowKind::AmountEntry, "stays until OK, Enter or Cancel"},
      {WindowKind::Nickname, "closes only by its Cancel"},
      {WindowKind::ChatPanel, "is the chat's panel, which only hints and moves"},
  };
  int opened = 0;
  for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k) {
    const WindowKind kind = static_cast<WindowKind>(k);
    fresh();
    if (!open_alone(kind)) continue;
    ++opened;
    frame(kind, true, 0, kEscape);
    const auto stays = std::find_if(std::begin(kStays), std::end(kStays),
                                    [&](const auto& s) { return s.kind == kind; });
    if (stays == std::end(kStays)) {
      EXPECT_FALSE(open(kind)) << WINDOW_KIND_NAMES[k] << " stays open";
      hud_hotkeys();
      EXPECT_TRUE(kind == WindowKind::SystemMenu || window_slots[WindowKind::SystemMenu] < 0)
          << WINDOW_KIND_NAMES[k] << " leaves its Escape to the HUD, which opens the system menu";
    } else {
      EXPECT_TRUE(open(kind)) << WINDOW_KIND_NAMES[k] << " closes, where it " << stays->instead;
    }
  }
  fresh();
  EXPECT_EQ(opened, static_cast<int>(WINDOW_KIND_COUNT)) << "kinds whose opener opened nothing went unchecked";
}

// Every closed function is missed by name: with it taken out of the table, a road leaves what the
// kind's row says its close undoes (or its line unsaid).
WindowKind g_without = WindowKind::Count;
TEST_F(WindowKindCloses, AKindWithoutItsClosedFunctionFailsByName) {
  int kinds = 0;
  for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k) {
    if (!wired(static_cast<WindowKind>(k)).closed) continue;
    ++kinds;
    g_without = static_cast<WindowKind>(k);
    g_wired.kinds[k].closed = nullptr;
    EXPECT_NONFATAL_FAILURE(check(g_without), std::string(WINDOW_KIND_NAMES[k]) + ": ");
    rewire();
  }
  EXPECT_GT(kinds, 0);
}

// The windows other code closes: the text viewer that an NPC's text input closes, and the chat
// panel that the HUD closes while the chat window shows. Both go through their kinds' close.
TEST_F(WindowKindCloses, OtherCodeClosesThroughTheKind) {
  fresh();
  ASSERT_TRUE(open_alone(WindowKind::TextViewer));
  macro_dialog_open(0x50);
  MODAL_BOX_HANDLER = nullptr;
  EXPECT_FALSE(open(WindowKind::TextViewer));
  EXPECT_TRUE(ran_closed(WindowKind::TextViewer, WindowCloseBy::Own));

  fresh();
  chat_window_hidden = 1;
  hud_draw(screen_back);
  ASSERT_TRUE(open(WindowKind::ChatPanel));
  chat_window_hidden = 0;
  hud_draw(screen_back);
  EXPECT_FALSE(open(WindowKind::ChatPanel));
  EXPECT_TRUE(ran_closed(WindowKind::ChatPanel, WindowCloseBy::Own));
  int32_t r[4];
  uint32_t state = 0;
  EXPECT_NE(window_get_rect(CHAT_PANEL_WINDOW_ID, r, &state, 0), 0);
  fresh();
}

// The faults the check is there for, each failing by the kind's name.
void mall_closed_but_from_the_front(WindowCloseBy by) {
  if (by != WindowCloseBy::Topmost) mall_window_closed(by);
}

// A help window that closes itself on Escape past the kinds' table, releasing its field by hand.
void bypassing_help_draw() {}
void bypassing_help_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  if (frame_input.scan_code == kEscape) {
    window_request_close(window_current_id);
    window_slots[WindowKind::Help] = -1;
    edit_deactivate(&help_search_edit);
  }
  window_input_end();
}
void bypassing_help_toggle() {
  if (window_toggle(WindowKind::Help, {100, 100, 300, 200}, bypassing_help_draw, bypassing_help_input, 0, 0))
    edit_show_at(&help_search_edit, {10, 10, 100, 26}, 14);
}

TEST_F(WindowKindCloses, AKindThatLeavesItsStateBehindFailsByName) {
  const struct {
    const char* what;
    WindowKind kind;
    void (*change)();
    const char* message;
  } cases[] = {
      {"the mall undone on every road but the front-window close", WindowKind::Mall,
       [] { g_wired.kinds[size_t(WindowKind::Mall)].closed = mall_closed_but_from_the_front; },
       "Mall: closing the front window leaves the edit list [chat line, amount box 0] (was [chat line]), the focus "
       "on amount box 0 (was chat line)"},
      {"a help window closing itself past the table", WindowKind::Help,
       [] { window_kinds.kinds[size_t(WindowKind::Help)].toggle = bypassing_help_toggle; },
       "Help: its own close does not run its closed function"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_NONFATAL_FAILURE(check(c.kind), c.message);
    rewire();
  }
}

}  // namespace window_kind_closes_test
