// The sample game folder as a whole: the writers' bytes, every file read back by the client's
// own readers, and a folder that mkgame did not make left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/common/web_addresses.h"
#include "base/game/frame_input.h"
#include "base/game/system_mda.h"
#include "base/items/item_def.h"
#include "base/res/res_tables.h"
#include "base/windows/hit_map.h"
#include "base/windows/modal_box.h"
#include "core/settings/settings.h"
#include "engine/interface/filesystem_binding.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/bmp/bmp.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/mda/mda.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "items/common/item_bin.h"
#include "jpeg/jcodec.h"
#include "plat/cursor.h"
#include "plat/glyphs.h"
#include "plat/platform.h"
#include "plat/video.h"
#include "social/macro/macro_state.h"
#include "social/macro/macro_system.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/ppm_dump.h"
#include "tests/support/temp_game_dir.h"
#include "tools/mdawriter/mdapack.h"
#include "tools/mkgame/item_tables.h"
#include "tools/mkgame/mkgame.h"
#include "tools/mkgame/panels.h"
#include "ui/windows/emote_picker.h"
#include "world/ani/ani_control.h"
#include "world/scene/scene_helpers.h"
#include "world/scene/view_frames.h"

namespace fs = std::filesystem;

namespace sample_game_test {

using Bytes = std::vector<uint8_t>;

const std::vector<mkgame::GameFile>& files() {
  static const std::vector<mkgame::GameFile> all = mkgame::gameFiles(mkgame::defaultStartupDir());
  return all;
}

const Bytes& bytesOf(const std::string& path) {
  for (const mkgame::GameFile& f : files())
    if (f.path == path) return f.bytes;
  static const Bytes none;
  ADD_FAILURE() << "no " << path;
  return none;
}

uint32_t u32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t u16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
std::string str(const Bytes& b, size_t at, size_t n = std::string::npos) {
  return std::string(reinterpret_cast<const char*>(&b[at]), strnlen(reinterpret_cast<const char*>(&b[at]), n));
}
size_t chunk(const Bytes& b, const char* tag) {
  const auto it = std::search(b.begin(), b.end(), tag, tag + 4);
  return it == b.end() ? 0 : static_cast<size_t>(it - b.begin());
}

// Whether the word stands in the picture as the sample maker writes it, at one of the scales, with
// its top-left corner in [x0, x1) x [y0, y1): every pixel of its glyphs in the given ink and none
// between them; without an ink, every glyph pixel brighter than every pixel between them (or
// every one darker), which also finds a word drawn blended over two backgrounds.
bool showsWord(const BITMAP16* b, const std::string& word, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
               std::initializer_list<int> scales, uint16_t ink = 0) {
  const auto luma = [](uint16_t px) {
    int r = 0, g = 0, bl = 0;
    pixel_ops.unpack(px, &r, &g, &bl);
    return 2 * r + 5 * g + bl;
  };
  for (int scale : scales) {
    mdaw::Picture mask = mdaw::picture_fill(mkgame::labelWidth(word, scale), 5 * scale, {0, 0, 0, 0});
    mkgame::label(mask, 0, 0, word, {255, 255, 255, 255}, scale);
    int gx = 0, gy = 0, px = 0, py = 0;  // the first glyph pixel and the first gap
    while (!mask.at(gx, gy).a) gx + 1 < mask.width ? ++gx : (gx = 0, ++gy);
    while (mask.at(px, py).a) px + 1 < mask.width ? ++px : (px = 0, ++py);
    for (int32_t y = y0; y < y1 && y + mask.height <= static_cast<int32_t>(b->height); ++y) {
      for (int32_t x = x0; x < x1 && x + mask.width <= static_cast<int32_t>(b->width); ++x) {
        if (ink) {
          bool all = true;
          for (int my = 0; my < mask.height && all; ++my)
            for (int mx = 0; mx < mask.width && all; ++mx)
              all = (mask.at(mx, my).a != 0) == (b->rows[y + my][x + mx] == ink);
          if (all) return true;
          continue;
        }
        // Bright on dark or dark on bright, as the first glyph pixel and the first gap say.
        const int sign = luma(b->rows[y + gy][x + gx]) > luma(b->rows[y + py][x + px]) ? 1 : -1;
        int glyphLeast = INT32_MAX, gapMost = INT32_MIN;
        for (int my = 0; my < mask.height && glyphLeast > gapMost; ++my) {
          for (int mx = 0; mx < mask.width && glyphLeast > gapMost; ++mx) {
            const int l = sign * luma(b->rows[y + my][x + mx]);
            if (mask.at(mx, my).a) glyphLeast = std::min(glyphLeast, l);
            else gapMost = std::max(gapMost, l);
          }
        }
        if (glyphLeast > gapMost) return true;
      }
    }
  }
  return false;
}

// The folder made before the platform starts, so that it reads our registry.ini.
class SampleGame : public veldra_test::HeadlessTest {
 protected:
  void configure(plat::HeadlessOptions&) override { mkgame::writeGame(dir.path(), files()); }
};

TEST_F(SampleGame, Writers) {
  // The item table (itemwrite from tools/mkgame/items.txt): header, count, the first record.
  const Bytes& items = bytesOf("config/item_bin.cfg");
  const itemwrite::Manifest manifest = mkgame::sampleItems();
  ASSERT_EQ(items.size(), 256u + 4 + manifest.items.size() * 272u);
  EXPECT_EQ(Bytes(items.begin(), items.begin() + 256), Bytes(256, 0));
  EXPECT_EQ(u32(items, 256), manifest.items.size());
  EXPECT_EQ(u32(items, 260), manifest.items[0].id);
  EXPECT_EQ(str(items, 260 + 20, 31), manifest.items[0].name);

  const Bytes& scenes = bytesOf("config/scene.bin");
  ASSERT_EQ(scenes.size(), 256u + 4 + 4 * 36u);
  EXPECT_EQ(u32(scenes, 256), 4u);
  EXPECT_EQ(u32(scenes, 260), 1u);
  EXPECT_EQ(str(scenes, 264, 32), "Demo Town");

  // Sounds: PCM WAVE, 16-bit mono at 22,050 Hz, under every name the client plays.
  for (const char* path : {"efc/button01.wav", "efc/thunder.wav", "music/MUS001.MP3", "music/menu01.MP3"}) {
    const Bytes& w = bytesOf(path);
    ASSERT_GE(w.size(), 44u) << path;
    EXPECT_EQ(str(w, 0, 4) + str(w, 8, 8), "RIFFWAVEfmt ") << path;
    EXPECT_EQ(u16(w, 20), 1u) << path;      // PCM
    EXPECT_EQ(u16(w, 22), 1u) << path;      // mono
    EXPECT_EQ(u32(w, 24), 22050u) << path;
    EXPECT_EQ(u16(w, 34), 16u) << path;
  }

  // A melody: its notes back to back, the rest silent.
  const Bytes& menu = bytesOf("music/menu01.MP3");
  EXPECT_EQ(u32(menu, 40), 2u * (6615 * 4 + 13230 + 4410 + 19845));
  const size_t rest = 44 + 2 * (6615 * 3 + 13230);
  EXPECT_EQ(Bytes(menu.begin() + rest, menu.begin() + rest + 2 * 4410), Bytes(2 * 4410, 0));
  EXPECT_NE(u16(menu, rest + 2 * 4410 + 2), 0u);

  // The title film: 30 frames at 10 a second, 320 x 240, uncompressed 24-bit video.
  const Bytes& avi = bytesOf("system/title.avi");
  const size_t avih = chunk(avi, "avih") + 8;
  EXPECT_EQ(u32(avi, avih + 0), 100000u);  // microseconds a frame
  EXPECT_EQ(u32(avi, avih + 16), 30u);
  EXPECT_EQ(u32(avi, avih + 32), 320u);
  EXPECT_EQ(u32(avi, avih + 36), 240u);
  EXPECT_EQ(str(avi, chunk(avi, "strh") + 8, 4), "vids");
  const size_t strf = chunk(avi, "strf") + 8;
  EXPECT_EQ(u32(avi, strf + 4), 320u);
  EXPECT_EQ(u16(avi, strf + 14), 24u);
  EXPECT_EQ(u32(avi, strf + 16), 0u);  // BI_RGB
  // The word stays while the gradient moves: frames are bottom-up B, G, R rows.
  const size_t f0 = chunk(avi, "00db") + 8;
  const size_t f1 = f0 + 320 * 240 * 3 + 8;
  ASSERT_LE(f1 + 320 * 240 * 3, avi.size());
  EXPECT_EQ(str(avi, f1 - 8, 4), "00db");
  const size_t word = (239 - 102) * 960 + 90 * 3, sky = (239 - 10) * 960 + 10 * 3;
  for (size_t f : {f0, f1}) EXPECT_EQ(Bytes(&avi[f + word], &avi[f + word + 3]), (Bytes{0xC8, 0xE6, 0xF0}));
  EXPECT_NE(Bytes(&avi[f0 + sky], &avi[f0 + sky + 3]), Bytes(&avi[f1 + sky], &avi[f1 + sky + 3]));

  // A background through the codec: 800 x 600 and close to its source.
  const Bytes& jpg = bytesOf("system/c1meu011.JPG");
  Bytes bgr(800 * 600 * 3);
  JPEG_IMAGE_PROPS p{};
  ASSERT_EQ(JpegCodecInit(&p), 0);
  p.jpg_bytes = const_cast<uint8_t*>(jpg.data());
  p.jpg_size_bytes = static_cast<int32_t>(jpg.size());
  ASSERT_EQ(JpegCodecRead(&p, JPEG_READ_PARAMS_MEM), 0);
  EXPECT_EQ(p.jpg_width, 800);
  EXPECT_EQ(p.jpg_height, 600);
  p.dib_bytes = bgr.data();
  p.dib_width = 800;
  p.dib_height = 600;
  p.dib_channels = 3;
  p.dib_color = JPEG_COLOR_BGR;
  EXPECT_EQ(JpegCodecRead(&p, JPEG_READ_IMAGE_MEM), 0);
  JpegCodecFree(&p);
  const mdaw::Picture source = mkgame::background(0x281820, 0x100810, "");
  double total = 0;
  for (size_t i = 0; i < source.pixels.size(); ++i)
    total += std::abs(bgr[i * 3] - source.pixels[i].b) + std::abs(bgr[i * 3 + 1] - source.pixels[i].g) +
             std::abs(bgr[i * 3 + 2] - source.pixels[i].r);
  EXPECT_LT(total / (source.pixels.size() * 3), 3.0);

  // Deterministic: a second run gives the same bytes.
  const std::vector<mkgame::GameFile> again = mkgame::gameFiles(mkgame::defaultStartupDir());
  ASSERT_EQ(again.size(), files().size());
  for (size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].path, files()[i].path);
    EXPECT_TRUE(again[i].bytes == files()[i].bytes) << again[i].path;
  }
}

