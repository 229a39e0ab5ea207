// The pet window, its skill panel and stars window: the controls and what they send, the
// dismiss refusals and the confirm answer after the slots moved, the picture's loading and
// pace, and the closing paths with the pending points.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/chat/chat_input_box.h"
#include "base/state/chat_input_state.h"
#include "base/state/pet_table.h"
#include "base/state/skill_tables.h"
#include "base/windows/confirm_box.h"
#include "base/windows/game_edit.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "graphics/mda/mda.h"
#include "graphics/mda/mda_services.h"
#include "tests/ui/game_screen_fixture.h"
#include "tools/mkgame/mkgame.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/pet_panels.h"
#include "ui/windows/char/pet_picture.h"
#include "ui/windows/char/pet_view.h"
#include "ui/windows/char/pet_window.h"
#include "ui/windows/char/skill_windows.h"
#include "world/hud/hud_state.h"
#include "world/scene/scene_chars.h"

namespace pet_window_test {

using ui_test::FrameIn;
constexpr uint8_t kLeftHeld = 242, kLeftRelease = 245, kRightRelease = 248, kEscape = 155;
constexpr int32_t kX = 400, kY = 60;

// The centre of each control of the pet window, relative to the window.
struct Point {
  int32_t x, y;
};
constexpr Point kControl[] = {{340, 50},  {180, 160}, {180, 185}, {315, 315}, {315, 337}, {315, 359}, {315, 381},
                              {335, 315}, {335, 337}, {335, 359}, {335, 381}, {230, 270}, {60, 425},  {290, 400},
                              {230, 240}, {310, 240}, {300, 265}, {180, 425}, {290, 425}, {180, 130}};

std::vector<std::string>& media_boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

class PetWindow : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    pet_state_reset();
    skill_tables_reset();
    chat_input_state.attachment = 0;
  }
  // Pets in slots 0.., ids 100 + i, names "Pet<i>", 5 free points each, the list loaded.
  static void pets(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      PET_RECORD& p = pet_table[i];
      p = PET_RECORD{};
      p.id = 100 + static_cast<uint32_t>(i);
      std::snprintf(p.name, sizeof p.name, "Pet%d", i);
      p.free_points = 5;
      p.look = 101;
    }
    pet_state.loaded = 1;
    pet_slots_rebuild();
    pet_current_index = 0;
  }
  // The sample pet picture (commands 0 to 11) as the game folder holds it.
  void writePicture() {
    for (const mkgame::MediaFile& f : mkgame::sceneLookMedia())
      if (f.path == "npc/NPC101a.MDA") {
        const std::vector<uint8_t> bytes = mdaw::mda_build(f.file);
        dir.write("NPC/NPC101a.MDA", std::string(bytes.begin(), bytes.end()));
      }
  }
  // A companion moved off the pet window, and the pet window raised again.
  static void park(WindowKind kind, int32_t x) {
    const int32_t r[4] = {x, 0, x + 40, 40};
    window_set_rect(window_slots[kind], r, 0, 0);
    window_bring_to_front(window_slots[WindowKind::Pet], 0);
    window_front_id = window_slots[WindowKind::Pet];
  }
  static void open() {
    pet_window_toggle();
    ASSERT_GE(window_slots[WindowKind::Pet], 0);
    const int32_t r[4] = {kX, kY, kX + 370, kY + 450};
    window_set_rect(window_slots[WindowKind::Pet], r, 0, 0);
    at(360, 200, kLeftRelease);  // raises it (an empty place)
  }
  static void at(int32_t x, int32_t y, uint8_t event, uint8_t scan = 0, uint8_t alt = 0) {
    input(FrameIn{.x = kX + x, .y = kY + y, .event = event, .scan = scan, .alt = alt});
    window_lists_run(0);
  }
  static void click(int32_t control) { at(kControl[control].x, kControl[control].y, kLeftRelease); }
  std::vector<uint32_t> sent_ids() const {
    std::vector<uint32_t> out;
    for (const auto& s : world->sends) out.push_back(s.id);
    return out;
  }
  static std::vector<int16_t> entry(int32_t slot) {
    std::vector<int16_t> out;
    for (int i = 0; i < 5; ++i) out.push_back(pet_alloc_value(slot, i));
    return out;
  }
};

