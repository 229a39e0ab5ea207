// The map writer: the bytes of a small map field by field, its art and manifest readers, the
// lister over the sample maps, and mkgame writing the same maps every time.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "plat/bytes.h"
#include "tests/support/temp_game_dir.h"
#include "tools/mapwrite/mapwrite.h"
#include "tools/mkgame/mkgame.h"

namespace {

// Little-endian helpers over a file image, independent of the writer.
uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
  // Assembles four bytes low byte first; the top byte is widened to uint32_t before the 24-bit
  // shift so that a byte of 0x80 or more does not overflow the int that the other bytes promote
  // to.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t u16_at(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
// Reads a fixed-size text field of n bytes and keeps it only up to the first NUL; a field with no
// NUL comes back whole. The caller must keep at + n within the image.
std::string text_at(const std::vector<uint8_t>& b, size_t at, size_t n) {
  std::string s(reinterpret_cast<const char*>(&b[at]), n);
  return s.substr(0, s.find('\0'));
}

TEST(Mapwrite, GoldenBytes) {
  // 32 x 16 pixels in cells of 16 x 8: 2 x 2 cells; no background; one image, object and region.
  mapw::MapFile m;
  m.title = "Tiny";
  m.width = 32;
  m.height = 16;
  m.kept = 0x11223344;
  m.background = false;
  // Four cells fill the 2 x 2 grid, row after row.
  m.cells = {0x8000, 0x0001, 0x2000, 0x4003};
  mapw::Image im;
  im.left = 5;
  im.top = 6;
  im.width = 8;
  im.height = 2;
  // A negative anchor is checked below as the 16-bit pattern 0xFFFF.
  im.anchor_x = -1;
  im.anchor_y = 2;
  im.flags = 0x40;
  im.data = {0xAA, 0xBB};
  m.images = {im};
  m.objects = {{"bell.wav", 7, 9, 0, 3}};
  mapw::Region g;
  g.name = "Inn";
  g.number = 4;
  g.values[2] = 77;
  g.text = "rest";
  g.value_224 = -5;
  m.regions = {g};
  const std::vector<uint8_t> b = mapw::map_build(m);

  // Offsets follow from the field sizes. The head block is 76 bytes (20-byte tag, 20-byte title,
  // nine u32), so MAP_IMG starts at 256 + 76 = 332. That block is 28 bytes (tag, count, table
  // offset), the table has 4 bytes per image, the image head is 52 bytes and the data is 2 bytes.
  const size_t head = 256, img = 332, table = img + 28, image_head = table + 4, data = image_head + 52;
  // EVENT is 28 bytes (tag, count, offset), the cells are 4 x 2 bytes, CONTROL is 20 + 4 x 4 = 36
  // bytes, and each object is 80 bytes of name plus four u32.
  const size_t event = data + 2, cells = event + 28, control = cells + 8, object = control + 36, region = object + 96;
  // One 228-byte region ends the file, so nothing may follow it.
  ASSERT_EQ(b.size(), region + 228);
  // The file begins with 256 zero bytes before the head tag.
  for (size_t i = 0; i < 256; ++i) ASSERT_EQ(b[i], 0) << i;
  EXPECT_EQ(text_at(b, head, 20), "MAP_HEAD");
  EXPECT_EQ(text_at(b, head + 20, 20), "Tiny");
  // Cell width and height come first, then the map's pixel size, the kept value, the offsets of
  // the three blocks, and a last fixed value.
  EXPECT_EQ((std::vector<uint32_t>{u32_at(b, head + 40), u32_at(b, head + 44), u32_at(b, head + 48),
                                   u32_at(b, head + 52), u32_at(b, head + 56), u32_at(b, head + 60),
                                   u32_at(b, head + 64), u32_at(b, head + 68), u32_at(b, head + 72)}),
            (std::vector<uint32_t>{16, 8, 32, 16, 0x11223344, img, event, control, 10101}));
  EXPECT_EQ(text_at(b, img, 20), "MAP_IMG");
  EXPECT_EQ(u32_at(b, img + 20), 1u);
  EXPECT_EQ(u32_at(b, img + 24), table);
  EXPECT_EQ(u32_at(b, table), image_head);
  // The data offset and length come before the size, and the left and top come after it.
  EXPECT_EQ((std::vector<uint32_t>{u32_at(b, image_head + 20), u32_at(b, image_head + 24), u32_at(b, image_head + 28),
                                   u32_at(b, image_head + 32), u32_at(b, image_head + 36), u32_at(b, image_head + 40)}),
            (std::vector<uint32_t>{static_cast<uint32_t>(data), 2, 8, 2, 5, 6}));
  EXPECT_EQ(u16_at(b, image_head + 44), 0xFFFF);
  EXPECT_EQ(u16_at(b, image_head + 46), 2);
  EXPECT_EQ(b[image_head + 48], 0x40);
  EXPECT_EQ(b[data], 0xAA);
  EXPECT_EQ(b[data + 1], 0xBB);
  EXPECT_EQ(text_at(b, event, 20), "EVENT");
  // The event count is the number of cells, here 2 x 2 = 4.
  EXPECT_EQ(u32_at(b, event + 20), 4u);
  EXPECT_EQ(u32_at(b, event + 24), cells);
  EXPECT_EQ((std::vector<uint16_t>{u16_at(b, cells), u16_at(b, cells + 2), u16_at(b, cells + 4), u16_at(b, cells + 6)}),
            m.cells);
  EXPECT_EQ(text_at(b, control, 20), "CONTROL");
  // The object and region counts come before the offsets of their first records.
  EXPECT_EQ((std::vector<uint32_t>{u32_at(b, control + 20), u32_at(b, control + 24), u32_at(b, control + 28),
                                   u32_at(b, control + 32)}),
            (std::vector<uint32_t>{1, 1, static_cast<uint32_t>(object), static_cast<uint32_t>(region)}));
  EXPECT_EQ(text_at(b, object, 80), "bell.wav");
  EXPECT_EQ((std::vector<uint32_t>{u32_at(b, object + 80), u32_at(b, object + 84), u32_at(b, object + 88),
                                   u32_at(b, object + 92)}),
            (std::vector<uint32_t>{7, 9, 0, 3}));
  EXPECT_EQ(text_at(b, region, 80), "Inn");
  EXPECT_EQ(u32_at(b, region + 80), 4u);
  // values[2] lands at +92, four bytes per value after the number at +80, so values[0] is at +84.
  EXPECT_EQ(u32_at(b, region + 92), 77u);
  EXPECT_EQ(text_at(b, region + 100, 120), "rest");
  // The negative value is stored as its 32-bit two's-complement pattern.
  EXPECT_EQ(u32_at(b, region + 224), static_cast<uint32_t>(-5));
}

TEST(Mapwrite, BackgroundPages) {
  // Pages across 3 on the table's stride of 20: page (c, r) at entry r x 20 + c, streams row after row.
  mapw::MapFile m;
  m.width = 2400;
  m.height = 1200;
  m.images.clear();
  // Six pages in 3 columns and 2 rows: page i is at column i % 3, row i / 3, with 10 + i bytes
  // each filled with i.
  for (int i = 0; i < 6; ++i) m.pages.push_back({i % 3, i / 3, std::vector<uint8_t>(static_cast<size_t>(10 + i), static_cast<uint8_t>(i))});
  mapw::Layout at;
  // The Layout records where the writer put each image's head and data, so the test needs no
  // offsets of its own.
  const std::vector<uint8_t> b = mapw::map_build(m, &at);
  const size_t d = at.image_data[0];
  EXPECT_EQ(u32_at(b, d), 3u);
  // The size table starts 8 bytes into the data. For example, page 4 is (1, 1), so its entry is 1
  // x 20 + 1 = 21, at d + 8 + 84, and holds 14.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(u32_at(b, d + 8 + 4 * ((i / 3) * 20 + i % 3)), static_cast<uint32_t>(10 + i));
  EXPECT_EQ(u32_at(b, d + 8 + 4 * 3), 0u) << "no fourth page in row 0";
  // The page streams start 1612 bytes into the data, past the size table, in page order.
  size_t stream = d + 1612;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(b[stream], i) << "page " << i;
    stream += static_cast<size_t>(10 + i);
  }
  // The image's data length covers the table and all six streams: 1612 + 75.
  EXPECT_EQ(u32_at(b, at.image_heads[0] + 24), 1612u + 10 + 11 + 12 + 13 + 14 + 15);
}

