// The start-up task over the start-up media set of tools/startup (packed into the test's game
// folder): each step's failure text and result, a missing interface file, the second run, the
// colour table and the state it leaves; map_control_free.
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/chat/chat_log.h"
#include "base/chat/friend_table.h"
#include "base/chat/msg_history.h"
#include "base/game/system_mda.h"
#include "base/game/system_media.h"
#include "base/game/task_state.h"
#include "base/state/game_screen_state.h"
#include "base/state/start_up_state.h"
#include "base/windows/hit_map.h"
#include "base/windows/notice_lines.h"
#include "base/windows/window_slots.h"
#include "client/game/task_system_init.h"
#include "engine/emote/emote_text.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/mda/mda.h"
#include "graphics/mda/mda_services.h"
#include "tests/client/startup_media.h"
#include "tests/client/task_fixture.h"
#include "ui/game_screen/game_screen_buttons.h"
#include "world/battle/battle_words.h"
#include "world/hud/hud_state.h"
#include "world/map/map_data.h"
#include "world/scene/extra_media.h"
#include "world/scene/view_frames.h"

namespace {

namespace fs = std::filesystem;

// Holds the texts the media loader shows in its message box, through the hook installed in SetUp.
// It is a function-local static so the plain function record_media_box can reach it.
std::vector<std::string>& media_boxes() {
  static std::vector<std::string> v;
  return v;
}
void record_media_box(const char* text) { media_boxes().emplace_back(text); }

class StartupTask : public task_test::TaskTest {
 protected:
  // The hook is cleared in TearDown, so loads after this fixture no longer record into the vector.
  void SetUp() override {
    TaskTest::SetUp();
    media_boxes().clear();
    mda_set_message_box(record_media_box);
    // Every file the chain opens exists in this test's game folder unless a test removes it.
    client_test::write_startup_media(dir);
  }
  void TearDown() override {
    mda_set_message_box(nullptr);
    TaskTest::TearDown();
  }

  // Runs the task with a click scheduled to dismiss the box a failure shows.
  int32_t runWithClick() {
    // The click comes 500 ms after now, so the wait of a failure's box ends. On success nothing
    // waits for it.
    scheduleClick(elapsedMs() + 500);
    return task_system_initialize();
  }
};

// ---- each step's failure ----------------------------------------------------------------------

std::vector<int>& steps_run() {
  // steps_run lists step indices in call order, g_failing_step is the index made to fail (-1 for
  // none), and g_real keeps the chain's own entries so a recorder can run the real step.
  static std::vector<int> v;
  return v;
}
int g_failing_step = -1;
INIT_STEP g_real[INIT_STEPS];

// Step I recorded, then failed or run for real.
template <int I>
int32_t recorded_step() {
  steps_run().push_back(I);
  return I == g_failing_step ? -1 : g_real[I].run();
}
// The fold expression assigns recorded_step<I> to each entry from 0 to INIT_STEPS - 1.
template <int... I>
void install_recorders(std::integer_sequence<int, I...>) {
  ((init_chain[I].run = recorded_step<I>), ...);
}

struct StepCase {
  int step;
  const char* text;
};
// gtest prints a case as its failure text instead of its raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.text; }

class StartupTaskStep : public StartupTask, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StartupTaskStep, FailureShowsItsTextStopsTheChainAndEndsWithMinusOne) {
  const StepCase& c = GetParam();
  // The real entries must be copied before the recorders overwrite them.
  for (int i = 0; i < INIT_STEPS; ++i) g_real[i] = init_chain[i];
  steps_run().clear();
  g_failing_step = c.step;
  install_recorders(std::make_integer_sequence<int, INIT_STEPS>{});

  EXPECT_EQ(runWithClick(), -1);

  EXPECT_EQ(logged(c.text), 1) << errorTxt();
  std::vector<int> want;
  // The expected run is 0 through the failing step in order. A skipped step, or any step after the
  // failed one, shows up as a mismatch.
  for (int i = 0; i <= c.step; ++i) want.push_back(i);
  EXPECT_EQ(steps_run(), want) << "the steps after the failed one do not run";
  EXPECT_EQ(sys_get_exit_status(), -1) << "the end that follows must not read as success";
  // After a -1 result the task table routes to TASK_SYSTEM_QUIT.
  EXPECT_EQ(task_table[0].next_on_minus_1, TASK_SYSTEM_QUIT);
}

