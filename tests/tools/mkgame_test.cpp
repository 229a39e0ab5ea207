// mkgame's file set: every art file the front-end screens open, under each spelling they use,
// loads through the media loader with the commands the screens run; the start-up set is all
// there; the baseline JPEG writer's pictures decode close to their source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "graphics/img256/img256.h"
#include "graphics/mda/mda.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_game_dir.h"
#include "tools/jpegbaseline/jpeg_baseline.h"
#include "tools/mdawriter/mdapack.h"
#include "tools/mkgame/mkgame.h"
#include "tools/mkgame/panels.h"
#ifdef VELDRA_HAVE_JPEGREF
#include "tools/jpegwriter/jpegref.h"
#endif

namespace {

std::string lower(std::string s) {
  // The cast through unsigned char keeps bytes of 0x80 and above valid input to tolower.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string slurp(const std::string& path) {
  // A missing file gives an empty string rather than an error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Both ends are included, so range(0, 9) is ten numbers. If from is greater than to, the result is
// empty.
std::vector<int> range(int from, int to) {
  std::vector<int> out;
  for (int n = from; n <= to; ++n) out.push_back(n);
  return out;
}

// The whole folder, made once.
const std::vector<mkgame::GameFile>& files() {
  // A static local, so the whole set is built on the first call and shared by every test in this
  // file.
  static const std::vector<mkgame::GameFile> all = mkgame::gameFiles(mkgame::defaultStartupDir());
  return all;
}

// Whole paths are compared case-insensitively and the first match wins. Slashes are not folded, so
// callers must use the stored separator.
const mkgame::GameFile* find(const std::string& path) {
  for (const mkgame::GameFile& f : files())
    if (lower(f.path) == lower(path)) return &f;
  return nullptr;
}

class MkGame : public veldra_test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Runs after the base SetUp so the fixture's folder exists. Every test then sees the full set
    // on disk.
    mkgame::writeFiles(dir.path(), files());
  }
};

TEST_F(MkGame, ScreensFindTheirCommandsUnderEverySpelling) {
  // Each case is a path spelled the way a screen opens it, plus the command numbers that screen
  // runs. Several paths differ only in case, and the last mapbutton case checks further numbers in
  // the same file.
  std::vector<int> npc = {0, 3, 7, 31};
  const struct {
    const char* path;
    std::vector<int> commands;
  } cases[] = {
      {"system\\Button.mda", range(0, 9)},
      {"system\\button.mda", range(0, 9)},
      {"system\\c1meu008.MDA", range(0, 6)},
      {"system\\c1meu005b.MDA", range(0, 8)},
      {"system\\MapButton.MDA", {0, 1, 11}},
      {"system\\mapbutton.mda", {0, 1, 11}},
      {"system\\c1meu005c.MDA", range(0, 14)},
      {"system\\c1meu010.MDA", {0, 5, 6, 14, 16, 17, 18, 19, 20, 21, 22}},
      {"system\\c1meu010.mda", {0, 5, 6, 14, 16, 17, 18, 19, 20, 21, 22}},
      {"system\\c1meu011.MDA", range(0, 18)},
      {"system\\c1meu012.MDA", {0, 1, 2, 3, 4, 5, 6, 7, 8, 30, 31}},
      {"system\\Leader.mda", range(0, 15)},
      {"system\\Head.MDA", range(0, 15)},
      {"system\\head.mda", range(0, 15)},
      {"NPC\\NPC000a.MDA", npc},
      {"NPC\\NPC007a.MDA", npc},
      {"NPC\\NPC5a.MDA", {3}},  // the pet pictures take the look without zero padding
      {"NPC\\NPC120a.MDA", {3}},
      {"system\\mapbutton.mda", {77, 78, 79, 80, 114, 117, 123}},
  };
  // A command counts as present only if the listing shows its quoted name followed by a step
  // count. A file that fails to list is recorded once, and its commands are skipped.
  for (const auto& c : cases) {
    std::string listing;
    try {
      listing = mdaw::mdapack_list(c.path);
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.path << ": " << e.what();
      continue;
    }
    for (int n : c.commands)
      EXPECT_NE(listing.find("\"MainCommand" + std::to_string(n) + "\" steps="), std::string::npos)
          << c.path << " lacks MainCommand" << n;
  }
  // The opening animation and the turns have steps to play.
  EXPECT_NE(mdaw::mdapack_list("system\\button.mda").find("\"MainCommand9\" steps=8"), std::string::npos);
  // A nonzero step count shows the command has frames to play, not just a name.
  EXPECT_NE(mdaw::mdapack_list("system\\c1meu012.MDA").find("\"MainCommand31\" steps=6"), std::string::npos);
}

