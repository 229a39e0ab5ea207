// Battle control files written by aniwrite, with media from the media-file writer: the check, the
// loader's mapping of media numbers to ids, its messages, and truncated or oversized files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graphics/gfx_test_support.h"
#include "tools/aniwrite/aniwrite.h"
#include "world/ani/ani_control.h"
#include "world/ani/char_view_data.h"
#include "world/scene/view_frames.h"
#include "world/scene/view_frames_free.h"

namespace {

// Fixture for loading battle control files. SetUp routes the media layer's system messages into a
// static list. Each test writes its media under ANI/ and its control file through write_file, then
// reads the loader's globals.
class Ani : public gfxt::MediaFixture {
 protected:
  // One message as the hook received it; the load failures checked below expect flag 1.
  struct SystemMessage {
    std::string text;
    uint8_t flag;
  };
  // A function-local static, because record_system is a plain function pointer with no fixture to
  // write into; it outlives each test, so SetUp clears it.
  static std::vector<SystemMessage>& system_messages() {
    static std::vector<SystemMessage> m;
    return m;
  }
  static void record_system(const char* text, uint8_t flag) { system_messages().push_back({text, flag}); }

  // Cleared before the hook is installed, so that no message from an earlier test is counted.
  void SetUp() override {
    MediaFixture::SetUp();
    system_messages().clear();
    mda_set_system_message(record_system);
  }
  // The hook is removed before the base teardown, so that later code no longer appends to this
  // list.
  void TearDown() override {
    mda_set_system_message(nullptr);
    MediaFixture::TearDown();
  }

  // Writes a small media file, one 2 x 2 frame played by MainCommand0, under ANI/name, so that the
  // loader's open of ANI\name succeeds; the gone.mda failure case depends on no such call being
  // made.
  void media(const std::string& name) {
    mdaw::MdaFile f;
    f.frame("a", gfxt::solid_frame(2, 2, {10, 20, 30, 255}));
    f.command("MainCommand0").step("a");
    write_file("ANI/" + name, mdaw::mda_build(f));
  }
  void write(const std::vector<uint8_t>& bytes) { write_file("battle.ani", bytes); }
  // Texts only, with the flag dropped, so that a whole sequence can be compared in one
  // expectation.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const SystemMessage& m : system_messages()) out.push_back(m.text);
    return out;
  }

  // Two characters (numbers 7 and 300), a layer of each and two view frames, one empty.
  static aniwrite::ControlFile sample() {
    // The third field of each character is the byte its battle data is filled with. The load test
    // reads 0xAB back at battle_head[3] and 0xCD at battle_tail[10]. The manifest test zeroes it,
    // since manifest char lines carry no such byte.
    aniwrite::ControlFile f;
    f.chars = {{7, "one.mda", 0xAB}, {300, "two.mda", 0xCD}};
    // Layers name the characters in reverse order, so layer 0 must resolve to two.mda's id and
    // layer 1 to one.mda's.
    f.layers = {300, 7};
    aniwrite::ViewFrame v;
    v.values = {11, 1, 2, 3, 4, 5, 6, 7, 8};
    // Table 0 holds character numbers, which the loader replaces with media ids; tables 1 to 6
    // hold plain numbers kept as written, so table 6 loads as 6, 60, 600.
    v.tables[0] = {7, 300, 7};
    for (int k = 1; k < 7; ++k) v.tables[k] = {k, k * 10, k * 100};
    aniwrite::ViewFrame empty;
    empty.values = {22, 0, 0, 0, 0, 0, 0, 0, 0};
    f.frames = {v, empty};
    return f;
  }
};