// There is one case per chain step, 0 through 12, each named Step<n> after its index.
INSTANTIATE_TEST_SUITE_P(
    Chain, StartupTaskStep,
    ::testing::Values(StepCase{0, "Initialize color control Error !"}, StepCase{1, "Initialize extra mda Error !"},
                      StepCase{2, "Initialize display text Error !"}, StepCase{3, "Initialize game control Error !"},
                      StepCase{4, "Initialize music & voice Error !"}, StepCase{5, "Read system image error !"},
                      StepCase{6, "Initialize map_base_data Error !"}, StepCase{7, "Initialize map control Error !"},
                      StepCase{8, "Initialize system control Error !"}, StepCase{9, "Initialize chat data Error !"},
                      StepCase{10, "Initialize chat data buffer Error !"}, StepCase{11, "Initialize START_UP Error !"},
                      StepCase{12, "Initialize Title data Error !"}),
    [](const auto& info) { return "Step" + std::to_string(info.param.step); });

// ---- missing files ----------------------------------------------------------------------------

TEST_F(StartupTask, MissingHeadMediaShowsTheLoaderThenTheStepText) {
  // With head.mda gone, the loader's own box names the file and is recorded through the hook, not
  // in error.txt. Then step 5 logs its text, and step 6 never runs, so the first map layer stays
  // null.
  fs::remove(dir.hostPath("system/head.mda"));
  EXPECT_EQ(runWithClick(), -1);
  EXPECT_EQ(media_boxes(), std::vector<std::string>{"Unable to launch system\\head.mda file"});
  EXPECT_EQ(logged("Read system image error !"), 1);
  EXPECT_EQ(logged("Initialize map_base_data Error !"), 0);
  EXPECT_EQ(map_layers[0], nullptr) << "the map steps did not run";
}

TEST_F(StartupTask, MissingFileOfEachKindFailsItsStep) {
  struct Case {
    const char* file;
    const char* text;
  };
  for (const Case& c : {Case{"system/mapmenu.mda", "Read system image error !"},       // read by frames
                        Case{"system/c1meu026.mda", "Read system image error !"},      // settings buttons
                        Case{"system/bigitem.mda", "Read system image error !"},       // the last load
                        Case{"mda/point.mda", "Initialize map control Error !"}}) {
    SCOPED_TRACE(c.file);
    // Tearing down and setting up again gives each case a fresh folder, so only the one removed
    // file is missing.
    TearDown();
    SetUp();
    fs::remove(dir.hostPath(c.file));
    EXPECT_EQ(runWithClick(), -1);
    EXPECT_EQ(logged(c.text), 1);
    // Each missing file produces exactly one loader box.
    EXPECT_EQ(media_boxes().size(), 1u);
  }
}

// The bitmap steps: a bitmap that cannot be made fails the step with the log line.
TEST_F(StartupTask, BitmapStepsFailWhenABitmapCannotBeMade) {
  struct Case {
    const char* name;
    int fail_at;
    int32_t (*step)();
  };
  for (const Case& c : {Case{"third map layer", 3, map_base_data_init}, Case{"map control", 1, map_control_init},
                        Case{"start-up bitmap", 1, start_up_data_init}}) {
    SCOPED_TRACE(c.name);
    const int before = logged("Unable to collocate memory");
    // The steps are called directly, outside the chain. The counts match the case names: 3 for
    // map_base_data_init fails the third layer, which is why map_layers[2] is null afterwards.
    // Passing 0 afterwards lets later bitmaps be made.
    bitmap_alloc_fail_at(c.fail_at);
    // A failing step returns nonzero rather than a fixed value.
    EXPECT_NE(c.step(), 0);
    bitmap_alloc_fail_at(0);
    const int lines = c.step == start_up_data_init ? 0 : 1;  // the start-up bitmap logs nothing
    EXPECT_EQ(logged("Unable to collocate memory"), before + lines);
  }
  // Each failed bitmap leaves its target null.
  EXPECT_EQ(map_layers[2], nullptr);
  EXPECT_EQ(start_up_data.bitmap, nullptr);
}

// ---- success ----------------------------------------------------------------------------------