class PetPanels : public PetWindow {};

TEST_F(PetWindow, Controls) {
  pets(8);
  open();
  // Plus up to the free points, minus down to 0.
  for (int i = 0; i < 4; ++i) click(PET_PLUS);
  click(PET_PLUS + 3);
  click(PET_PLUS + 3);
  EXPECT_EQ(entry(0), (std::vector<int16_t>{-5, 4, 0, 0, 1}));
  for (int i = 0; i < 3; ++i) click(PET_MINUS + 3);
  click(PET_MINUS + 2);
  click(PET_MINUS);
  EXPECT_EQ(entry(0), (std::vector<int16_t>{-3, 3, 0, 0, 0}));
  EXPECT_TRUE(world->sends.empty());
  // Confirm sends the entry; while it is on its way plus, minus and every close keep it.
  click(PET_CONFIRM);
  ASSERT_EQ(sent_ids(), std::vector<uint32_t>{0x60003});
  EXPECT_EQ(world->sends[0].arg, 100);
  EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{0xfd, 0xff, 3, 0, 0, 0, 0, 0, 0, 0}));
  click(PET_MINUS);
  click(PET_CONFIRM);
  EXPECT_EQ(world->sends.size(), 1u);
  window_close_all();
  EXPECT_EQ(entry(0), (std::vector<int16_t>{-3, 3, 0, 0, 0}));
  open();

  // Arrows within 0..count - 6; sound either way.
  world->sends.clear();
  click(PET_UP);
  EXPECT_EQ(PET_LIST_TOP, 0);
  for (int i = 0; i < 4; ++i) click(PET_DOWN);
  EXPECT_EQ(PET_LIST_TOP, 2);
  click(PET_UP);
  EXPECT_EQ(PET_LIST_TOP, 1);

  // Battle pet set and cleared, the slot message, item use, the skills and stars companions.
  click(PET_BATTLE);
  pet_state.active_id = 100;
  pet_slots_rebuild();
  click(PET_BATTLE);
  pet_current_index = 13;
  click(PET_SLOT_SEND);  // an empty slot: nothing
  pet_current_index = 7;
  click(PET_SLOT_SEND);
  EXPECT_EQ(sent_ids(), (std::vector<uint32_t>{0x60008, 0x60009, 0x60011}));
  EXPECT_EQ(world->sends[0].arg, 100);
  EXPECT_EQ(world->sends[2].arg, 7);
  EXPECT_TRUE(world->sends[2].payload.empty());
  click(PET_ITEM_USE);
  EXPECT_GE(window_slots[WindowKind::PetItemUse], 0);
  park(WindowKind::PetItemUse, 100);
  world->sends.clear();
  click(PET_SKILL_LIST);
  park(WindowKind::PetSkills, 0);
  click(PET_STARS);
  EXPECT_EQ(sent_ids(), (std::vector<uint32_t>{0xb0003}));
  EXPECT_EQ(world->sends[0].arg, 107);
  EXPECT_GE(window_slots[WindowKind::PetSkills], 0);
  EXPECT_GE(window_slots[WindowKind::PetStars], 0);

  // Without a shown pet only the list controls act.
  world->sends.clear();
  pet_current_index = -1;
  for (int32_t c : {PET_BATTLE, PET_FOLLOW, PET_SLOT_SEND, PET_DISMISS, PET_PLUS}) click(c);
  EXPECT_TRUE(world->sends.empty());
}