TEST_F(SampleGame, Folder) {
  plat::IFileSystem& fs = plat::get().files();
  auto read = [&](const char* path) {
    Bytes b;
    auto f = fs.open(path, "rb");
    if (!f) return b;
    b.resize(static_cast<size_t>(f->size()));
    b.resize(f->read(b.data(), b.size()));
    return b;
  };

  // Settings: windowed, line 1 of group 100100.
  const SETTINGS_RECORD s = settings_decode(read("veldra.cfg"));
  EXPECT_EQ(s.full_screen, 0);
  EXPECT_EQ(s.last_server_id, 100101);
  // The registry stand-in: the web addresses and the locale.
  EXPECT_EQ(web_address(WEB_FORUM), "https://example.invalid/forum");
  EXPECT_EQ(plat::get().registry().readString(plat::Hive::CurrentUser, "Control Panel\\International", "locale"),
            std::optional<std::string>("00000409"));

  // The res tables through the client's loaders.
  EXPECT_EQ(res_load_all(), 0);
  EXPECT_GE(res_chat_word_count(), RES_CHAT_MIN_WORDS);
  EXPECT_GT(res_npc_count(), 0);

  // Cursors: the 13 shapes and the chat window's.
  for (int n = 0; n <= 13; ++n) {
    const std::string path = n < 13 ? "SYSTEM\\MOUSE" + std::to_string(n) + ".ani" : "system/chat/chat_curor.ani";
    std::string why;
    const auto cursor = plat::parseCursorFile(read(path.c_str()), &why);
    ASSERT_TRUE(cursor) << path << ": " << why;
    EXPECT_FALSE(cursor->frames.empty()) << path;
  }

  // The chat window's backgrounds: 24-bit pictures through the game's BMP reader.
  mkgame::writeChatBackgrounds();
  for (int n = 0; n < 5; ++n) {
    const std::string path = "system/chat/chat_back" + std::to_string(n) + ".bmp";
    const Bytes bmp = read(path.c_str());
    ASSERT_GE(bmp.size(), 54u) << path;
    EXPECT_EQ(u16(bmp, 28), 24u) << path;
    BITMAP16* b = bmp_load(path.c_str());
    ASSERT_NE(b, nullptr) << path;
    EXPECT_EQ(b->width, 64u);
    bitmap16_free(&b);
  }

  // Media files beyond the front end's: the clouds' commands 0 to 3.
  const std::string clouds = mdaw::mdapack_list("system/Cloud.ani");
  for (int n = 0; n < 4; ++n)
    EXPECT_NE(clouds.find("\"MainCommand" + std::to_string(n) + "\" steps=2"), std::string::npos) << n;

  // The item and scene tables through the client's loaders: the items the roads use.
  filesystem_load();
  item_load_item_bin("config/item_bin.cfg");
  EXPECT_EQ(scene_load_scene_bin("config/scene.bin"), 0);
  int mailable = 0;
  for (int32_t i = 0; i < item_def_count(); ++i) mailable += (item_def_flags(item_defs()[i]) & ITEM_FLAG_MAILABLE) != 0;
  EXPECT_GT(mailable, 0);
  for (uint32_t id : {2001u, 2002u, 3001u, 10000u, 82020u, 49146u, 49152u, 49176u, 34001u, 36001u})
    EXPECT_NE(item_find_def(id), nullptr) << id;
  for (int32_t place = 0; place < 7; ++place) {
    bool found = false;
    for (int32_t i = 0; i < item_def_count(); ++i) found |= item_kind_to_slot(item_def_id(item_defs()[i])) == place;
    EXPECT_TRUE(found) << "gear for place " << place;
  }
  EXPECT_EQ(scene_name_text(scene_names()[0]), "Demo Town");

  // Every sound opens under the spelling the client asks for.
  for (const char* path : {"EFC\\button01.wav", "EFC\\button02.wav", "EFC\\button03.wav", "EFC\\money.wav",
                           "EFC\\Back044.wav", "EFC\\call.wav", "EFC\\thunder.wav", "MUSIC\\MUS001.MP3",
                           "music\\menu01.MP3", "music\\menu02.MP3"})
    EXPECT_EQ(str(read(path), 8, 4), "WAVE") << path;

  // The title film through the platform's decoder.
  if (plat::videoDecodingBuilt()) {
    auto video = plat::makeVideoDecoder();
    ASSERT_TRUE(video);
    plat::VideoInfo info;
    ASSERT_EQ(video->open("system\\title.avi", info), plat::VideoOpen::Ok);
    EXPECT_TRUE(info.hasVideo);
    EXPECT_EQ(info.durationMs, 3000u);
    video->close();
  }
}