TEST_F(Ani, LoadMapsMediaNumbersToIds) {
  media("one.mda");
  media("two.mda");
  write(aniwrite::build(sample()));
  ASSERT_EQ(ani_load_char_view("battle.ani"), 0) << testing::PrintToString(texts());
  EXPECT_TRUE(system_messages().empty());
  ASSERT_EQ(char_view_data.size(), 2u);
  // Media ids are whatever the media table hands out, so only their sign and their difference are
  // fixed; each later reference is checked against these two.
  const int32_t id1 = char_view_data[0].media, id2 = char_view_data[1].media;
  EXPECT_GE(id1, 0);
  EXPECT_GE(id2, 0);
  EXPECT_NE(id1, id2);
  EXPECT_EQ(char_view_data[0].battle_head[3], 0xAB) << "the battle's bytes are kept as read";
  EXPECT_EQ(char_view_data[1].battle_tail[10], 0xCD);
  ASSERT_EQ(layer_view_data.size(), 2u);
  EXPECT_EQ(layer_view_data[0].media, id2);
  EXPECT_EQ(layer_view_data[1].media, id1);
  EXPECT_EQ(ani_control_head.char_count, 2u);
  ASSERT_EQ(view_frames.size(), 2u);
  EXPECT_EQ(view_frames[0].values[0], 11);
  EXPECT_EQ(view_frames[0].values[9], 3);
  EXPECT_EQ(view_frames[0].tables[0], (std::vector<int32_t>{id1, id2, id1}));
  EXPECT_EQ(view_frames[0].tables[6], (std::vector<int32_t>{6, 60, 600}));
  EXPECT_EQ(view_frames[1].values[0], 22);
  for (const auto& t : view_frames[1].tables) EXPECT_TRUE(t.empty()) << "n = 0 reads no tables";

  // The check accepts it; any ASCII case of the magic does.
  EXPECT_EQ(ani_check_control_file("battle.ani"), 0);
  aniwrite::ControlFile lower = sample();
  lower.magic = "vorn Control FILE";
  write_file("lower.ani", aniwrite::build(lower));
  EXPECT_EQ(ani_check_control_file("lower.ani"), 0);
}

TEST_F(Ani, DuplicateNumbersTakeTheLastIdAndLoadBoth) {
  media("one.mda");
  media("two.mda");
  aniwrite::ControlFile f;
  f.chars = {{5, "one.mda"}, {5, "two.mda"}};
  f.layers = {5};
  write(aniwrite::build(f));
  // Both media files load, so the count grows by two although they share number 5; the layer's
  // number then resolves to the id of the later record.
  const int32_t before = mda_table.count;
  ASSERT_EQ(ani_load_char_view("battle.ani"), 0);
  EXPECT_EQ(mda_table.count, before + 2);
  EXPECT_EQ(layer_view_data[0].media, char_view_data[1].media);
}

TEST_F(Ani, FailuresShowTheirMessages) {
  media("one.mda");
  struct Case {
    const char* why;
    aniwrite::ControlFile file;
    std::string text;
  };
  aniwrite::ControlFile unused_layer;
  unused_layer.chars = {{1, "one.mda"}};
  unused_layer.layers = {2};
  aniwrite::ControlFile big_number;
  big_number.chars = {{1024, "one.mda"}};
  aniwrite::ControlFile missing;
  missing.chars = {{1, "gone.mda"}};
  aniwrite::ControlFile bad_table;
  bad_table.chars = {{1, "one.mda"}};
  aniwrite::ViewFrame v;
  v.tables[0] = {1, 9};
  for (int k = 1; k < 7; ++k) v.tables[k] = {0, 0};
  bad_table.frames = {v};
  const Case cases[] = {
      {"a layer number no character loaded", unused_layer, "Handle error"},
      {"a character number past 1023", big_number, "Handle error"},
      {"a missing media file", missing, "File ANI\\gone.mda open error"},
      {"a table number no character loaded", bad_table, "Handle error"},
  };
  // Each case overwrites battle.ani and must give -2 with exactly one message, so a load that
  // reported twice, or went on after its first failure, fails here.
  for (const Case& c : cases) {
    system_messages().clear();
    write(aniwrite::build(c.file));
    EXPECT_EQ(ani_load_char_view("battle.ani"), -2) << c.why;
    ASSERT_EQ(texts(), std::vector<std::string>{c.text}) << c.why;
    EXPECT_EQ(system_messages()[0].flag, 1);
  }
  // With no file at all, the read message names the control file as it was given.
  system_messages().clear();
  EXPECT_EQ(ani_load_char_view("nothing.ani"), -2);
  EXPECT_EQ(texts(), std::vector<std::string>{"Can Read file nothing.ani"});
}

TEST_F(Ani, CheckRefusesOtherMagicAndTypes) {
  aniwrite::ControlFile two = sample();
  two.type = 2;
  write_file("two.ani", aniwrite::build(two));
  EXPECT_EQ(ani_check_control_file("two.ani"), -2);
  // The type error goes to the fixture's messages() list, not through the system hook; the other
  // refusals below add nothing to that list.
  EXPECT_EQ(messages(), std::vector<std::string>{"Ani file type error !"});
  messages().clear();
  aniwrite::ControlFile other = sample();
  other.magic = "VORN CONTROL FILX";
  write_file("other.ani", aniwrite::build(other));
  EXPECT_EQ(ani_check_control_file("other.ani"), -2);
  EXPECT_EQ(ani_check_control_file("absent.ani"), -2);
  write_file("short.ani", {'V', 'O', 'R', 'N'});
  EXPECT_EQ(ani_check_control_file("short.ani"), -2);
  EXPECT_TRUE(messages().empty());
}

