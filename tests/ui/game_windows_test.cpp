// The in-game window rules: a sample window built on the contract helpers runs through the real
// window lists and drag; closing all windows or the front one; leaving the game screen.
#include <algorithm>
#include <string>
#include <vector>

#include "base/game/battle_return.h"
#include "base/game/game_leave_mode.h"
#include "base/game/replay_state.h"
#include "base/items/item_lock.h"
#include "base/net/net_link.h"
#include "base/net/pending_handlers.h"
#include "base/state/game_screen_words.h"
#include "base/windows/confirm_box.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_contract.h"
#include "base/windows/window_kinds.h"
#include "base/windows/window_manager.h"
#include "items/trade/trade_state.h"
#include "items/windows/bag_window.h"
#include "items/windows/battle_item_windows.h"
#include "items/windows/give_window.h"
#include "social/macro/confirm_box_handler.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/game_leave/game_leave.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/handlers/ui_handlers.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "world/battle/battle_words.h"
#include "world/scene/scene_chars.h"

namespace game_windows_test {

constexpr uint8_t kMoved = 241, kLeftHeld = 242, kLeftPress = 244, kLeftRelease = 245, kRightRelease = 248;
constexpr uint8_t kEscape = 155;

// A sample window of the help kind: one control at (10,10)..(30,30) of its 200 x 100 rectangle; its
// closed function in the kinds' table counts the closes.
constexpr WindowKind kSample = WindowKind::Help;
constexpr WINDOW_HIT_RECT kControls[] = {{10, 10, 30, 30, 1}};
int g_inputs = 0, g_actions = 0, g_resets = 0;
uint8_t g_after_drag = 0;

void sample_draw() {}
void sample_input() {
  WINDOW_RECT r{};
  if (!window_input_begin(&r)) return;
  ++g_inputs;
  const int32_t hit = window_hit({kControls}, frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0);
  const uint8_t event = frame_input.event_code;
  if (event == kLeftHeld && hit < 0) window_start_drag(r);
  if (event == kLeftRelease && hit >= 0) ++g_actions;
  if ((event == kRightRelease && hit < 0) || frame_input.scan_code == kEscape) window_close_self(kSample);
  window_input_end();
}
bool sample_toggle(int32_t x0 = 100, int32_t y0 = 100) {
  return window_toggle(kSample, {x0, y0, x0 + 200, y0 + 100}, sample_draw, sample_input, 0, 0);
}

class GameWindows : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    g_inputs = g_actions = g_resets = 0;
    // The kinds' functions are wiring made at start-up: kept, and given back after the test.
    saved_kinds_ = window_kinds;
    window_kinds.kinds[size_t(kSample)].closed = [](WindowCloseBy) { ++g_resets; };
    saved_route_ = window_route_edit_input;
    saved_activate_ = window_activate_chat_line;
    window_route_edit_input = nullptr;
    window_activate_chat_line = [] { call_log_add("activate chat line"); };
  }
  void TearDown() override {
    window_route_edit_input = saved_route_;
    window_activate_chat_line = saved_activate_;
    window_kinds = saved_kinds_;
    GameScreenTest::TearDown();
  }
  // One frame of the game screen's window work, as the game main task runs it.
  static void frame(const ui_test::FrameIn& in) {
    input(in);
    window_drag_update();
    g_after_drag = frame_input.event_code;
    window_lists_run(0);
  }
  static std::vector<int32_t> rect_of(int32_t id) {
    int32_t r[4];
    uint32_t state = 0;
    if (window_get_rect(id, r, &state, 0) != 0) return {};
    return {r[0], r[1], r[2], r[3]};
  }

 private:
  WINDOW_KIND_TABLE saved_kinds_{};
  void (*saved_route_)() = nullptr;
  void (*saved_activate_)() = nullptr;
};

struct ContractCase {
  const char* name;
  std::vector<ui_test::FrameIn> frames;  // after the sample window opened at (100,100)
  bool back_window;                      // a second window (200,150)..(400,300) in front of the sample
  int inputs, actions;                   // the sample's input callback runs past its begin, control actions
  bool sample_in_front, open, dragging;
  std::vector<int32_t> rect;  // the sample's rectangle afterwards (when open)
  uint8_t event_after_drag;   // the last frame's event byte after the drag update
};