TEST(Mapwrite, CellsFromArt) {
  // Two rows of three give six cells row-major. '#' sets 0x8000, '.' clears, 'w' gives 0x2000, 's'
  // gives 0x1000, and a digit d gives 0x4000 | d.
  EXPECT_EQ(mapw::cells_from_art("#.w\ns09\n"),
            (std::vector<uint16_t>{0x8000, 0, 0x2000, 0x1000, 0x4000, 0x4009}));
  // Rows of unequal length are refused, as is any unknown character.
  EXPECT_THROW(mapw::cells_from_art("#.\n#\n"), std::invalid_argument);
  EXPECT_THROW(mapw::cells_from_art("#x\n"), std::invalid_argument);
}

TEST(Mapwrite, Manifest) {
  veldra_test::TempGameDir dir;
  dir.write("town.txt",
            "title Small town\n"
            "cells 100 100\n"
            "size 800 600\n"
            "page 0 0 fill=#FF0000\n"
            "image 10 20 16 4 anchor=8,3 flags=40\n"
            "image 30 40 16 3 anchor=8,3 flags=C0 mask=tree.txt\n"
            "grid cells.txt\n"
            "rect 1 1 2 1 0x2000\n"
            "object fountain.wav 100 200 0 0\n"
            "region Market 1\n");
  // Mask art is read one bit per pixel, high bit first, with '#' set. Row 0 gives 0x80 and then
  // 0xFE, since the 16th pixel lies past the 15-character row and stays clear.
  dir.write("tree.txt", "#.......#######\n........#\n");
  dir.write("cells.txt", "########\n#......#\n#......#\n#......#\n#......#\n########\n");
  const mapw::MapFile m = mapw::map_from_manifest(dir.hostPath("town.txt"));
  EXPECT_EQ(m.title, "Small town");
  // Cells of 100 x 100 on an 800 x 600 map make 8 x 6 = 48 cells, which matches the 8 x 6 grid
  // art.
  EXPECT_EQ(m.cells.size(), 48u);
  // The rect is x, y, width, height: row 1, columns 1 and 2 become indexes 9 and 10, while 11
  // stays open from the grid.
  EXPECT_EQ(m.cells[9], 0x2000);
  EXPECT_EQ(m.cells[10], 0x2000);
  EXPECT_EQ(m.cells[11], 0);
  ASSERT_EQ(m.images.size(), 2u);
  EXPECT_EQ(m.images[0].data, std::vector<uint8_t>(8, 0xFF)) << "a full mask";
  EXPECT_EQ(m.images[0].flags, 0x40);
  EXPECT_EQ(m.images[1].data, (std::vector<uint8_t>{0x80, 0xFE, 0x00, 0x80, 0x00, 0x00}))
      << "the drawn mask; rows beyond the art clear";
  EXPECT_EQ(m.images[1].flags, 0xC0);
  ASSERT_EQ(m.pages.size(), 1u);
  EXPECT_FALSE(m.pages[0].jpeg.empty());
  // The manifest's map is built and then listed, so the check covers the writer and lister
  // together.
  const std::string listed = mapw::map_list(mapw::map_build(m));
  EXPECT_NE(listed.find("object 0: \"fountain.wav\" at 100,200 kind 0 value 0"), std::string::npos) << listed;

  dir.write("badmask.txt", "image 0 0 8 1 anchor=0,0 flags=40 mask=m.txt\n");
  dir.write("m.txt", "#x\n");
  // The art's invalid_argument reaches the caller as a runtime_error from the manifest reader.
  EXPECT_THROW(mapw::map_from_manifest(dir.hostPath("badmask.txt")), std::runtime_error);

  dir.write("bad.txt", "size 800\n");
  try {
    mapw::map_from_manifest(dir.hostPath("bad.txt"));
    ADD_FAILURE() << "a short line is refused";
  } catch (const std::runtime_error& e) {
    // The message names the manifest and its line as "file:line".
    EXPECT_NE(std::string(e.what()).find("bad.txt:1"), std::string::npos) << e.what();
  }
}