TEST_F(MkGame, OneFilePerNameAndTheStartUpSetWhole) {
  std::set<std::string> seen;
  // A case-folded path seen twice means two files would collide on a case-insensitive disk.
  for (const mkgame::GameFile& f : files()) EXPECT_TRUE(seen.insert(lower(f.path)).second) << "twice: " << f.path;
  for (const mkgame::GameFile& f : mkgame::startupFiles(mkgame::defaultStartupDir()))
    EXPECT_NE(find(f.path), nullptr) << f.path;
  for (const char* path : {"system/MOUSE0.ani", "system/MOUSE12.ani", "download/role7.txt", "download/merit0.txt"})
    EXPECT_NE(find(path), nullptr) << path;
  // The menus' music, the title film and the sample scene's music (the game login plays
  // MUSIC\MUS001.MP3).
  for (const char* path : {"music/menu02.mp3", "music/menu01.MP3", "system/title.avi", "MUSIC\\MUS001.MP3"}) {
    std::string folded = path;
    // Backslashes become forward slashes because find does not fold separators.
    std::replace(folded.begin(), folded.end(), '\\', '/');
    const mkgame::GameFile* riff = find(folded);
    ASSERT_NE(riff, nullptr) << path;
    // Checks the RIFF header: bytes 0 to 3 read "RIFF" and bytes 8 to 11 name the form. The .mp3
    // names hold WAVE data and the .avi holds AVI.
    EXPECT_EQ(std::string(riff->bytes.begin(), riff->bytes.begin() + 4), "RIFF") << path;
    EXPECT_EQ(std::string(riff->bytes.begin() + 8, riff->bytes.begin() + 12),
              lower(path).ends_with(".avi") ? "AVI " : "WAVE")
        << path;
  }
}

// The title reads the menu file's first seven frames by number: seven pictures, apart.
TEST_F(MkGame, TitleDecorationsAreTheFirstSevenFrames) {
  std::vector<IMG256_RECT> boxes;
  for (int i = 0; i < 7; ++i) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // A return of 0 means the frame was read. The buffer is freed at the end of each pass.
    ASSERT_EQ(mda_read_frame_sized("SYSTEM\\c1meu005b.MDA", i, &data, &size), 0) << i;
    Img256Frame frame;
    EXPECT_EQ(img256_open(data, size, &frame), 0) << i;
    IMG256_RECT r;
    img256_get_rect(&frame, &r);
    // Each new box must lie wholly left or wholly right of every earlier one, so no two pictures
    // overlap horizontally.
    for (const IMG256_RECT& b : boxes) EXPECT_TRUE(r.left >= b.right || r.right <= b.left) << i;
    boxes.push_back(r);
    mda_frame_buffer_free(&data);
  }
}

TEST(MkGameMerge, FrontEndCommandsReplaceAndTheOthersStay) {
  mdaw::MdaFile a, b;
  // File a has MainCommand0 and MainCommand1. File b has maincommand1, which differs only in case.
  a.frame("f0", {1}).frame("f1", {2});
  a.command("MainCommand0").step("f0").command("MainCommand1").step("f1").step("f0");
  b.frame("mk0", {3});
  b.command("maincommand1").step("mk0");
  const mdaw::MdaFile m = mkgame::mergeMedia(a, b);
  // Both of a's frames stay alongside b's one, even though f1 is no longer stepped to.
  ASSERT_EQ(m.frames.size(), 3u);
  std::vector<std::string> script;
  for (const mdaw::ScriptRecord& r : m.script) script.push_back(std::to_string(r.type) + r.text);
  // Record type 1 is a command and type 2 a step. b's command replaces a's MainCommand1 along with
  // its two steps, and keeps b's spelling.
  EXPECT_EQ(script, (std::vector<std::string>{"1MainCommand0", "2f0", "1maincommand1", "2mk0"}));
  EXPECT_THROW(mkgame::mergeMedia(a, a), std::runtime_error);
  // Numbered commands come out in number order, wherever each file had them.
  mdaw::MdaFile c;
  c.frame("c0", {4});
  c.command("MainCommand3").step("c0").command("MainCommand2").step("c0");
  script.clear();
  for (const mdaw::ScriptRecord& r : mkgame::mergeMedia(a, c).script)
    if (r.type == 1) script.push_back(r.text);
  // c lists 3 before 2, yet the merged script orders all four by their number.
  EXPECT_EQ(script, (std::vector<std::string>{"MainCommand0", "MainCommand1", "MainCommand2", "MainCommand3"}));
}

// The site with and without the patch: the version file, the archive and the update notes the
// launcher shows agree on what there is to fetch.
TEST(MkGameSite, NotesSayWhetherThereIsAPatch) {
  for (bool patch : {false, true}) {
    veldra_test::TempGameDir site;
    // Written once without the patch and once with it. The version file, the archive and the notes
    // must all agree on which case it is.
    mkgame::writeSite(site.path(), "http://127.0.0.1:8080", 9000, patch);
    const std::string versions = slurp(site.hostPath("autoupd/version.txt"));
    const std::string notes = slurp(site.hostPath("member/vs_update.php"));
    EXPECT_EQ(versions.find(mkgame::SITE_PATCH_VERSION) != std::string::npos, patch) << versions;
    EXPECT_EQ(std::filesystem::exists(site.hostPath("patches/p1.zip")), patch);
    EXPECT_EQ(notes.find("no patch") != std::string::npos, !patch) << notes;
    EXPECT_EQ(notes.find(std::string("Version ") + mkgame::SITE_PATCH_VERSION + " brings the demo patch (") !=
                  std::string::npos,
              patch)
        << notes;
  }
}