TEST_F(GameWindows, Contract) {
  const std::vector<int32_t> home = {100, 100, 300, 200};
  const ContractCase cases[] = {
      {"a click on the control acts", {{120, 120, -1, -1, kLeftRelease}}, false, 1, 1, true, true, false, home,
       kLeftRelease},
      {"a click on a back window raises it only", {{120, 120, -1, -1, kLeftRelease}}, true, 1, 0, true, true, false,
       home, kLeftRelease},
      {"242 over an empty area drags; the window follows off the screen",
       {{250, 180, -1, -1, kLeftHeld}, {-40, 590, -1, -1, kLeftHeld}}, false, 1, 0, true, true, true,
       {-190, 510, 10, 610}, 0},
      {"244 never drags", {{250, 180, -1, -1, kLeftPress}, {260, 190, -1, -1, kLeftPress}}, false, 2, 0, true, true,
       false, home, kLeftPress},
      {"241 ends the drag and is left for others",
       {{250, 180, -1, -1, kLeftHeld}, {260, 190, -1, -1, kMoved}}, false, 2, 0, true, true, false,
       {110, 110, 310, 210}, kMoved},
      {"245 ends the drag where it is",
       {{250, 180, -1, -1, kLeftHeld}, {270, 170, -1, -1, kLeftRelease}}, false, 2, 0, true, true, false,
       {120, 90, 320, 190}, kLeftRelease},
      {"a held drag eats every other event", {{250, 180, -1, -1, kLeftHeld}, {250, 180, -1, -1, kRightRelease}},
       false, 1, 0, true, true, true, home, 0},
      {"a right release over no control closes", {{250, 180, -1, -1, kRightRelease}}, false, 1, 0, false, false,
       false, {}, kRightRelease},
      {"a right release over the control does not", {{120, 120, -1, -1, kRightRelease}}, false, 1, 0, true, true,
       false, home, kRightRelease},
      {"Escape closes", {{250, 180, -1, -1, 0, 0, kEscape}}, false, 1, 0, false, false, false, {}, 0},
  };
  for (const ContractCase& c : cases) {
    SCOPED_TRACE(c.name);
    window_manager_reset();
    window_slots_reset();
    g_inputs = g_actions = 0;
    ASSERT_TRUE(sample_toggle());
    const int32_t id = window_slots[kSample];
    int32_t other = -1;
    if (c.back_window) other = window_add(200, 150, 400, 300, nullptr, nullptr, 0, 0);
    frame({});  // settles the front window
    for (const ui_test::FrameIn& f : c.frames) frame(f);
    EXPECT_EQ(g_inputs, c.inputs);
    EXPECT_EQ(g_actions, c.actions);
    if (c.open) {
      EXPECT_EQ(window_front_id == id, c.sample_in_front);
    }
    EXPECT_EQ(window_slots[kSample] >= 0, c.open);
    EXPECT_EQ(window_drag.id == id, c.dragging);
    EXPECT_EQ(rect_of(id), c.rect);
    EXPECT_EQ(g_after_drag, c.event_after_drag);
    if (other >= 0) {
      EXPECT_NE(window_front_id, other);
    }
    window_drag.id = -1;
  }

  // A closed window's toggle opens it again, with a new id; an open one's closes and resets.
  window_manager_reset();
  window_slots_reset();
  g_resets = 0;
  ASSERT_TRUE(sample_toggle());
  const int32_t first = window_slots[kSample];
  frame({});
  frame({250, 180, -1, -1, kRightRelease});
  EXPECT_EQ(window_slots[kSample], -1);
  EXPECT_EQ(g_resets, 1);
  ASSERT_TRUE(sample_toggle());
  EXPECT_GE(window_slots[kSample], 10);
  EXPECT_NE(window_slots[kSample], first);
  EXPECT_FALSE(sample_toggle());
  EXPECT_EQ(window_slots[kSample], -1);
  EXPECT_EQ(g_resets, 2);
  EXPECT_TRUE(window_list(0).empty());
}

