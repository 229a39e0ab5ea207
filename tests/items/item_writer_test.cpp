// itemwrite: the bytes it writes, the manifest's errors, the damage options and the command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "tools/itemwrite/itemwrite.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads four bytes little-endian, lowest first: bytes 05 00 00 00 give 5. The top byte is widened
// to uint32_t before its 24-bit shift, so a byte of 0x80 or more does not land in the sign bit of
// an int.
uint32_t u32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// The two-byte form of u32: bytes 1E 00 give 30.
uint16_t u16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

using ItemWriter = veldra_test::HeadlessTest;

// One manifest with a comment line, a blank line and a trailing comment, checked at fixed offsets
// in both the item and the scene tables.
TEST_F(ItemWriter, GoldenBytes) {
  const itemwrite::Manifest m = itemwrite::parseManifest(
      "# a comment\n"
      "item 3001 \"Iron \\xB5\\xB6\" icon=30 level=5 kind=1 race=3 req=level:5,strength:12 dur=duration:80/100 "
      "nolimit A=1:50 B=10:-30 C=1:1,2:2,3:3,4:4 desc=\"say \\\"hi\\\"\" note=\"n\" highlight=\"h\" mail\n"
      "\n"
      "scene 7 \"Demo Town\"   # trailing comment\n");
  // Comment and blank lines add nothing, so only the item line makes an entry.
  ASSERT_EQ(m.items.size(), 1u);
  const Bytes t = itemwrite::itemTable(m.items);
  // A 260-byte head, then 272 bytes for each item: one item makes 532.
  ASSERT_EQ(t.size(), 260u + 272);
  // The item count sits at offset 256, right after the head's first 256 bytes.
  EXPECT_EQ(u32(t, 256), 1u);
  // r is the first record's start; b is 20 bytes into it, and most offsets below count from b.
  const size_t r = 260, b = r + 20;
  EXPECT_EQ(u32(t, r), 3001u);
  EXPECT_EQ(u32(t, r + 4), 1u);
  EXPECT_EQ(u16(t, r + 8), 30u);
  // The \xB5\xB6 escapes become two raw bytes and a NUL follows the name, so eight bytes are
  // compared.
  EXPECT_EQ(std::string(t.begin() + b, t.begin() + b + 8), std::string("Iron \xB5\xB6\0", 8));
  // The escaped quotes in desc come out as plain quotes; the text is read up to its NUL.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t[b + 31])), "say \"hi\"");
  EXPECT_EQ(t[b + 132], 'h');
  EXPECT_EQ(t[b + 147], 'n');
  EXPECT_EQ(u16(t, b + 162), 1u);
  EXPECT_EQ(u16(t, b + 164), 5u);
  EXPECT_EQ(u16(t, b + 172), 1u);
  EXPECT_EQ(u16(t, b + 174), 3u);
  // The req list packs into one word: 5 << 12 is 0x5000 and strength 12 fills the low bits, giving
  // 0x0900500C.
  EXPECT_EQ(u32(t, b + 176), 0x09000000u | (5u << 12) | 12u);
  // dur=duration:80/100 gives 0x10000 | 100, that is 0x00010064; the 80 is not in this word.
  EXPECT_EQ(u32(t, b + 180), 0x10000u | 100u);
  EXPECT_EQ(t[r + 188], 0x20);
  EXPECT_EQ(u16(t, b + 188), 1u);
  // A=1:50 and B=10:-30 land 20 bytes apart; -30 is stored as its two's-complement word.
  EXPECT_EQ(u32(t, b + 196), 50u);
  EXPECT_EQ(u16(t, b + 208), 10u);
  EXPECT_EQ(u32(t, b + 216), static_cast<uint32_t>(-30));
  // C lists four pairs: the count 4 at b + 234 and a value of 4 further on.
  EXPECT_EQ(u16(t, b + 228 + 6), 4u);
  EXPECT_EQ(u32(t, b + 228 + 8 + 12), 4u);

  const Bytes s = itemwrite::sceneTable(m.scenes);
  // Scenes use the same 260-byte head and 36 bytes each: the id at 260, the name from 264.
  ASSERT_EQ(s.size(), 260u + 36);
  EXPECT_EQ(u32(s, 260), 7u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s[264])), "Demo Town");
}

