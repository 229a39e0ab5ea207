// With the ui layer's hooks unset (a program that links no items), the HUD, the close-all and the
// notice beat run their own part and reach no item window.
#include <cstdint>

#include "base/windows/window_kinds.h"
#include "base/windows/window_slots.h"
#include "tests/support/unset_hooks.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/hud/hud.h"
#include "ui/hud/hud_events.h"
#include "ui/hud/hud_input.h"
#include "ui/hud/hud_status_panel.h"
#include "ui/ui_hooks.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"

namespace {

// The hooks are empty for the whole test, the fixture's set-up included.
class UiHooksUnset : public ui_test::GameScreenTest {
  veldra_test::UnsetHooks<UI_HOOKS> unset_{ui_hooks};
  veldra_test::UnsetHooks<WINDOW_KIND_TABLE> kinds_{window_kinds};
};

using veldra_test::any_window_open;

TEST_F(UiHooksUnset, ItemButtonsOpenNothing) {
  // The bag, mall and mail buttons, and the player portrait's right click (the bag).
  for (int32_t id : {0, 44, 46}) {
    SCOPED_TRACE(id);
    hud_bar_buttons_click(id);
    EXPECT_FALSE(any_window_open());
  }
  hud_panel_icon_click(HUD_PANEL_PLAYER, HUD_EV_RIGHT_RELEASE);
  EXPECT_FALSE(any_window_open());
}

TEST_F(UiHooksUnset, CloseAllStillClearsItsOwnWords) {
  // The trade window is left to its own close; the waiting request is dropped all the same.
  window_slots[WindowKind::Trade] = 40;
  trade_request_pending = 1;
  pick_give_target = 5;
  window_close_all();
  EXPECT_EQ(window_slots[WindowKind::Trade], 40);
  EXPECT_EQ(trade_request_pending, 0);
  EXPECT_EQ(pick_give_target, 0u);
  window_slots[WindowKind::Trade] = -1;
}

TEST_F(UiHooksUnset, NoticeBeatLeavesTheStallBrowseAlone) {
  ASSERT_EQ(addPlayer(1000, 1000), 0);
  hp().fakeClock().set(200000);  // an even half second: the beat runs
  input({});
  window_slots[WindowKind::StallBrowse] = 33;
  hud_update_notices();
  EXPECT_EQ(window_slots[WindowKind::StallBrowse], 33) << "no owner known: nothing to measure";
  window_slots[WindowKind::StallBrowse] = -1;
}

}  // namespace
