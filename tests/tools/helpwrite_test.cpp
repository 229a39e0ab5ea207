// The help topic writer: outlines read back through the client's loader, the table's bytes, the
// listing, and every damaged form borne by the loader and the help window's model.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/res/res_tables.h"
#include "plat/bytes.h"
#include "tests/support/headless_fixture.h"
#include "tools/helpwrite/helpwrite.h"
#include "ui/windows/help_topics.h"

namespace {

// Outline syntax as the parser takes it: a hash line is skipped, "=" opens a top-level topic and
// "==" a child of the last top-level one, each with a bracketed numeric id. Indented lines form
// the body. A blank line separates topics. The escaped pair becomes raw bytes, so the parse yields
// three topics with topic 2's parent 1.
const char* kOutline =
    "# a comment\n"
    "= [1] Start\n"
    "  First line\n"
    "  Second \\xB0\\xA1 line\n"
    "== [2] Walk\n"
    "  Click to walk\n"
    "\n"
    "= [3] Fight\n"
    "  Battles\n";

class Helpwrite : public veldra_test::HeadlessTest {
 protected:
  // Puts the compiled table at res/help.res inside the fixture's folder, the file res_load_help
  // reads after this call.
  void install(const std::vector<uint8_t>& bytes) {
    dir.write("res/help.res", std::string(bytes.begin(), bytes.end()));
  }
  // Adding 2>&1 captures the tool's error text along with its normal output. If popen fails the
  // result is an empty string.
  static std::string run(const std::string& args) {
    const std::string cmd = std::string(VELDRA_HELPWRITE_BIN) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
  }
};

TEST_F(Helpwrite, OutlineRoundTripThroughTheLoader) {
  const std::vector<helpw::Topic> topics = helpw::parse_outline(kOutline);
  ASSERT_EQ(topics.size(), 3u);
  EXPECT_EQ(topics[1].parent, 1);
  // Two body lines are joined with the "#E#L" marker, and the escapes have become the two raw
  // bytes.
  EXPECT_EQ(topics[0].body, "First line#E#LSecond \xB0\xA1 line");
  install(helpw::write_table(topics));
  ASSERT_TRUE(res_load_help());
  ASSERT_EQ(res_help_count(), 3);
  EXPECT_EQ(res_help_entry(1)->parent_id, 1u);
  EXPECT_STREQ(res_help_entry(1)->title, "Walk");
  EXPECT_STREQ(res_help_entry(0)->body, "First line#E#LSecond \xB0\xA1 line");
  // UTF-8 in the outline is written as code page 936.
  EXPECT_EQ(helpw::parse_outline("= [4] \xE5\x95\x8A\n")[0].title, "\xB0\xA1");
}

TEST_F(Helpwrite, BadOutlines) {
  // In order: a body before any topic, a child before any parent, no id, a non-numeric id, an
  // unknown escape, a line of no known kind, and id zero.
  for (const char* bad : {"  body first\n", "== [2] child first\n", "= Start\n", "= [x] Start\n", "= [1] A\\q\n",
                          "plain line\n", "= [0] Zero\n"}) {
    EXPECT_THROW(helpw::parse_outline(bad), std::runtime_error) << bad;
  }
}

TEST_F(Helpwrite, TableBytes) {
  // Two topics: the header's counts and types, then the records back to back, fields full width.
  const std::vector<uint8_t> b = helpw::write_table({{1, 0, "Top", "Body"}, {2, 1, "Child", ""}});
  plat::ByteReader h(b.data(), b.size());
  // Skips 256 header bytes to reach the data offset, record count and field count.
  h.skip(256);
  const uint32_t data = h.u32("data offset");
  EXPECT_EQ(h.u32("records"), 2u);
  EXPECT_EQ(h.u32("fields"), 4u);
  plat::ByteReader types(b.data() + 568, 16);
  for (uint32_t t : {3201u, 3201u, 3204u, 204804u}) EXPECT_EQ(types.u32("type"), t);
  // The file ends exactly after the records: the data offset plus 2 × 2088 bytes.
  ASSERT_EQ(b.size(), data + 2 * 2088u);
  const uint8_t* r0 = b.data() + data;
  EXPECT_EQ(std::vector<uint8_t>(r0, r0 + 11), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 'T', 'o', 'p'}));
  EXPECT_EQ(r0[11], 0);
  EXPECT_EQ(std::memcmp(r0 + 40, "Body", 4), 0);
  const uint8_t* r1 = r0 + 2088;
  EXPECT_EQ(std::vector<uint8_t>(r1, r1 + 8), (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(Helpwrite, ListCommand) {
  std::ofstream(dir.hostPath("help.outline")) << kOutline;
  // Compiling prints nothing on success. Listing then gives the count and the tree with "="/"=="
  // depth marks.
  EXPECT_EQ(run(dir.hostPath("help.outline") + " " + dir.hostPath("help.res")), "");
  const std::string listed = run("--list " + dir.hostPath("help.res"));
  EXPECT_NE(listed.find("3 topics"), std::string::npos) << listed;
  EXPECT_NE(listed.find("tree\n= [1] Start\n== [2] Walk\n= [3] Fight\n"), std::string::npos) << listed;
  EXPECT_NE(run("--list " + dir.hostPath("missing.res")).find("helpwrite:"), std::string::npos);
}

TEST_F(Helpwrite, DamagedTablesLoadAndBrowse) {
  using helpw::Damage;
  for (Damage d : {Damage::MissingParent, Damage::OwnParent, Damage::DuplicateIds, Damage::OutOfOrder,
                   Damage::Unterminated, Damage::Cut}) {
    SCOPED_TRACE(static_cast<int>(d));
    install(helpw::write_damaged(d));
    // The result is ignored. Each damage kind is only checked for whether the window survives it,
    // not for whether it loads.
    res_load_help();
    // Resets the window's model so the previous damage kind leaves nothing behind.
    help_state = HELP_STATE{};
    help_list_rebuild();
    // Clicks rows 0 to 3 in turn, 20 times, including rows past a short list's end.
    for (int32_t k = 0; k < 20; ++k) help_click_row(k % 4);
    help_list_down();
    help_list_up();
    help_search("B");
    help_search("First");
    for (const std::string& line : help_state.lines) EXPECT_LE(line.size(), HELP_LINE_MAX);
    for (int32_t i : help_state.visible) EXPECT_NE(res_help_entry(i), nullptr);
  }
  // The cut table keeps its complete records.
  install(helpw::write_damaged(Damage::Cut));
  ASSERT_TRUE(res_load_help());
  EXPECT_EQ(res_help_count(), 2);
  // Full fields: the title reads to its end, the body's last lead byte is dropped from its line.
  install(helpw::write_damaged(Damage::Unterminated));
  ASSERT_TRUE(res_load_help());
  help_state = HELP_STATE{};
  help_list_rebuild();
  ASSERT_TRUE(help_click_row(0));
  ASSERT_EQ(help_state.lines.size(), 1u);
  // The 1024-byte body with no terminator yields one line of 1023 bytes.
  EXPECT_EQ(help_state.lines[0], std::string(1023, 'B'));
}

}  // namespace