TEST_F(SampleGame, Refuses) {
  // A folder that mkgame did not make: refused, nothing written.
  veldra_test::TempGameDir other;
  other.write("game.exe", "mine");
  EXPECT_THROW(mkgame::writeGame(other.path(), files()), std::runtime_error);
  EXPECT_EQ(std::distance(fs::directory_iterator(other.path()), fs::directory_iterator()), 1);

  // An empty folder is made; a second run rewrites ours but keeps the player's settings.
  veldra_test::TempGameDir game;
  mkgame::writeGame(game.path(), files());
  EXPECT_TRUE(game.exists(mkgame::kMarker));
  game.write("veldra.cfg", "the player's");
  game.write("res/chat.res", "broken");
  game.write("error.txt", "log");
  mkgame::writeGame(game.path(), files());
  EXPECT_EQ(game.read("veldra.cfg"), "the player's");
  EXPECT_EQ(game.read("error.txt"), "log");
  const Bytes& chat = bytesOf("res/chat.res");
  EXPECT_EQ(game.read("res/chat.res"), std::string(chat.begin(), chat.end()));

  // A copy (mkgame --from) is read back byte for byte, the marker left out; written again, it keeps
  // the settings of the folder it goes into as ever. A folder without the marker is not read.
  const std::vector<mkgame::GameFile> back = mkgame::readGame(game.path());
  EXPECT_EQ(back.size(), files().size() + 1);  // error.txt, a file of the game's own
  for (const mkgame::GameFile& f : files()) {
    if (f.path == "veldra.cfg") continue;
    EXPECT_TRUE(std::any_of(back.begin(), back.end(),
                            [&](const mkgame::GameFile& b) { return b.path == f.path && b.bytes == f.bytes; }))
        << f.path;
  }
  EXPECT_FALSE(std::any_of(back.begin(), back.end(), [](const mkgame::GameFile& b) { return b.path == mkgame::kMarker; }));
  veldra_test::TempGameDir copy;
  mkgame::writeGame(copy.path(), back);
  EXPECT_EQ(copy.read("veldra.cfg"), "the player's");
  EXPECT_EQ(copy.read("res/chat.res"), std::string(chat.begin(), chat.end()));
  copy.write("veldra.cfg", "another player's");
  mkgame::writeGame(copy.path(), back);
  EXPECT_EQ(copy.read("veldra.cfg"), "another player's");
  EXPECT_THROW(mkgame::readGame(other.path()), std::runtime_error);

  // Nothing lands outside the folder.
  veldra_test::TempGameDir wall;
  fs::create_directories(wall.path() + "/in");
  EXPECT_THROW(mkgame::writeFiles(wall.path() + "/in", {{"../out.txt", {1}}}), std::runtime_error);
  EXPECT_FALSE(wall.exists("out.txt"));
}

}  // namespace sample_game_test