// The toggles that must not open over the player's own stall, each shown to open once the stall
// is gone, so that the refusal is the stall's.
TEST_F(GameWindows, OwnStallBlocksTheFiveToggles) {
  struct Case {
    const char* name;
    void (*setup)();
    void (*toggle)();
    bool (*shown)();
  };
  const auto open = [](WindowKind k) { return window_slots[k] >= 0; };
  const Case cases[] = {
      {"attributes", [] {}, attribute_window_toggle, [] { return window_slots[WindowKind::Attributes] >= 0; }},
      {"bag", [] {}, item_toggle_bag_window, [] { return window_slots[WindowKind::Bag] >= 0; }},
      {"pet item use", [] {}, item_toggle_pet_use_window, [] { return window_slots[WindowKind::PetItemUse] >= 0; }},
      {"give", [] {}, [] { give_open_window(); }, [] { return window_slots[WindowKind::Give] >= 0; }},
      // Without a party the toggle starts the invitation pick in place of the window.
      {"party, none yet", [] {}, party_window_toggle, [] { return PICK_MODE == PICK_PARTY_INVITE; }},
      {"party, in one",
       [] {
         const int32_t me = addPlayer();
         ASSERT_GE(me, 0);
         scene_chars[me].server_value = 0x01;
       },
       party_window_toggle, [] { return window_slots[WindowKind::Party] >= 0; }},
      {"party, applicants waiting", [] { game_screen_words.applicants_arrived = 1; }, party_window_toggle,
       [] { return window_slots[WindowKind::PartyApplicants] >= 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_manager_reset();
    window_slots_reset();
    PICK_MODE = PICK_NONE;
    c.setup();
    window_slots[WindowKind::OwnStall] = window_add(0, 0, 10, 10, nullptr, nullptr, 0, 0);
    c.toggle();
    EXPECT_FALSE(c.shown()) << "opened over the own stall";
    for (WindowKind k : {WindowKind::Attributes, WindowKind::Bag, WindowKind::PetItemUse, WindowKind::Give,
                         WindowKind::Party, WindowKind::PartyApplicants})
      EXPECT_FALSE(open(k));
    EXPECT_EQ(PICK_MODE, PICK_NONE);
    window_remove(window_slots[WindowKind::OwnStall], 0);
    window_slots[WindowKind::OwnStall] = -1;
    c.toggle();
    EXPECT_TRUE(c.shown()) << "the stall gone, the toggle opens";
    PICK_MODE = PICK_NONE;
    game_screen_words.applicants_arrived = 0;
    scene_clear_chars();
  }
}

TEST_F(GameWindows, HitTablesKeepTheirEdgeRule) {
  const WINDOW_HIT_RECT rects[] = {{0, 0, 10, 10, 7}, {5, 5, 20, 20, 8}};
  struct Case {
    int32_t x, y;
    bool inclusive;
    int32_t id;
  } cases[] = {
      {0, 0, false, 7},  {9, 9, false, 7},  {10, 10, false, 8}, {10, 10, true, 7},
      {20, 20, false, -1}, {20, 20, true, 8}, {-1, 0, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.inclusive ? " inclusive" : ""));
    EXPECT_EQ(window_hit({rects, c.inclusive}, c.x, c.y), c.id);
  }
}

// Kinds whose windows stand open: every kind but the chat panel, opened in the normal list.
void open_every_kind() {
  for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k) {
    const WindowKind kind = static_cast<WindowKind>(k);
    const uint8_t topmost = kind == WindowKind::MessageReader ? 1 : 0;
    window_slots[kind] = window_add(0, 0, 10, 10, nullptr, nullptr, 0, topmost);
  }
}

std::vector<WindowCloseBy> g_attribute_closes;