TEST_F(StartupTask, SuccessBuildsTheResourcesAndASecondRunOnlyResets) {
  // Stale values are planted before the run so the checks below show what the chain resets.
  window_slots[WindowKind::Bag] = 7;
  friend_table[3].level = 1;
  notice_lines().count = 2;
  std::strcpy(chat_log.lines[5].text, "old");
  msg_history.head = 4;
  msg_history.tail = 2;
  msg_history.records[1].sender_id = 9;
  const uint64_t frames_before = frame_counter();

  // errorTxt is printed on failure to show which step logged what.
  ASSERT_EQ(task_system_initialize(), 0) << errorTxt();
  EXPECT_EQ(sys_get_exit_status(), 0);
  EXPECT_TRUE(media_boxes().empty());
  EXPECT_EQ(frame_counter(), frames_before + 1) << "one frame step at the end";

  for (int32_t id : window_slots.ids) EXPECT_EQ(id, -1);
  EXPECT_EQ(friend_table[3].level, -1);
  EXPECT_EQ(notice_lines().count, 0);
  EXPECT_EQ(chat_log.lines[5].text[0], 0);
  EXPECT_EQ(msg_history.head, 0);
  EXPECT_EQ(msg_history.tail, 0);
  EXPECT_EQ(msg_history.records[1].sender_id, 0u);
  // The extra media slots come back free with a handle of -1.
  ASSERT_EQ(view_frames.size(), 1u);
  for (const EXTRA_MEDIA_SLOT& s : extra_media_slots) {
    EXPECT_EQ(s.handles[0], -1);
    EXPECT_EQ(s.free, 1);
  }
  for (BITMAP16* layer : map_layers) ASSERT_NE(layer, nullptr);
  // The map layers are made one pixel larger than the 800 by 600 screen each way.
  EXPECT_EQ(map_layers[0]->width, 801u);
  EXPECT_EQ(map_layers[0]->height, 601u);
  ASSERT_NE(map_control_bitmap, nullptr);
  EXPECT_GE(mda_find_by_id(map_point_handle), 0);
  ASSERT_NE(start_up_data.bitmap, nullptr);
  EXPECT_EQ(start_up_data.bitmap->width, 400u);
  EXPECT_NE(emote_text, nullptr);

  // The media are found by name, case ignored; a file read by frames holds every frame.
  EXPECT_GE(mda_find_by_id(system_media_handle("SYSTEM\\HEAD.MDA")), 0);
  ASSERT_NE(system_media_frames("system\\mapmenu.mda"), nullptr);
  EXPECT_EQ(system_media_frames("system\\mapmenu.mda")->size(), 85u);
  Img256Frame trade;
  ASSERT_TRUE(system_media_frame_image("system\\mapmenu.mda", 73, &trade)) << "one frame opened alone";
  EXPECT_EQ(trade.width(), 290);
  EXPECT_EQ(trade.height(), 400);
  EXPECT_EQ(system_media_frames("system\\info.mda")->size(), 9u);
  // One frame opens as it does among all of them; past the file's frames or in no file, none.
  std::vector<Img256Frame> all(85);
  EXPECT_EQ(system_media_frame_images("system\\mapmenu.mda", all.data(), 85), 85);
  Img256Frame one;
  ASSERT_TRUE(system_media_frame_image("SYSTEM\\MAPMENU.MDA", 19, &one));
  // The single frame's data pointer equals the bulk read's, so both return views of the same
  // loaded frame.
  EXPECT_EQ(one.data(), all[19].data());
  EXPECT_EQ(one.width(), all[19].width());
  // Indices -1 and 85 fall just outside the 85 frames. They return false and leave the output
  // invalid, even though it held frame 19 a moment before.
  for (int32_t index : {-1, 85}) {
    EXPECT_FALSE(system_media_frame_image("system\\mapmenu.mda", index, &one)) << index;
    EXPECT_FALSE(one.valid());
  }
  EXPECT_FALSE(system_media_frame_image("system\\nothing.mda", 0, &one));
  // c1meu031 gets a handle even though its frames were read first.
  EXPECT_GE(system_media_handle("system\\c1meu031.mda"), 0) << "loaded after its frames were read";
  EXPECT_NE(system_media_handle("system\\c1meu010.mda"), system_media_handle("system\\phiz.mda"));

  // Every button holds what mda_init_button reports for its frame, its id and tooltip.
  const int32_t buttons = system_media_handle("system\\c1meu018b.mda");
  EXPECT_EQ(system_mda, buttons) << "the common buttons, macro boxes and guild windows draw from it";
  EXPECT_GE(buttons, 0);
  for (int i = 0; i < HUD_BUTTONS; ++i) {
    SCOPED_TRACE(i);
    MDA_BUTTON want{};
    ASSERT_EQ(mda_init_button(buttons, hud_button_defs[i].frame, &want, hud_button_defs[i].tooltip,
                              hud_button_defs[i].id),
              0);
    const MDA_BUTTON& got = game_screen_button(i);
    EXPECT_EQ((std::vector<int32_t>{got.command, got.left, got.top, got.right, got.bottom, got.user_value}),
              (std::vector<int32_t>{want.command, want.left, want.top, want.right, want.bottom, want.user_value}));
    EXPECT_STREQ(got.name, hud_button_defs[i].tooltip);
  }
  // These spot values tie the buttons to the packed manifests.
  EXPECT_EQ(game_screen_buttons.bottom_bar[0].left, 410) << "the manifest's place of the first button";
  EXPECT_EQ(game_screen_buttons.top_right[6].user_value, 46);
  EXPECT_EQ(settings_window_buttons[0].command, 2);
  EXPECT_EQ(settings_window_buttons[2].command, 6);
  EXPECT_STREQ(settings_window_buttons[1].name, "Lower Volume");

  // The second run: only the task state is reset.
  const int32_t entries = mda_table.count;
  // Values are planted in both the task state and an unrelated slot to tell a reset apart from a
  // rerun of the chain.
  task_state_words.selection[2] = 9;
  task_state_words.counters[0] = 3;
  record_state.mirror = 1;
  task_system_state_block[119] = 1;
  window_slots[WindowKind::Bag] = 7;
  EXPECT_EQ(task_system_initialize(), 0);
  EXPECT_EQ(task_state_words.selection[2], -1);
  EXPECT_EQ(task_state_words.counters[0], 0);
  EXPECT_EQ(record_state.mirror, 0);
  EXPECT_EQ(task_system_state_block[119], 0);
  EXPECT_EQ(window_slots[WindowKind::Bag], 7) << "the chain did not run again";
  EXPECT_EQ(mda_table.count, entries);
}