// Each bad manifest must throw ManifestError whose line() and message both give the faulty line,
// blank lines counted.
TEST_F(ItemWriter, ManifestErrorsNameTheLine) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"item 1 \"A\"\nitem 2 \"" "0123456789012345678901234567890" "\"\n", 2},  // 31 bytes: no room for the NUL
      {"\n\nitem 1 \"A\" desc=\"x\n", 3},
      {"item 1 \"A\" icon=x\n", 1},
      {"item 1 \"A\" A=1:2,3:4,5:6,7:8\n", 1},
      {"item 1 \"A\" req=luck:3\n", 1},
      {"item 1 \"A\" req=level:5000\n", 1},
      {"item 1 \"A\" dur=duration:9/3\n", 1},
      {"item 1 \"A\" colour=red\n", 1},
      {"item 1 \"A\\q\"\n", 1},
      {"scene 1 \"" "01234567890123456789012345678901" "\"\n", 1},
      {"shop 1\n", 1},
      {"item 1\n", 1},
  };
  for (const auto& c : cases) {
    try {
      itemwrite::parseManifest(c.text);
      // ADD_FAILURE records the miss without leaving the loop, so every case is tried.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const itemwrite::ManifestError& e) {
      EXPECT_EQ(e.line(), c.line) << c.text;
      EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line)), std::string::npos) << e.what();
    }
  }
}

TEST_F(ItemWriter, DamageAndCommand) {
  const itemwrite::Manifest m = itemwrite::parseManifest("item 1 \"A\"\nitem 2 \"B\"\nscene 1 \"S\"\n");
  // The options are the count, the cut length and the head fill: two items make 804 bytes, cut
  // here to 300, with bytes 0 to 255 set to 0xFF and -5 written as the count.
  const Bytes t = itemwrite::itemTable(m.items, {-5, 300, 0xFF});
  ASSERT_EQ(t.size(), 300u);
  EXPECT_EQ(t[0], 0xFF);
  EXPECT_EQ(t[255], 0xFF);
  EXPECT_EQ(u32(t, 256), static_cast<uint32_t>(-5));
  EXPECT_EQ(itemwrite::itemTable(m.items, {{}, 5000, {}}).size(), 260u + 2 * 272);  // a longer cut keeps all

  // The command: the same bytes on two runs, the damage options, usage and manifest errors.
  dir.write("items.txt", "item 1 \"A\"\nitem 2 \"B\"\nscene 1 \"S\"\n");
  dir.mkdir("a");
  dir.mkdir("b");
  const std::string manifest = dir.hostPath("items.txt"), a = dir.hostPath("a"), b = dir.hostPath("b");
  // Puts the program name in front as argv[0]; argv points into args, which lives until the call
  // returns.
  auto run = [](std::vector<std::string> args) {
    args.insert(args.begin(), "itemwrite");
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    return itemwrite::runCommand(static_cast<int>(argv.size()), argv.data());
  };
  EXPECT_EQ(run({manifest, a}), 0);
  EXPECT_EQ(run({manifest, b}), 0);
  // Two runs on the same manifest must write identical files.
  EXPECT_EQ(dir.read("a/item_bin.cfg"), dir.read("b/item_bin.cfg"));
  EXPECT_EQ(dir.read("a/scene.bin"), dir.read("b/scene.bin"));
  const Bytes plain = itemwrite::itemTable(m.items);
  EXPECT_EQ(dir.read("a/item_bin.cfg"), std::string(plain.begin(), plain.end()));
  // The flags match the options: count 9, a cut to 400 bytes and head fill 7.
  EXPECT_EQ(run({"--count", "9", "--truncate", "400", "--header-fill", "7", manifest, b}), 0);
  const std::string damaged = dir.read("b/item_bin.cfg");
  ASSERT_EQ(damaged.size(), 400u);
  EXPECT_EQ(damaged[10], 7);
  EXPECT_EQ(damaged[256], 9);
  // A missing output directory, a count that is not a number and a manifest error each return 2.
  EXPECT_EQ(run({manifest}), 2);
  EXPECT_EQ(run({"--count", "x", manifest, a}), 2);
  dir.write("bad.txt", "item 1 \"A\"\nitem 2 \"B\" kind=\n");
  EXPECT_EQ(run({dir.hostPath("bad.txt"), a}), 2);
}

}  // namespace
