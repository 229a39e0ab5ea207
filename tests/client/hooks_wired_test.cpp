// After the app's wiring every hook of every lower layer is filled: an unfilled member would make
// its feature do nothing without a word.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "base/base_hooks.h"
#include "base/windows/window_kinds.h"
#include "social/social_hooks.h"
#include "tests/support/unset_hooks.h"
#include "ui/ui_hooks.h"
#include "world/world_hooks.h"

namespace {

// Each member named once and filled (the test program wires the tables before its first test).
template <class Table, class Field>
void expect_filled(const Table& table, const Field& field, std::set<std::string>& names) {
  names.insert(field.name);
  EXPECT_NE(table.*field.member, nullptr) << field.name << " is not wired";
}

template <class Table, class Fields>
void expect_all_filled(const Table& table, const Fields& fields) {
  std::set<std::string> names;
  std::apply([&](const auto&... field) { (expect_filled(table, field, names), ...); }, fields);
  EXPECT_EQ(names.size(), std::tuple_size_v<Fields>) << "a member is listed twice";
}

TEST(HooksWired, EveryMemberOfEveryTableIsFilled) {
  expect_all_filled(base_hooks, base_hooks_fields);
  expect_all_filled(world_hooks, world_hooks_fields);
  expect_all_filled(social_hooks, social_hooks_fields);
  expect_all_filled(ui_hooks, ui_hooks_fields);
}

TEST(HooksWired, AnUnfilledMemberFailsByName) {
  WORLD_HOOKS table = world_hooks;
  table.close_all_windows = nullptr;
  EXPECT_NONFATAL_FAILURE(expect_all_filled(table, world_hooks_fields), "close_all_windows is not wired");
}

TEST(HooksWired, EveryWindowKindALowerLayerReachesOpens) {
  // The kinds the battle commands, the server's macro commands, the chat link, the line list, the
  // HUD, the hotkeys, the picks, the notice beat and the close-all reach.
  for (WindowKind kind :
       {WindowKind::Missions, WindowKind::Pet, WindowKind::Attributes, WindowKind::AreaMap, WindowKind::SpellList,
        WindowKind::ServerSwitch, WindowKind::TextViewer, WindowKind::Bag, WindowKind::PetItemUse, WindowKind::Mall,
        WindowKind::MailBox, WindowKind::MailCompose, WindowKind::Give, WindowKind::BattleSkills,
        WindowKind::PetBattleSkills, WindowKind::CreatureInfo, WindowKind::BattleItems, WindowKind::BattlePetItems}) {
    const WINDOW_KIND_FNS& f = window_kinds.kinds[static_cast<size_t>(kind)];
    EXPECT_TRUE(f.open || f.toggle) << "kind " << static_cast<int>(kind) << " opens nothing";
  }
  for (WindowKind kind : {WindowKind::Trade, WindowKind::StallBrowse})
    EXPECT_NE(window_kinds.kinds[static_cast<size_t>(kind)].close, nullptr) << static_cast<int>(kind);
}

// A kind with only a toggle, only an open and close, or nothing: each operation by the slot.
int g_toggles = 0, g_opens = 0, g_closes = 0;

TEST(WindowKinds, OperationsFallBackByTheSlot) {
  veldra_test::UnsetHooks<WINDOW_KIND_TABLE> unset{window_kinds};
  constexpr WindowKind kToggled = WindowKind::Help, kOpened = WindowKind::Gear, kBare = WindowKind::NpcList;
  window_kind_register(kToggled, {.toggle = [] { ++g_toggles; }});
  window_kind_register(kOpened, {.open = [] { ++g_opens; }, .close = [] { ++g_closes; }});
  struct Case {
    const char* what;
    WindowKind kind;
    bool open;
    bool (*op)(WindowKind);
    bool ran;
    int toggles, opens, closes;
  };
  const Case cases[] = {
      {"open a closed toggled kind", kToggled, false, window_kind_open, true, 1, 0, 0},
      {"open an open toggled kind", kToggled, true, window_kind_open, true, 0, 0, 0},
      {"close an open toggled kind", kToggled, true, window_kind_close, true, 1, 0, 0},
      {"close a closed toggled kind", kToggled, false, window_kind_close, true, 0, 0, 0},
      {"toggle a toggled kind", kToggled, true, window_kind_toggle, true, 1, 0, 0},
      {"toggle a closed opened kind", kOpened, false, window_kind_toggle, true, 0, 1, 0},
      {"toggle an open opened kind", kOpened, true, window_kind_toggle, true, 0, 0, 1},
      {"open an opened kind", kOpened, true, window_kind_open, true, 0, 1, 0},
      {"open a bare kind", kBare, false, window_kind_open, false, 0, 0, 0},
      {"toggle a bare kind", kBare, true, window_kind_toggle, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_toggles = g_opens = g_closes = 0;
    window_slots[c.kind] = c.open ? 7 : -1;
    EXPECT_EQ(c.op(c.kind), c.ran);
    EXPECT_EQ(g_toggles, c.toggles);
    EXPECT_EQ(g_opens, c.opens);
    EXPECT_EQ(g_closes, c.closes);
    window_slots[c.kind] = -1;
  }
}

}  // namespace