// A close taken before the task returns (in a box's wait or in its last frame step) ends the
// process as a failed start.
TEST_F(StartupTask, CloseBeforeTheTaskReturnsEndsWithMinusOne) {
  // Each case gets a fresh folder. With head.mda removed, the close arrives during the loader
  // box's wait; otherwise it arrives during the final frame step of a run that would succeed.
  for (bool box : {true, false}) {
    SCOPED_TRACE(box ? "while a box waits" : "in the last frame step");
    TearDown();
    SetUp();
    if (box) fs::remove(dir.hostPath("system/head.mda"));
    // The close is scheduled at the current time so the first message pump takes it.
    scheduleMessage(elapsedMs(), plat::WM_CLOSE, 0, 0);
    try {
      task_system_initialize();
      ADD_FAILURE() << "the close did not end the process";
    } catch (const plat::test::ExitCalled& e) {
      // The test exit hook throws ExitCalled with the code, so reaching the line after the call
      // means the close was ignored.
      EXPECT_EQ(e.code, -1);
    }
  }
}

// ---- the colour table -------------------------------------------------------------------------

TEST_F(StartupTask, ColourTablePacksInTheScreenFormatAndFillsTheFontTables) {
  struct Case {
    int format;
    // Worked example, entry 12 (255,102,0): in 565, 255>>3 = 31 shifted by 11 and 102>>2 = 25
    // shifted by 5 give 0xF800 | 0x0320 = 0xFB20. In 555, 31<<10 | (102>>3 = 12)<<5 gives 0x7C00 |
    // 0x0180 = 0x7D80.
    uint16_t white, orange, navy, last;  // entries 0, 12 (255,102,0), 17 (7,44,124), 23 (20,2,202)
  };
  // pixel_ops is global, so it is saved here and restored after the loop.
  const PIXEL_OPS saved = pixel_ops;
  for (const Case& c : {Case{PIXEL_FORMAT_565, 0xFFFF, 0xFB20, 0x016F, 0x1019},
                        Case{PIXEL_FORMAT_555, 0x7FFF, 0x7D80, 0x00AF, 0x0819}}) {
    pixel_ops = pixel_ops_family(c.format);
    ASSERT_EQ(colour_control_init(), 0);
    EXPECT_EQ((std::vector<uint16_t>{system_colours[0], system_colours[12], system_colours[17], system_colours[23]}),
              (std::vector<uint16_t>{c.white, c.orange, c.navy, c.last}))
        << "format " << c.format;
    // The font's colours are the first WINFONT_COLOURS entries, and its second colours are the
    // entries eight further on.
    for (int i = 0; i < WINFONT_COLOURS; ++i) {
      EXPECT_EQ(winfont_state().colours[i], system_colours[i]) << i;
      EXPECT_EQ(winfont_state().second_colours[i], system_colours[i + 8]) << i;
    }
  }
  pixel_ops = saved;
}