TEST_F(PetWindow, RowsAndTheChatLink) {
  pets(3);
  open();
  // A row wins over the controls; without Alt only the shown pet changes.
  at(100, 83 + 20 * 2 + 5, kLeftRelease);
  EXPECT_EQ(pet_current_index, 2);
  char name[32] = {};
  pet_name_edit.get_text(name, sizeof name);
  EXPECT_STREQ(name, "Pet2");
  EXPECT_EQ(chat_input_state.attachment, 0u);
  chat_input_box.clear_text();
  at(100, 83 + 20 * 1 + 5, kLeftRelease, 0, 1);
  EXPECT_EQ(pet_current_index, 1);
  char line[64] = {};
  chat_input_box.get_text(line, sizeof line);
  EXPECT_STREQ(line, "#p[Pet1]#n");
  EXPECT_EQ(chat_input_state.attachment, 101u);
  // A row without a pet does nothing; a press on a row drags.
  at(100, 83 + 20 * 4 + 5, kLeftRelease);
  EXPECT_EQ(pet_current_index, 1);
  at(100, 90, kLeftHeld);
  EXPECT_EQ(window_drag.id, window_slots[WindowKind::Pet]);
}

TEST_F(PetWindow, FollowAndDismiss) {
  pets(3);
  pet_state.following[1] = 1;
  pet_state.some_follows = 1;
  pet_state.active_id = 101;
  pet_table[2].flags = PET_FLAG_LOCKED;
  open();
  // Following another pet: every follower unfollows first.
  pet_window_follow();
  pet_current_index = 1;
  pet_window_follow();
  EXPECT_EQ(sent_ids(), (std::vector<uint32_t>{0x60007, 0x60006, 0x60007}));
  EXPECT_EQ(world->sends[1].arg, 100);
  EXPECT_EQ(world->sends[2].arg, 101);

  // The three refusals open no box; the lock is bit 0.
  world->sends.clear();
  for (int32_t slot : {1, 2}) {
    pet_current_index = slot;
    dismissNextBox();
    pet_window_dismiss();
    EXPECT_FALSE(confirm_box.yes);
  }
  pet_state.following[1] = 0;
  pet_current_index = 1;
  dismissNextBox();
  pet_window_dismiss();
  EXPECT_FALSE(confirm_box.yes);
  pet_state.active_id = 0;

  // The question, and yes after the slots were compacted acts on the pet asked about.
  pet_current_index = 1;
  pet_window_dismiss();
  EXPECT_STREQ(confirm_box.question, "#G Are you sure to #R dismiss #G pet #Y Pet1 #G\xA3\xBF#83");
  ASSERT_TRUE(confirm_box.yes);
  pet_record_remove(100);
  pet_current_index = 0;  // now another pet is shown
  confirm_box.yes();
  ASSERT_EQ(sent_ids(), std::vector<uint32_t>{0x6000b});
  EXPECT_EQ(world->sends[0].arg, 101);
  // Once that pet has left, yes sends nothing.
  pet_current_index = 0;
  pet_window_dismiss();
  ASSERT_TRUE(confirm_box.yes);
  pet_record_remove(101);
  confirm_box.yes();
  EXPECT_EQ(world->sends.size(), 1u);
}

TEST_F(PetWindow, FollowInAPartyIsRefused) {
  pets(1);
  scene_chars[addPlayer()].flags = SCENE_FLAG_PARTY_MEMBER;
  dismissNextBox();
  pet_window_follow();
  EXPECT_TRUE(world->sends.empty());
}