namespace sample_game_test {

// The battle's skill files through the client's readers: skill 44's scripts for both sides
// (three steps, events 1, 5 and 0, two objects each) and skill 28's two hit steps.
TEST_F(SampleGame, BattleSkillFiles) {
  for (const char* path : {"ani\\skl044l.ani", "ani\\skl044r.ani"}) {
    EXPECT_EQ(ani_check_control_file(path), 0) << path;
    ASSERT_EQ(ani_load_char_view(path), 0) << path;
    ASSERT_EQ(view_frames.size(), 3u) << path;
    const int32_t events[] = {1, 5, 0};
    for (size_t s = 0; s < 3; ++s) {
      EXPECT_EQ(view_frames[s].values[3], events[s]) << path;
      EXPECT_EQ(view_frames[s].tables[0].size(), 2u) << path;
    }
    char_views_release();
  }
  int32_t id = -1;
  ASSERT_EQ(mda_load_file("ani\\skl028.mda", &id), 0);
  std::vector<int32_t> shares;
  BITMAP16* target = bitmap16_create(64, 64);
  for (int step = 0; step < 7; ++step) {  // five frames and two hit steps
    mda_external_flags.attack = 0;
    mda_run_command(id, "MainCommand0", 32, 32, target, MDA_ADVANCE, 0, 0, 0);
    if (mda_external_flags.attack) shares.push_back(mda_external_flags.attack_value);
  }
  bitmap16_free(&target);
  EXPECT_EQ(shares, (std::vector<int32_t>{60, 40}));
  for (const char* path : {"ani\\skl001.mda", "ANI\\effect0.mda", "system\\catchpet.MDA"}) {
    int32_t h = -1;
    EXPECT_EQ(mda_load_file(path, &h), 0) << path;
  }
}

// The game's windows say what they are: each button's word stands in the picture the client draws,
// in the colour of the window's border; buttons that are always drawn carry their own.
TEST_F(SampleGame, SystemWindowsSayWhatTheyAre) {
  struct Case {
    const char* file;
    int32_t x, y;  // where the client draws the background
    std::vector<std::string> words;
    bool frame;  // a frame read by number (the map menu's) rather than command 0
    int32_t number;
    std::vector<int32_t> buttons;  // commands drawn over it where their boxes say, as the client does
  };
  const Case cases[] = {
      {"system\\c1meu074.mda", 242, 186, {"SYSTEM", "SWITCH LINE", "LOGIN SCREEN", "QUIT", "CLOSE"}, false, 0, {}},
      {"system\\c1meu026.mda", 215, 110, {"SETTINGS", "FULL SCREEN", "MUSIC", "VOLUME"}, false, 0, {}},
      {"system\\mapmenu.mda", 175, 100, {"MISSIONS", "REQUEST", "REWARDS"}, true, 8, {}},
      {"system\\c1meu031.mda",
       20,
       60,
       {"FRIENDS", "FIND", "ADD", "UP", "DOWN", "FRIEND", "GUEST", "BLOCK"},
       false,
       0,
       {1, 4, 7}},
      {"system\\mapmenu.mda", 420, 40, {"BAG", "GEAR", "GOLD", "BANK", "LOCK", "STALL"}, true, 60, {}},
      {"system\\mapmenu.mda", 190, 240, {"SEND", "CLOSE", "GROUP"}, true, 11, {}},
      {"system\\mapmenu.mda",
       230,
       150,
       {"MESSAGE", "FROM", "ID", "TIME", "X", "NEXT", "REPLY", "ADD FRIEND", "ADD GUEST"},
       true,
       10,
       {}},
      // The chat channel button (a frame by channel) and the channel menu's background, which
      // names its six choices.
      {"system\\mend.mda", 6, 569, {"LOCAL"}, true, 0, {}},
      {"system\\mend.mda", 6, 569, {"WHISPER"}, true, 2, {}},
      {"system\\mend.mda", 6, 569, {"CHANNEL"}, true, 8, {}},
      {"system\\c1meu018a.mda", 0, 435, {"LOCAL", "PARTY", "WHISPER", "GUILD", "TRADE", "WORLD"}, true, 3, {}},
      // The chat log window names its seven tabs, a channel each.
      {"system\\mapmenu.mda",
       175,
       120,
       {"CHAT LOG", "LOCAL", "PARTY", "WHISPER", "GUILD", "TRADE", "WORLD", "SYSTEM"},
       true,
       3,
       {}},
  };
  BITMAP16* target = bitmap16_create(800, 600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int32_t handle = -1;
    ASSERT_EQ(mda_load_file(c.file, &handle), 0);
    bitmap16_fill(target, 0);
    if (c.frame) {
      const Img256Frame* f = mda_frame_image(mda_find_by_id(handle), c.number);
      ASSERT_NE(f, nullptr);
      img256_draw(c.x, c.y, f, target);
    } else {
      mda_run_command(handle, "MainCommand0", c.x, c.y, target, MDA_FIRST_STEP, 0, 0, 0);
    }
    for (int32_t n : c.buttons) {
      MDA_BUTTON b{};
      ASSERT_EQ(mda_init_button(handle, n, &b, "", 0), 0) << n;
      mda_run_command(handle, ("MainCommand" + std::to_string(n)).c_str(), b.left, b.top, target, MDA_FIRST_STEP, 0, 0,
                      0);
    }
    const uint16_t ink = target->rows[c.y][c.x];  // the border's colour
    ASSERT_NE(ink, 0);
    // Each word anywhere right of and below the window's corner, in the border's colour.
    for (const std::string& word : c.words)
      EXPECT_TRUE(showsWord(target, word, c.x, c.y, 800, 600, {1, 2, 3}, ink)) << word;
  }
  bitmap16_free(&target);
}

// The channel choices' looks are also the help box's close button and the NPC dialogue's arrow
// (and the help text's check box): drawn as the client draws those boxes, they name no channel.
TEST_F(SampleGame, SharedButtonsNameNoChannel) {
  const char* const channels[] = {"LOCAL", "PARTY", "WHISPER", "GUILD", "TRADE", "WORLD"};
  ASSERT_EQ(screen_buffers_create(), 0);
  hit_map_create();
  ASSERT_EQ(mda_load_file("system\\c1meu018b.mda", &system_mda), 0);
  int pictures = 0;
  const auto namesNone = [&](const char* what) {
    veldra_test::dumpPpm("shared-buttons-" + std::to_string(++pictures) + ".ppm", screen_back);
    for (const char* word : channels)
      EXPECT_FALSE(showsWord(screen_back, word, 0, 0, 800, 600, {1, 2, 3})) << what << ": " << word;
  };
  // The sample script's help box (event 10), its close button plain and under the pointer (at
  // the box's top right).
  ASSERT_EQ(macro_system_load(), 1);
  macro_state_init();
  macro_state.flags[10] = 1;
  for (const int32_t x : {0, 530}) {
    frame_input.mouse_x = x;
    frame_input.mouse_y = 160;
    frame_input.event_code = 0;
    bitmap16_fill(screen_back, 0);
    macro_run_pending_file();
    ASSERT_NE(hit_map_read(260, 160), 0);  // the box is there
    namesNone(x ? "help box, pointer on close" : "help box");
  }
  // The NPC dialogue with its arrow, both steps of its blink.
  const std::string line("Welcome, traveller.", 20);
  macro_run_server_command(0x20, reinterpret_cast<const uint8_t*>(line.data()), static_cast<uint32_t>(line.size()));
  ASSERT_NE(MODAL_BOX_HANDLER, nullptr);
  for (const uint32_t t : {4000u, 4040u}) {
    frame_input.frame_time = t;
    frame_input.mouse_x = frame_input.mouse_y = 0;
    frame_input.event_code = 0;
    bitmap16_fill(screen_back, 0);
    MODAL_BOX_HANDLER();
    namesNone("NPC dialogue");
  }
  MODAL_BOX_HANDLER = nullptr;
  // The help text's check box.
  bitmap16_fill(screen_back, 0);
  mda_run_command(system_mda, "MainCommand6", 100, 100, screen_back, MDA_FIRST_STEP, 0, 0, 0);
  namesNone("check box");
  screen_buffers_free();
}

// Every cell of the emote picker shows a picture (the picker draws nothing for a code without
// one) of the size the client gives every picture, its file's first frame's (a larger one would
// spill over its neighbours), and the picture says the emote's name.
TEST_F(SampleGame, EmotePicturesSayTheirNames) {
  int32_t handle = -1;
  ASSERT_EQ(mda_load_file("system\\Phiz.MDA", &handle), 0);
  const Img256Frame* first = mda_frame_image(mda_find_by_id(handle), 0);
  ASSERT_NE(first, nullptr);
  const int32_t width = first->width(), height = first->height();
  BITMAP16* target = bitmap16_create(64, 32);
  for (int32_t i = 0; i < EMOTE_CELL_COUNT; ++i) {
    const std::string command = std::string("MainCommand") + (EMOTE_CELLS[i].code + 1);
    SCOPED_TRACE(command + " " + EMOTE_NAMES[i]);
    ASSERT_TRUE(mda_has_command(handle, command.c_str()));
    bitmap16_fill(target, 0);
    mda_run_command(handle, command.c_str(), 0, 0, target, MDA_FIRST_STEP, 0, 0, 0);
    int32_t right = 0, bottom = 0;
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 64; ++x)
        if (target->rows[y][x]) right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    EXPECT_EQ(right, width);
    EXPECT_EQ(bottom, height);
    // The first word of the name, in the ink of its first pixel: whole, or, wider than the
    // picture, broken in two with a hyphen.
    const auto shows = [&](const std::string& piece) { return showsWord(target, piece, 0, 0, 64, 32, {1}); };
    std::string word = EMOTE_NAMES[i];
    word = word.substr(0, word.find(' '));
    bool found = shows(word);
    for (size_t cut = 1; cut < word.size() && !found; ++cut)
      found = shows(word.substr(0, cut) + "-") && shows(word.substr(cut));
    EXPECT_TRUE(found) << word;
  }
  bitmap16_free(&target);
}