// ---- game control -----------------------------------------------------------------------------

TEST_F(StartupTask, GameControlRunAgainRestoresTheStartValues) {
  // Each value set here differs from its start value, so each check below shows game_control_init
  // resetting it.
  music_playing = 1;
  music_loop_flag = 1;
  game_leave_mode = {1, GAME_LEAVE_QUIT};
  pick_char_id = 4;
  pick_hover_id = 5;
  PICK_AREA = 3;
  window_slots[WindowKind::ChatPanel] = 2;
  window_slots[WindowKind::NpcList] = 0;
  EXPECT_EQ(game_control_init(), 0);
  EXPECT_EQ(music_playing, 0u);
  EXPECT_EQ(music_loop_flag, 0u);
  EXPECT_EQ(game_leave_mode.flag, 0);
  EXPECT_EQ(game_leave_mode.mode, GAME_LEAVE_NONE);
  EXPECT_EQ(pick_char_id, -1);
  EXPECT_EQ(pick_hover_id, -1);
  EXPECT_EQ(PICK_AREA, 0xFFFF);
  for (int32_t id : window_slots.ids) EXPECT_EQ(id, -1);
  // The hit map matches the 800 by 600 screen, and its centre reads as ground.
  ASSERT_NE(screen_hit_map, nullptr) << "the game screen picks through the hit map";
  EXPECT_EQ(screen_hit_map->width, 800u);
  EXPECT_EQ(screen_hit_map->height, 600u);
  EXPECT_EQ(hit_map_read(400, 300), HIT_GROUND);
}

// ---- map_control_free -------------------------------------------------------------------------

TEST_F(StartupTask, MapControlFree) {
  // point.mda is loaded twice, giving separate handles kept and a. Only a and b are placed in
  // objects, so the free must release handles that objects hold and leave the others.
  int32_t kept = -1, a = -1, b = -1;
  ASSERT_EQ(mda_load_file("mda\\point.mda", &kept), 0);
  ASSERT_EQ(mda_load_file("mda\\point.mda", &a), 0);
  ASSERT_EQ(mda_load_file("system\\lock.mda", &b), 0);
  map_record.display = {32, 16, 1200, 7};
  map_record.images.resize(3);
  map_record.images[1].data.assign(100, 1);
  map_record.cells = {1, 2, 3};
  map_record.regions.resize(1);
  map_record.objects.resize(3);
  // -1 marks an object with no look, and the free passes over it.
  const int32_t looks[3] = {a, -1, b};
  for (int i = 0; i < 3; ++i) map_record.objects[i].look = looks[i];

  map_control_free();

  // Whatever the display held, it resets to 16, 8, 600 and 0.
  EXPECT_EQ((std::vector<int32_t>{map_record.display.cell_width, map_record.display.cell_height,
                                  map_record.display.map_width, map_record.display.head}),
            (std::vector<int32_t>{16, 8, 600, 0}));
  EXPECT_TRUE(map_record.images.empty());
  EXPECT_TRUE(map_record.cells.empty());
  EXPECT_TRUE(map_record.regions.empty());
  EXPECT_TRUE(map_record.objects.empty());
  // mda_find_by_id returns -2 for a released handle.
  EXPECT_EQ(mda_find_by_id(a), -2);
  EXPECT_EQ(mda_find_by_id(b), -2);
  EXPECT_GE(mda_find_by_id(kept), 0) << "a handle no object holds stays";
  // The one entry left is kept's.
  EXPECT_EQ(mda_table.count, 1);

  // A second free finds nothing more to release.
  map_control_free();
  EXPECT_EQ(mda_table.count, 1);
}

}  // namespace