TEST_F(GameWindows, CloseAll) {
  auto cancels = [this] {
    return std::count_if(world->sends.begin(), world->sends.end(), [](const auto& m) { return m.id == 0x80003u; });
  };
  for (uint8_t leaving : {0, 1}) {
    SCOPED_TRACE(leaving ? "leaving" : "in play");
    window_manager_reset();
    call_log_clear();
    g_attribute_closes.clear();
    window_kinds.kinds[size_t(WindowKind::Attributes)].closed = [](WindowCloseBy by) {
      g_attribute_closes.push_back(by);
    };
    open_every_kind();
    game_leave_mode.flag = leaving;
    pick_give_target = 5;
    pick_attack_target = 6;
    trade_request_pending = 1;
    trade_state.partner_id = 9;
    world->sends.clear();
    MODAL_BOX_HANDLER = confirm_box_handler;
    confirm_box.yes = [] {};
    confirm_box.no = [] {};
    const int32_t amount = window_slots[WindowKind::AmountEntry], gear = window_slots[WindowKind::Gear];
    const int32_t entry = window_slots[WindowKind::MessageEntry];

    window_close_all();

    EXPECT_EQ(pick_give_target, 0u);
    EXPECT_EQ(pick_attack_target, 0u);
    for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k) {
      const WindowKind kind = static_cast<WindowKind>(k);
      SCOPED_TRACE(k);
      const bool kept = kind == WindowKind::AmountEntry || kind == WindowKind::Gear ||
                        (!leaving && (kind == WindowKind::MessageEntry || kind == WindowKind::MessageReader));
      EXPECT_EQ(window_slots[kind] >= 0, kept);
    }
    EXPECT_EQ(window_slots[WindowKind::AmountEntry], amount);
    EXPECT_EQ(window_slots[WindowKind::Gear], gear);
    if (!leaving) {
      EXPECT_EQ(window_slots[WindowKind::MessageEntry], entry);
    }
    // What stays open is still in its list; the rest is gone from both.
    size_t kept_windows = 0;
    for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k) kept_windows += window_slots[static_cast<WindowKind>(k)] >= 0;
    EXPECT_EQ(window_list(0).size() + window_list(1).size(), kept_windows);
    EXPECT_EQ(g_attribute_closes, std::vector<WindowCloseBy>{WindowCloseBy::All});
    // The trade is cancelled once and closed by its own close, which ends the partnership: the
    // pending request has no partner left to cancel.
    EXPECT_EQ(cancels(), 1);
    EXPECT_EQ(trade_state.partner_id, 0);
    EXPECT_EQ(trade_request_pending, 0);
    EXPECT_EQ(call_log_count("battle_close_player_menus"), 1);
    EXPECT_EQ(call_log_count("battle_close_pet_menus"), 1);
    EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
    EXPECT_FALSE(confirm_box.yes);
    EXPECT_FALSE(confirm_box.no);
    EXPECT_EQ(call_log_count("activate chat line"), 1);

    // A second call finds nothing pending: no second cancel.
    call_log_clear();
    window_slots[WindowKind::Trade] = -1;
    world->sends.clear();
    window_close_all();
    EXPECT_EQ(cancels(), 0);
  }
}

TEST_F(GameWindows, CloseTopmostSparesTheOwnStallAndThePanel) {
  g_attribute_closes.clear();
  window_kinds.kinds[size_t(WindowKind::Attributes)].closed = [](WindowCloseBy by) {
    g_attribute_closes.push_back(by);
  };
  window_slots[WindowKind::ChatPanel] = window_add_plain(0, 400, 300, 560, nullptr, nullptr, 0, 1);
  window_slots[WindowKind::Attributes] = window_add(0, 0, 10, 10, nullptr, nullptr, 0, 0);
  window_slots[WindowKind::Bag] = window_add(0, 0, 10, 10, nullptr, nullptr, 0, 0);
  const int32_t popup = window_add(0, 0, 10, 10, nullptr, nullptr, 0, 1);  // the top-most list is not touched

  window_close_topmost();  // the bag is the front one
  EXPECT_EQ(window_slots[WindowKind::Bag], -1);
  EXPECT_GE(window_slots[WindowKind::Attributes], 0);
  window_close_topmost();
  EXPECT_EQ(window_slots[WindowKind::Attributes], -1);
  EXPECT_EQ(g_attribute_closes, std::vector<WindowCloseBy>{WindowCloseBy::Topmost});
  window_close_topmost();  // only the panel (id 1) is left
  EXPECT_EQ(window_slots[WindowKind::ChatPanel], 1);

  window_slots[WindowKind::Mall] = window_add(0, 0, 10, 10, nullptr, nullptr, 0, 0);
  window_slots[WindowKind::OwnStall] = window_add(0, 0, 10, 10, nullptr, nullptr, 0, 0);
  window_close_topmost();
  EXPECT_GE(window_slots[WindowKind::OwnStall], 0) << "the own stall is never closed from the map";
  EXPECT_GE(window_slots[WindowKind::Mall], 0) << "nor the window behind it";
  EXPECT_EQ(window_list(1).size(), 1u);
  EXPECT_EQ(window_list(1)[0].id, popup);
  EXPECT_TRUE(window_close_requests().empty()) << "no request left behind for a later run";
}