// The pointer points into `files`, so it holds only while that vector lives.
const mkgame::GameFile* find(const std::vector<mkgame::GameFile>& files, const std::string& path) {
  for (const mkgame::GameFile& f : files)
    if (f.path == path) return &f;
  return nullptr;
}

TEST(Mapwrite, SampleMaps) {
  // Two separate runs are compared byte for byte, so any run-to-run difference in the output
  // shows.
  const std::vector<mkgame::GameFile> first = mkgame::gameMapFiles();
  const std::vector<mkgame::GameFile> second = mkgame::gameMapFiles();
  for (const char* path : {"map/MAP001.MAP", "map/MAP002.MAP", "system/smallmap.mda", "mda/flag.mda",
                           "efc/fountain.wav", "music/MUS002.MP3"}) {
    SCOPED_TRACE(path);
    ASSERT_NE(find(first, path), nullptr);
    EXPECT_EQ(find(first, path)->bytes, find(second, path)->bytes) << "mkgame writes the same bytes each run";
  }
  const std::string town = mapw::map_list(find(first, "map/MAP001.MAP")->bytes);
  // Grid art rows are listed with a two-space indent, which is why they can be matched as plain
  // text.
  for (const char* line : {"title \"Demo Town\"", "size 1600 x 1200, cells 100 x 150 (16 x 8)", "MAP_IMG: 3 images",
                           "pages across 2", "flags 0x40", "flags 0xC0", "  #######.########", "  #..ss...#222#..#",
                           "object 0: \"fountain.wav\" at 500,400 kind 0", "object 1: \"flag.mda\" at 900,350 kind 1",
                           "region 0: \"Market\" number 1", "region 1: \"Shrine\" number 2"}) {
    EXPECT_NE(town.find(line), std::string::npos) << line << "\n" << town;
  }
  const std::string second_map = mapw::map_list(find(first, "map/MAP002.MAP")->bytes);
  EXPECT_NE(second_map.find("size 800 x 600"), std::string::npos) << second_map;
  EXPECT_NE(second_map.find("pages across 3"), std::string::npos) << second_map;
  // A page with no bytes is still listed, with its position and a size of 0.
  EXPECT_NE(second_map.find("page 2,0: 0 bytes"), std::string::npos) << second_map;

  // The lister refuses what the loader would not read.
  std::vector<uint8_t> cut = find(first, "map/MAP002.MAP")->bytes;
  // 300 bytes hold the zero prefix and only part of the head, so the lister must refuse the file
  // rather than read past it.
  cut.resize(300);
  EXPECT_THROW(mapw::map_list(cut), std::runtime_error);
}

}  // namespace