// Every cut of a valid file, and counts far beyond the file, end with "Can Read file" and -2
// (a cut inside a character name may first fail to open a media file instead).
TEST_F(Ani, TruncatedAndOversizedFilesAreRefused) {
  media("one.mda");
  media("two.mda");
  const std::vector<uint8_t> whole = aniwrite::build(sample());
  // Every third length from 0, the empty file included; each shorter file must fail with the read
  // message last.
  for (size_t cut = 0; cut < whole.size(); cut += 3) {
    system_messages().clear();
    write(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    EXPECT_EQ(ani_load_char_view("battle.ani"), -2) << cut;
    ASSERT_FALSE(system_messages().empty()) << cut;
    EXPECT_EQ(system_messages().back().text, "Can Read file battle.ani") << cut;
  }
  // Overwrites four bytes at offset with value, least significant byte first.
  const auto patch = [&](size_t offset, uint32_t value) {
    std::vector<uint8_t> b = whole;
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  // A 40-byte header, then sample's two 532-byte character records and two 16-byte layer records:
  // 40 + 1064 + 32 = 1136.
  const size_t first_frame = 40 + 2 * 532 + 2 * 16;
  const std::pair<size_t, uint32_t> patches[] = {
      {24, 0xFFFFFFFFu},               // view frames
      {32, 0x7FFFFFFFu},               // character records
      {36, 0xFFFFFFF0u},               // layer records
      {first_frame + 36, 0x40000000u}, // entries of the first view frame
  };
  // Only one count changes and the rest of the file stays intact, so the load must fail on the
  // read alone, with the read message as its only message.
  for (const auto& [offset, value] : patches) {
    system_messages().clear();
    write(patch(offset, value));
    EXPECT_EQ(ani_load_char_view("battle.ani"), -2) << offset;
    EXPECT_EQ(texts(), std::vector<std::string>{"Can Read file battle.ani"}) << offset;
  }
  // A failed step keeps nothing half-made: the frame that ran short has no tables.
  for (const auto& f : view_frames) {
    // Every table in sample has three entries, so any other size would mean a table was left
    // partly read.
    for (const auto& t : f.tables) EXPECT_TRUE(t.empty() || t.size() == 3);
  }
}

// Loading a file with no frames must leave view_frames empty after a load that had two, and
// view_frames_free must empty frames that still hold tables.
TEST_F(Ani, ANewLoadFreesThePreviousViewFrames) {
  media("one.mda");
  media("two.mda");
  write(aniwrite::build(sample()));
  ASSERT_EQ(ani_load_char_view("battle.ani"), 0);
  aniwrite::ControlFile none;
  write(aniwrite::build(none));
  ASSERT_EQ(ani_load_char_view("battle.ani"), 0);
  EXPECT_TRUE(view_frames.empty());
  view_frames_create(2);
  view_frames[0].tables[3] = {1, 2};
  view_frames_free();
  EXPECT_TRUE(view_frames.empty());
}

TEST_F(Ani, ManifestBuildsTheSameFile) {
  // In a manifest, # starts a comment. A frame line gives nine values, then seven tables between
  // bars, and a frame line without bars has no tables.
  const aniwrite::ControlFile f = aniwrite::parse_manifest(
      "# sample\nchar 7 one.mda\nchar 300 two.mda\nlayer 300\nlayer 7\n"
      "frame 11 1 2 3 4 5 6 7 8 | 7 300 7 | 1 10 100 | 2 20 200 | 3 30 300 | 4 40 400 | 5 50 500 | 6 60 600\n"
      "frame 22 0 0 0 0 0 0 0 0\n");
  aniwrite::ControlFile want = sample();
  for (auto& c : want.chars) c.battle_fill = 0;
  EXPECT_EQ(aniwrite::build(f), aniwrite::build(want));
  // Four values and a single table do not make a frame, so parsing throws.
  EXPECT_THROW(aniwrite::parse_manifest("frame 1 2 3 | 4\n"), std::invalid_argument);
}

}  // namespace