TEST_F(GameWindows, Leave) {
  // A close request does nothing while replaying or under a modal box.
  for (int blocked = 0; blocked < 2; ++blocked) {
    game_leave_mode = {0, GAME_LEAVE_NONE};
    replaying = blocked == 0;
    MODAL_BOX_HANDLER = blocked == 1 ? confirm_box_handler : nullptr;
    window_slots[WindowKind::Bag] = window_add(0, 0, 10, 10, nullptr, nullptr, 0, 0);
    game_on_close_request();
    EXPECT_EQ(game_leave_mode.mode, GAME_LEAVE_NONE);
    EXPECT_EQ(game_leave_mode.flag, 0);
    EXPECT_GE(window_slots[WindowKind::Bag], 0);
  }
  replaying = 0;
  MODAL_BOX_HANDLER = nullptr;

  // Otherwise every window closes and the system menu is asked for; the window whose callback
  // runs is closed too.
  window_current_id = window_slots[WindowKind::Bag];
  game_on_close_request();
  window_current_id = -1;
  EXPECT_EQ(window_slots[WindowKind::Bag], -1);
  EXPECT_EQ(game_leave_mode.flag, 1);
  EXPECT_EQ(game_leave_mode.mode, GAME_LEAVE_SYSTEM_MENU);
  EXPECT_EQ(call_log_count("activate chat line"), 1);

  // The menu opens over nothing else; the quit it offers takes mode 2 and the links down at the
  // player's request.
  net_link.world_connected = 1;
  system_menu_window_open();
  EXPECT_GE(window_slots[WindowKind::SystemMenu], 0);
  game_leave_quit();
  EXPECT_EQ(game_leave_mode.mode, GAME_LEAVE_QUIT);
  EXPECT_EQ(net_link.own_disconnect, 1);
  EXPECT_EQ(net_link.world_connected, 0);

  // Back to the login: the menu's slot cleared, mode 0, a disconnect that is not the player's
  // quit, the scene entry's words cleared.
  game_leave_mode = {0, GAME_LEAVE_NONE};
  net_link.world_connected = 1;
  window_slots[WindowKind::SystemMenu] = 33;
  scene_in_scene = 1;
  battle_return_word = 1;
  battle_leave_word = 1;
  const int32_t result = game_leave_to_login();
  EXPECT_EQ(result, -1) << "no chat link: net_disconnect_all's own result";
  EXPECT_EQ(window_slots[WindowKind::SystemMenu], -1);
  EXPECT_EQ(game_leave_mode.flag, 1);
  EXPECT_EQ(game_leave_mode.mode, GAME_LEAVE_TO_LOGIN);
  EXPECT_EQ(net_link.own_disconnect, 0);
  EXPECT_EQ(net_link.world_connected, 0);
  EXPECT_EQ(scene_in_scene, 0);
  EXPECT_EQ(battle_return_word, 0);
  EXPECT_EQ(battle_leave_word, 0);

  game_leave_mode = {0, GAME_LEAVE_NONE};
  EXPECT_EQ(game_leave_quit(), -1);
  EXPECT_EQ(game_leave_mode.flag, 1);
  EXPECT_EQ(game_leave_mode.mode, GAME_LEAVE_QUIT);
  EXPECT_EQ(net_link.own_disconnect, 1);
}

}  // namespace game_windows_test