TEST_F(PetWindow, ClosingPathsAndEscape) {
  pets(2);
  struct Case {
    const char* name;
    void (*close)();
  };
  const Case cases[] = {
      {"close control", [] { click(PET_CLOSE); }},
      {"right click", [] { at(200, 200, kRightRelease); }},
      {"toggle", [] { pet_window_toggle(); }},
      {"close all", [] { window_close_all(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    pet_alloc_set(1, 0, -2);
    pet_alloc_set(1, 2, 2);
    c.close();
    EXPECT_LT(window_slots[WindowKind::Pet], 0);
    EXPECT_EQ(entry(1), (std::vector<int16_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(edit_list_count(), 0);
  }
  // Escape: the skill panel first, then the stars, then the window; the close control takes
  // the companions along.
  open();
  pet_skill_panel_toggle();
  pet_stars_window_toggle();
  park(WindowKind::PetSkills, 0);
  park(WindowKind::PetStars, 50);
  at(200, 200, 0, kEscape);
  EXPECT_LT(window_slots[WindowKind::PetSkills], 0);
  EXPECT_GE(window_slots[WindowKind::PetStars], 0);
  at(200, 200, 0, kEscape);
  EXPECT_LT(window_slots[WindowKind::PetStars], 0);
  EXPECT_GE(window_slots[WindowKind::Pet], 0);
  at(200, 200, 0, kEscape);
  EXPECT_LT(window_slots[WindowKind::Pet], 0);
  open();
  pet_stars_window_toggle();
  pet_stat_grid_toggle();
  park(WindowKind::PetStars, 0);
  park(WindowKind::PetStatGrid, 50);
  click(PET_CLOSE);
  EXPECT_LT(window_slots[WindowKind::PetStars], 0);
  EXPECT_LT(window_slots[WindowKind::PetStatGrid], 0);
}

TEST_F(PetWindow, Picture) {
  writePicture();
  pets(2);
  pet_table[1].look = 999;  // no such file
  open();
  // One load per look, one frame step per 40 ms.
  at(360, 200, 0);
  const int32_t handle = PET_PICTURE_HANDLE;
  ASSERT_GE(handle, 0);
  EXPECT_EQ(PET_PICTURE_TIMER, now() + 40);
  const uint32_t next = PET_PICTURE_TIMER;
  advance(20);
  at(360, 200, 0);
  EXPECT_EQ(PET_PICTURE_TIMER, next);
  advance(30);
  at(360, 200, 0);
  EXPECT_EQ(PET_PICTURE_TIMER, now() + 40);
  EXPECT_EQ(PET_PICTURE_HANDLE, handle);
  // A missing file is tried once while its look is shown: one message over ten frames.
  pet_current_index = 1;
  media_boxes().clear();
  mda_set_message_box([](const char* text) { media_boxes().push_back(text); });
  for (int i = 0; i < 10; ++i) at(360, 200, 0);
  mda_set_message_box(nullptr);
  EXPECT_EQ(media_boxes(), std::vector<std::string>{"Unable to launch NPC\\NPC999a.MDA file"});
  EXPECT_LT(PET_PICTURE_HANDLE, 0);
  // The handle loaded here was given back (no scene character shows it).
  EXPECT_LT(mda_find_by_id(handle), 0);
}

TEST_F(PetWindow, PictureFoundByNameIsNotReleased) {
  writePicture();
  pets(2);
  pet_table[1].look = 999;
  int32_t follower = -1;
  ASSERT_EQ(mda_load_file("NPC\\NPC101a.MDA", &follower), 0);
  open();
  at(360, 200, 0);
  EXPECT_EQ(PET_PICTURE_HANDLE, follower);
  pet_current_index = 1;
  at(360, 200, 0);
  EXPECT_GE(mda_find_by_id(follower), 0);
}

TEST_F(PetPanels, GrowthStarsAndSelection) {
  pets(1);
  // Growth and stars.
  EXPECT_EQ(pet_growth_shown(1.2345f), 1234);
  EXPECT_EQ(pet_growth_shown(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(pet_growth_shown(1e30f), INT32_MAX);
  char row[64];
  for (const auto& [count, stars] : std::vector<std::pair<uint8_t, size_t>>{{0, 0}, {14, 14}, {200, 14}}) {
    pet_star_row(count, row, sizeof row);
    EXPECT_EQ(std::strlen(row), 2 * stars);
  }
  pet_star_row(1, row, sizeof row);
  EXPECT_STREQ(row, "\xA1\xEF");
  // The selected row's skill: only rows 0..4 that hold one.
  for (int i = 0; i < 3; ++i) skill_tables.pet[i] = static_cast<uint16_t>(10 + i);
  for (const auto& [selected, id] : std::vector<std::pair<int32_t, int32_t>>{{-1, -1}, {0, 10}, {2, 12}, {3, -1}, {5, -1}, {7, -1}}) {
    PET_SKILL_SELECTED = selected;
    EXPECT_EQ(pet_skill_selected_id(), id);
  }
  // The skill text: unknown skills give nothing.
  char text[PET_SKILL_TEXT_MAX + 1];
  pet_skill_text(-1, text);
  EXPECT_STREQ(text, "");
  pet_skill_text(60000, text);
  EXPECT_LE(std::strlen(text), PET_SKILL_TEXT_MAX);
}

}  // namespace pet_window_test

namespace pet_window_test {


TEST_F(PetPanels, SkillPanelRowsAndKeys) {
  pets(1);
  for (int i = 0; i < 7; ++i) skill_tables.pet[i] = static_cast<uint16_t>(20 + i);
  QUICK_SKILL_SLOTS[9] = QUICK_SKILL_SLOT{100, 22};
  QUICK_SKILL_SLOTS[3] = QUICK_SKILL_SLOT{0, 22};  // the character's binding is not the pet's
  EXPECT_EQ(skill_bound_key(22, 100), 10);
  EXPECT_EQ(skill_bound_key(22, 0), 4);
  EXPECT_EQ(skill_bound_key(23, 100), 0);
  pet_skill_panel_toggle();
  const int32_t r[4] = {100, 100, 380, 390};
  window_set_rect(window_slots[WindowKind::PetSkills], r, 0, 0);
  input(FrameIn{.x = 150, .y = 300, .event = 241});
  window_lists_run(0);
  // Rows 0..4 only (edges inside): hover, then a click selects with a sound.
  struct Case {
    int32_t y, row;
  };
  for (const Case c : {Case{77, 0}, Case{95, 0}, Case{96, -1}, Case{99, 1}, Case{183, 4}, Case{184, -1}, Case{190, -1}}) {
    input(FrameIn{.x = 100 + 17, .y = 100 + c.y});
    window_lists_run(0);
    EXPECT_EQ(PET_SKILL_HOVER, c.row) << c.y;
  }
  const int before = sounds("button01");
  input(FrameIn{.x = 100 + 239, .y = 100 + 121, .event = kLeftRelease});
  window_lists_run(0);
  EXPECT_EQ(PET_SKILL_SELECTED, 2);
  EXPECT_EQ(pet_skill_selected_id(), 22);
  EXPECT_EQ(sounds("button01") - before, 1);
  // Escape closes it.
  input(FrameIn{.x = 150, .y = 300, .scan = kEscape});
  window_lists_run(0);
  EXPECT_LT(window_slots[WindowKind::PetSkills], 0);
}

TEST_F(PetPanels, StarsWindowCloses) {
  pets(1);
  struct Case {
    int32_t x, y;
    uint8_t event;
    bool closes;
  };
  for (const Case c : {Case{254, 2, kLeftRelease, true}, Case{281, 29, kLeftRelease, true},
                       Case{253, 10, kLeftRelease, false}, Case{282, 10, kLeftRelease, false},
                       Case{100, 100, kRightRelease, true}}) {
    pet_stars_window_toggle();
    const int32_t r[4] = {100, 100, 390, 270};
    window_set_rect(window_slots[WindowKind::PetStars], r, 0, 0);
    input(FrameIn{.x = 150, .y = 150, .event = 241});
    window_lists_run(0);
    input(FrameIn{.x = 100 + c.x, .y = 100 + c.y, .event = c.event});
    window_lists_run(0);
    EXPECT_EQ(window_slots[WindowKind::PetStars] < 0, c.closes) << c.x << "," << c.y;
    if (window_slots[WindowKind::PetStars] >= 0) pet_stars_window_toggle();
  }
}

}  // namespace pet_window_test
