// Every window kind, from its row, opened through the opener the wiring registered: each road that
// closes its window (its own Escape or right click, its toggle, every window at once, the front
// window) runs the kind's closed function, and none leaves behind what the window held: a field
// in the edit list, the focus away from the chat line, a hover, a private-message target.
#include <gtest/gtest-spi.h>

#include <string>
#include <utility>
#include <vector>

#include "base/chat/chat_input_box.h"
#include "base/handover/server_lines.h"
#include "base/items/item_containers.h"
#include "base/state/map_record.h"
#include "base/state/pet_table.h"
#include "base/windows/game_edit.h"
#include "base/windows/tip_state.h"
#include "base/windows/tooltip.h"
#include "base/windows/window_contract.h"
#include "graphics/jpg/jpg_load.h"
#include "items/windows/mall_window.h"
#include "jpeg/jcodec.h"
#include "tests/ui/game_screen_fixture.h"
#include "tools/jpegbaseline/jpeg_baseline.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/window_control/window_close_all.h"

namespace window_kind_closes_test {

constexpr uint8_t kRightRelease = 248, kEscape = 155;
constexpr uint32_t kGroupMessageItem = 83040;
constexpr uint32_t kOther = 1002;

// The closed functions the wiring registered; the table the windows run holds recorders that
// note each close and pass it on to these.
WINDOW_KIND_TABLE g_wired;
std::vector<std::pair<WindowKind, WindowCloseBy>> g_closes;

template <size_t K>
void record_close(WindowCloseBy by) {
  g_closes.emplace_back(static_cast<WindowKind>(K), by);
  if (const auto fn = g_wired.kinds[K].closed) fn(by);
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
  }

  static bool open(WindowKind kind) { return window_slots[kind] >= 0; }

  // One frame of the kind's list with the mouse at a point of its window.
  static void frame(WindowKind kind, bool centre, uint8_t event, uint8_t key) {
    const uint8_t list = window_list_of(window_slots[kind]);
    int32_t r[4];
    uint32_t state = 0;
    if (window_get_rect(window_slots[kind], r, &state, list) != 0) return;
    input(ui_test::FrameIn{.x = centre ? (r[0] + r[2]) / 2 : r[0] + 2,
                           .y = centre ? (r[1] + r[3]) / 2 : r[1] + 2,
                           .event = event,
                           .key = key,
                           .scan = key});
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
    return true;
  }

  // Takes one road; false when that road does not close the kind's window. A frame over the window
  // comes first on every road, with Escape, else a right click, on its own.
  static bool take(Road road, WindowKind kind) {
    switch (road) {
      case Road::Own:
        frame(kind, true, 0, kEscape);
        if (open(kind)) frame(kind, false, kRightRelease, 0);
        break;
      case Road::Toggle:
      case Road::All:
      case Road::Topmost: {
        // A window that closed itself on the quiet frame took no road from outside.
        frame(kind, true, 0, 0);
        if (!open(kind)) return false;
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
    for (Road road : kRoads) {
      fresh();
      const LeftBehind before = LeftBehind::now();
      if (!open_alone(kind)) {
        problem("its registered opener does not open it");
        break;
      }
      if (!take(road, kind)) continue;
      const WindowCloseBy own = road == Road::Toggle ? WindowCloseBy::Toggle : WindowCloseBy::Own;
      const bool ran = road == Road::Own || road == Road::Toggle ? ran_closed(kind, own) : ran_closed(kind);
      if (!ran) problem(std::string(road_name(road)) + " does not run its closed function");
      const std::string left = differences(before, LeftBehind::now());
      if (!left.empty()) problem(std::string(road_name(road)) + " leaves " + left);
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
