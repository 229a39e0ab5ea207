// After the app's wiring every hook of every lower layer is filled, and every window kind has the
// functions its row needs: an unfilled member would make its feature do nothing without a word.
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

// Every kind has what its row needs (the calls by kind compile only for a kind whose row says so),
// and an opener: the window kinds' test opens every kind through the table.
void expect_kinds_match_their_rows(const WINDOW_KIND_TABLE& table) {
  for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k) {
    const WindowKind kind = static_cast<WindowKind>(k);
    const WINDOW_KIND_FNS& f = table.kinds[k];
    const char* name = WINDOW_KIND_NAMES[k];
    EXPECT_TRUE(f.open || f.toggle) << name << " has no opener";
    EXPECT_TRUE(!window_kind_needs(kind, CLOSED_BY_KIND) || f.close || f.toggle) << name << " closes nothing";
    EXPECT_TRUE(!window_kind_needs(kind, TOGGLED_BY_KIND) || f.toggle || (f.open && f.close))
        << name << " toggles nothing";
  }
}

TEST(HooksWired, EveryWindowKindHasWhatItsRowNeeds) { expect_kinds_match_their_rows(window_kinds); }

TEST(HooksWired, AKindMissingWhatItsRowNeedsFailsByName) {
  const struct {
    const char* what;
    void (*change)(WINDOW_KIND_TABLE&);
    const char* message;
  } cases[] = {
      {"an opener lost", [](WINDOW_KIND_TABLE& t) { t.kinds[size_t(WindowKind::Missions)] = {}; },
       "Missions has no opener"},
      {"a close lost", [](WINDOW_KIND_TABLE& t) { t.kinds[size_t(WindowKind::Trade)].close = nullptr; },
       "Trade closes nothing"},
      {"a toggle lost, an opener left",
       [](WINDOW_KIND_TABLE& t) { t.kinds[size_t(WindowKind::Bag)] = {.open = [] {}}; }, "Bag toggles nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WINDOW_KIND_TABLE table = window_kinds;
    c.change(table);
    EXPECT_NONFATAL_FAILURE(expect_kinds_match_their_rows(table), c.message);
  }
}

// A kind with only a toggle, only an open and close, or nothing: each operation by the slot.
int g_toggles = 0, g_opens = 0, g_closes = 0;

TEST(WindowKinds, OperationsFallBackByTheSlot) {
  veldra_test::UnsetHooks<WINDOW_KIND_TABLE> unset{window_kinds};
  // Kinds reached by the operation each case calls; the area map and the creature window stay bare.
  const WINDOW_KIND_FNS toggled{.toggle = [] { ++g_toggles; }};
  const WINDOW_KIND_FNS opened{.open = [] { ++g_opens; }, .close = [] { ++g_closes; }};
  window_kind_register(WindowKind::TextViewer, toggled);
  window_kind_register(WindowKind::Bag, toggled);
  window_kind_register(WindowKind::Mall, opened);
  window_kind_register(WindowKind::Missions, opened);
  struct Case {
    const char* what;
    WindowKind kind;
    bool open;
    bool (*op)();
    bool ran;
    int toggles, opens, closes;
  };
  // clang-format off
  const Case cases[] = {
      {"open a closed toggled kind", WindowKind::TextViewer, false, [] { return window_kind_open(WindowKind::TextViewer); }, true, 1, 0, 0},
      {"open an open toggled kind", WindowKind::TextViewer, true, [] { return window_kind_open(WindowKind::TextViewer); }, true, 0, 0, 0},
      {"close an open toggled kind", WindowKind::TextViewer, true, [] { return window_kind_close(WindowKind::TextViewer); }, true, 1, 0, 0},
      {"close a closed toggled kind", WindowKind::TextViewer, false, [] { return window_kind_close(WindowKind::TextViewer); }, true, 0, 0, 0},
      {"toggle a toggled kind", WindowKind::Bag, true, [] { return window_kind_toggle(WindowKind::Bag); }, true, 1, 0, 0},
      {"toggle a closed opened kind", WindowKind::Mall, false, [] { return window_kind_toggle(WindowKind::Mall); }, true, 0, 1, 0},
      {"toggle an open opened kind", WindowKind::Mall, true, [] { return window_kind_toggle(WindowKind::Mall); }, true, 0, 0, 1},
      {"open an opened kind", WindowKind::Missions, true, [] { return window_kind_open(WindowKind::Missions); }, true, 0, 1, 0},
      {"open a bare kind", WindowKind::AreaMap, false, [] { return window_kind_open(WindowKind::AreaMap); }, false, 0, 0, 0},
      {"toggle a bare kind", WindowKind::CreatureInfo, true, [] { return window_kind_toggle(WindowKind::CreatureInfo); }, false, 0, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_toggles = g_opens = g_closes = 0;
    window_slots[c.kind] = c.open ? 7 : -1;
    EXPECT_EQ(c.op(), c.ran);
    EXPECT_EQ(g_toggles, c.toggles);
    EXPECT_EQ(g_opens, c.opens);
    EXPECT_EQ(g_closes, c.closes);
    window_slots[c.kind] = -1;
  }
}

}  // namespace