// The sample's block font: no two letters or digits tell apart by a single pixel (M and W once
// differed from H by one), and a panel refuses a word that would run onto its border or touch it.
TEST(MkGameFont, NoTwoCharactersReadAlike) {
  const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::vector<mdaw::Picture> glyphs;
  for (char c : chars) {
    // Each glyph is drawn alone at scale 1 into a transparent 8 × 5 picture. Only the alpha is
    // compared, so colour plays no part.
    mdaw::Picture p = mdaw::picture_fill(8, 5, {0, 0, 0, 0});
    mkgame::label(p, 0, 0, std::string(1, c), {255, 255, 255, 255}, 1);
    glyphs.push_back(p);
  }
  for (size_t i = 0; i < chars.size(); ++i) {
    for (size_t j = i + 1; j < chars.size(); ++j) {
      int differ = 0;
      for (size_t k = 0; k < glyphs[i].pixels.size(); ++k) differ += glyphs[i].pixels[k].a != glyphs[j].pixels[k].a;
      // At least two differing pixels are required for each of the 630 pairs among 36 characters.
      EXPECT_GE(differ, 2) << chars[i] << " and " << chars[j];
    }
  }
}

TEST(MkGameFont, PanelsKeepTheirWordsInside) {
  const struct {
    const char* word;
    int w, h, scale;
    bool fits;
  } cases[] = {
      {"DOWN", 23, 11, 1, true},    {"DOWN", 22, 11, 1, false}, {"DOWN", 23, 10, 1, false}, {"FRIEND", 52, 25, 2, true},
      {"FRIEND", 51, 25, 2, false}, {"X", 28, 16, 2, true},     {"X", 28, 15, 2, false},    {"", 4, 4, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " in " + std::to_string(c.w) + " x " + std::to_string(c.h));
    if (c.fits) EXPECT_NO_THROW(mkgame::panel(c.w, c.h, {}, {}, c.word, c.scale));
    else EXPECT_THROW(mkgame::panel(c.w, c.h, {}, {}, c.word, c.scale), std::runtime_error);
  }
}

#ifdef VELDRA_HAVE_JPEGREF
TEST(JpegBaseline, DecodesCloseToItsSource) {
  // An odd size (edge blocks padded), flat areas, a gradient and hard edges.
  const int w = 37, h = 21;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      // Red steps sharply at x = 18, green ramps by 12 per row up to 240, and blue spikes on every
      // seventh diagonal.
      p[0] = static_cast<uint8_t>(x < 18 ? 220 : 30);
      p[1] = static_cast<uint8_t>(y * 12);
      p[2] = static_cast<uint8_t>((x + y) % 7 == 0 ? 255 : 60);
    }
  const std::vector<uint8_t> jpeg = jpegbase::encode_rgb(w, h, rgb, 95);
  ASSERT_GE(jpeg.size(), 4u);
  // The stream must open with the SOI marker FF D8 and end with the EOI marker FF D9.
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
  jpegref::DecodeOpts o;
  o.out = jpegref::DecodeOpts::Rgb;
  const jpegref::Image img = jpegref::decode(jpeg, o);
  ASSERT_EQ(img.w, w);
  ASSERT_EQ(img.h, h);
  ASSERT_EQ(img.ch, 3);
  double total = 0;
  for (size_t i = 0; i < rgb.size(); ++i) total += std::abs(int(rgb[i]) - int(img.px[i]));
  // Allows a mean absolute error of under 6 per channel sample at quality 95.
  EXPECT_LT(total / rgb.size(), 6.0);
  // A flat picture comes back flat.
  const std::vector<uint8_t> grey(8 * 8 * 3, 128);
  const jpegref::Image flat = jpegref::decode(jpegbase::encode_rgb(8, 8, grey), o);
  for (uint8_t v : flat.px) EXPECT_NEAR(v, 128, 1);
  EXPECT_THROW(jpegbase::encode_rgb(0, 8, {}), std::invalid_argument);
  // A 5-byte buffer falls short of the 8 × 8 × 3 = 192 bytes the size needs.
  EXPECT_THROW(jpegbase::encode_rgb(8, 8, grey.size() > 3 ? std::vector<uint8_t>(5) : grey), std::invalid_argument);
}

TEST(MkGamePictures, BackgroundsAre800By600) {
  // The extensions vary in case because find matches paths case-insensitively.
  for (const char* path : {"system/c1meu008.jpg", "system/c1meu005c.JPG", "system/c1meu011.JPG", "system/c1meu012.JPG"}) {
    const mkgame::GameFile* f = find(path);
    ASSERT_NE(f, nullptr) << path;
    const jpegref::Image img = jpegref::decode(f->bytes);
    EXPECT_EQ(img.w, 800) << path;
    EXPECT_EQ(img.h, 600) << path;
  }
}
#endif

}  // namespace