// The battle panel writes the HP and MP figures in white from a row above their bars (bar at
// +46, figures at +45; +63 and +62), so their top rows lie on the bars' border: every pixel of a
// figure stands out from the bar under it (a light border hid those rows).
TEST_F(SampleGame, BattleFiguresReadOverTheirBars) {
  if (!std::ifstream(plat::kDefaultFontPath)) GTEST_SKIP() << "fonts-wqy-zenhei is not installed";
  font_set_face_kind(4);
  winfont_module_init();
  int32_t handle = -1;
  ASSERT_EQ(mda_load_file("system\\fightmenu.mda", &handle), 0);
  const auto luma = [](uint16_t px) {
    int r = 0, g = 0, b = 0;
    pixel_ops.unpack(px, &r, &g, &b);
    return 2 * r + 5 * g + b;
  };
  const uint16_t panel = static_cast<uint16_t>(pixel_ops.pack_rgb(0x302418));
  const struct {
    int32_t frame, figure_x;      // the figures' x from the bar's
  } bars[] = {{1, 14}, {2, 12}};  // the HP bar, the MP bar
  for (const auto& c : bars) {
    SCOPED_TRACE(c.frame);
    const Img256Frame* bar = mda_frame_image(mda_find_by_id(handle), c.frame);
    ASSERT_NE(bar, nullptr);
    BITMAP16* under = bitmap16_create(160, 32);
    BITMAP16* drawn = bitmap16_create(160, 32);
    BITMAP16* alone = bitmap16_create(160, 32);
    for (BITMAP16* b : {under, drawn}) {
      bitmap16_fill(b, panel);
      img256_draw(10 + bar->hot_x(), 10 + bar->hot_y(), bar, b);
    }
    bitmap16_fill(alone, 0);
    for (BITMAP16* b : {drawn, alone}) {
      font_draw_text(0, 0, "~Z1~C0", 1, nullptr);
      font_draw_text(10 + c.figure_x, 9, "120/120", 1, b);
    }
    int ink = 0, faint = 0;
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 160; ++x) {
        if (!alone->rows[y][x]) continue;
        ++ink;
        faint += luma(drawn->rows[y][x]) - luma(under->rows[y][x]) < 2040 / 3;
      }
    EXPECT_GT(ink, 30);
    EXPECT_EQ(faint, 0);
    bitmap16_free(&under);
    bitmap16_free(&drawn);
    bitmap16_free(&alone);
  }
}

}  // namespace sample_game_test
