// The server's macro commands: decoding against the table, the option list and the dialogs'
// answers on the world link.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/common/bad_words.h"
#include "base/game/system_mda.h"
#include "base/windows/game_edit.h"
#include "base/windows/interaction_target.h"
#include "base/windows/modal_box.h"
#include "base/windows/npc_dialog_frame.h"
#include "base/windows/window_slots.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/mda/mda.h"
#include "items/windows/market_windows.h"
#include "items/windows/shop_windows.h"
#include "social/macro/macro_commands.h"
#include "social/macro/macro_state.h"
#include "social/windows/macro_dialogs.h"
#include "tests/client/net_msg_fixture.h"
#include "tests/support/call_log.h"
#include "tools/mdawriter/mdapack.h"

namespace {

using MacroCommands = net_msg_test::NetMsgTest;

std::string z(const std::string& s) { return s + std::string(1, '\0'); }

void run(int32_t code, const std::string& payload) {
  macro_run_server_command(code, reinterpret_cast<const uint8_t*>(payload.data()), static_cast<uint32_t>(payload.size()));
}

const CHAT_LINE& lastLine() { return chat_log.lines[(chat_log.head + CHAT_LOG_LINES - 1) % CHAT_LOG_LINES]; }

TEST_F(MacroCommands, Decode) {
  // The code is the argument's low byte; a payload's trailing bytes are ignored.
  run(0x141, z("abc") + "tail");
  ASSERT_EQ(chat_log_count(), 1);
  EXPECT_EQ(lastLine().channel, 6);
  EXPECT_STREQ(lastLine().text, "abc");
  run(0x140, z("Welcome"));
  EXPECT_EQ(popups(), (std::vector<std::string>{"Welcome"}));

  // A 2,000-byte string keeps 1,023 bytes and the next argument is read behind its NUL.
  run(0x21, z(std::string(2000, 'a')) + z("X&Y"));
  EXPECT_EQ(std::string(macro_args.strings[0]), std::string(1023, 'a'));
  EXPECT_STREQ(macro_args.strings[1], "X&Y");
  EXPECT_EQ(macro_options.count, 2);
  EXPECT_EQ(MODAL_BOX_HANDLER, macro_option_box);
  MODAL_BOX_HANDLER = nullptr;

  // Only the six dialogue rows reset and fill the slots.
  std::strcpy(macro_args.strings[2], "kept");
  macro_args.ints[0] = 5;
  run(0x41, z("line"));
  EXPECT_STREQ(macro_args.strings[2], "kept");
  EXPECT_EQ(macro_args.ints[0], 5);
  run(0x27, z("hi"));
  EXPECT_STREQ(macro_args.strings[0], "hi");
  EXPECT_STREQ(macro_args.strings[2], "");
  EXPECT_EQ(macro_args.ints[0], -1);
  MODAL_BOX_HANDLER = nullptr;

  // The shop's word is an unsigned 16-bit value, low byte first.
  run(0x22, std::string("\x34\x92", 2));
  EXPECT_EQ(macro_args.ints[0], 0x9234);
  MODAL_BOX_HANDLER = nullptr;
}

TEST_F(MacroCommands, ItemCommandsOpenTheirWindows) {
  // The shops take the modal slot, the bag opens only when closed.
  run(0x22, std::string("\x01\x00", 2));
  EXPECT_EQ(MODAL_BOX_HANDLER, shop_buy_window_run);
  MODAL_BOX_HANDLER = nullptr;
  run(0x23, "");
  EXPECT_EQ(MODAL_BOX_HANDLER, shop_sell_window_run);
  MODAL_BOX_HANDLER = nullptr;
  ASSERT_LT(window_slots[WindowKind::Bag], 0);
  run(0x55, "");
  const int32_t bag = window_slots[WindowKind::Bag];
  EXPECT_GE(bag, 0);
  run(0x55, "");
  EXPECT_EQ(window_slots[WindowKind::Bag], bag);
  // The ingot market's three windows take the modal slot.
  run(0x5b, "");
  EXPECT_EQ(MODAL_BOX_HANDLER, market_sell_window_run);
  run(0x5c, "");
  EXPECT_EQ(MODAL_BOX_HANDLER, market_buy_window_run);
  run(0x5d, "");
  EXPECT_EQ(MODAL_BOX_HANDLER, market_window_run);
  MODAL_BOX_HANDLER = nullptr;
}

// 0x30 and 0x31 show the second amount box at its place for eight digits, under the first or the
// second stored limit; with no limit stored the eight digits alone bound what is typed.
TEST_F(MacroCommands, AmountBoxCommands) {
  struct Case {
    const char* why;
    int32_t code;
    uint32_t limits[2];
    const char* typed;
    const char* kept;
  } cases[] = {
      {"0x30 without a limit", 0x30, {0, 0}, "1234567890", "12345678"},
      {"0x31 without a limit", 0x31, {0, 0}, "99999999", "99999999"},
      {"0x30 under the first limit", 0x30, {500, 70}, "5010", "500"},
      {"0x31 under the second limit", 0x31, {500, 70}, "71", "7"},
      {"0x131 runs as 0x31", 0x131, {500, 70}, "700", "70"},
  };
  CAmountEdit& box = amount_edits[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    game_edit_reset();
    box.set_shown(false);
    amount_box_limits[0] = c.limits[0];
    amount_box_limits[1] = c.limits[1];
    run(c.code, "");
    EXPECT_TRUE(box.is_shown());
    EXPECT_EQ(box.base_rect.left, 68);
    EXPECT_EQ(box.base_rect.top, 115);
    EXPECT_EQ(box.base_rect.right, 170);
    EXPECT_EQ(box.base_rect.bottom, 131);
    EXPECT_EQ(box.max_length, 8);
    for (const char* p = c.typed; *p; ++p) box.on_char(static_cast<uint8_t>(*p), 0, 0);
    char text[32];
    EXPECT_STREQ(box.get_text(text, sizeof text), c.kept);
    EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  }
  game_edit_reset();
}

TEST_F(MacroCommands, ErrorsOpenNothing) {
  struct Case {
    int32_t code;
    std::string payload;
    const char* text;
  } cases[] = {
      {0x99, "", "Error Macro code 153"},
      {0x20, "no terminator", "Decode Macro Error!(Length)"},
      {0x22, std::string("\x01", 1), "Decode Macro Error!(Length)"},
      {0x21, z("question") + "opt", "Decode Macro Error!(Length)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    call_log_clear();
    amount_edits[0].set_shown(false);
    scheduleMessage(elapsedMs() + 50, plat::WM_KEYDOWN, 0x0D, 0x001C0001);  // dismisses the box
    run(c.code, c.payload);
    EXPECT_EQ(logLines(c.text).size(), 1u);
    EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
    EXPECT_FALSE(amount_edits[0].is_shown());  // the shop's amount box stays closed
    std::remove((dir.path() + "/error.txt").c_str());
  }
}

TEST_F(MacroCommands, IgnoredWhileAnItemWindowIsOpen) {
  for (WindowKind kind : {WindowKind::Bank, WindowKind::SecondStorage, WindowKind::OwnStall}) {
    window_slots[kind] = 12;
    run(0x41, z("nothing"));
    window_slots[kind] = -1;
  }
  EXPECT_EQ(chat_log_count(), 0);
  run(0x41, z("now"));
  EXPECT_EQ(chat_log_count(), 1);
}

TEST_F(MacroCommands, WindowsOpenOnlyWhenClosed) {
  call_log_clear();
  for (int i = 0; i < 2; ++i) {
    run(0x54, "");
    run(0x57, "");
    run(0x58, "");  // no area map in the current map: nothing
  }
  EXPECT_GE(window_slots[WindowKind::Missions], 0);  // opened once: a second command finds it open
  EXPECT_GE(window_slots[WindowKind::Attributes], 0);  // opened once: a second toggle closes it
  EXPECT_EQ(window_slots[WindowKind::AreaMap], -1);
  // 0x53 asks for the member details before its dialog opens.
  run(0x53, "");
  EXPECT_EQ(world->sends.back().id, 0x100023u);
  EXPECT_NE(MODAL_BOX_HANDLER, nullptr);
}

TEST_F(MacroCommands, Options) {
  struct Case {
    std::string text;
    std::vector<std::string> options;
  } cases[] = {
      {"A&B&", {"A", "B"}},
      {"A&&B", {"A", "", "B"}},
      {"&", {""}},
      {"", {}},
      {"1&2&3&4&5&6&7&8&9&10&11&12&13&14&15", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}},
      // A double-byte character across byte 79 stays whole or goes.
      {std::string(77, 'a') + "\xD6\xD0" + std::string(20, 'b'), {std::string(77, 'a') + "\xD6\xD0"}},
      {std::string(78, 'a') + "\xD6\xD0" + std::string(20, 'b'), {std::string(78, 'a')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    macro_options_split(c.text.c_str());
    std::vector<std::string> got;
    for (int32_t i = 0; i < macro_options.count; ++i) got.emplace_back(macro_options.options[i].text);
    EXPECT_EQ(got, c.options);
  }
  // Options reaching 20 pixels above the frame's bottom go to a second column.
  macro_options_split("a&b&c&d&e&f&g&h");
  MacroOptionSize sizes[8];
  for (auto& s : sizes) s = {30, 20};
  macro_options_layout(100, 400, 560, sizes, 8);
  const int32_t want[8][2] = {{268, 400}, {268, 420}, {268, 440}, {268, 460}, {268, 480}, {268, 500}, {461, 400}, {461, 420}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(macro_options.options[i].rect[0], want[i][0]) << i;
    EXPECT_EQ(macro_options.options[i].rect[1], want[i][1]) << i;
    EXPECT_EQ(macro_options.options[i].rect[2], want[i][0] + 30) << i;
  }
}

class MacroDialogs : public net_msg_test::NetMsgTest {
 protected:
  void click(int32_t x, int32_t y, uint8_t event = 245) {
    frame_input.mouse_x = x;
    frame_input.mouse_y = y;
    frame_input.event_code = event;
    ASSERT_NE(MODAL_BOX_HANDLER, nullptr);
    MODAL_BOX_HANDLER();
  }
  std::vector<veldra_test::FakeMessage> sendsOf(uint32_t id) const {
    std::vector<veldra_test::FakeMessage> out;
    for (const auto& s : world->sends)
      if (s.id == id) out.push_back(s);
    return out;
  }
  static std::string payloadText(const veldra_test::FakeMessage& m) { return std::string(m.payload.begin(), m.payload.end()); }
  // The player in the scene, taken into a party or not.
  void placePlayer(uint32_t flags) {
    const int32_t i = scene_alloc_char();
    ASSERT_GE(i, 0);
    scene_chars[i].id = 77;
    scene_chars[i].flags = flags;
    scene_player_id = 77;
    scene_player_index = i;
  }
  int32_t ox() const { return npc_dialog_frame.x; }
  int32_t oy() const { return npc_dialog_frame.y; }
};

TEST_F(MacroDialogs, AnswersOnTheWorldLink) {
  // The dialogue box: a click inside the frame answers -1; outside it waits.
  run(0x20, z("Welcome, traveller."));
  click(ox() - 5, oy() - 5);
  EXPECT_NE(MODAL_BOX_HANDLER, nullptr);
  click(ox() + 10, oy() + 10);
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  ASSERT_EQ(sendsOf(0x40003).size(), 1u);
  EXPECT_EQ(sendsOf(0x40003)[0].arg, -1);
  EXPECT_TRUE(sendsOf(0x40003)[0].payload.empty());

  // The option box: a click on an option answers its index.
  run(0x21, z("Where to?") + z("Shop&Bank&Leave"));
  ASSERT_EQ(macro_options.count, 3);
  const int32_t* r = macro_options.options[1].rect;
  click(r[0] + 1, r[1] + 1);
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  ASSERT_EQ(sendsOf(0x40003).size(), 2u);
  EXPECT_EQ(sendsOf(0x40003)[1].arg, 1);
  // Every frame eats the key and event bytes.
  EXPECT_EQ(frame_input.event_code, 0);
}

// The continue arrow holds its step in even 40 ms periods (flags 0x10) and steps on after each
// frame of an odd one (0x12): a two-step arrow shows where each 40 ms boundary falls.
TEST_F(MacroDialogs, ContinueArrowBlinksEvery40ms) {
  const std::string manifest =
      "image a fill=8x8:#FF0000 alpha=255 box=0,0 hot=0,0\n"
      "image b fill=8x8:#0000FF alpha=255 box=0,0 hot=0,0\n"
      "command MainCommand7\nstep a\nstep b\n";
  const std::vector<uint8_t> b = mdaw::mda_build(mdaw::parse_manifest(manifest, "."));
  dir.write("system/arrow.mda", std::string(b.begin(), b.end()));
  ASSERT_EQ(mda_load_file("system\\arrow.mda", &system_mda), 0);
  ASSERT_NE(screen_back, nullptr);
  run(0x20, z("Welcome, traveller."));
  std::vector<uint16_t> seen;
  for (uint32_t t : {4000u, 4039u, 4040u, 4079u, 4080u, 4120u, 4160u}) {
    frame_input.frame_time = t;
    frame_input.event_code = 0;
    ASSERT_NE(MODAL_BOX_HANDLER, nullptr);
    MODAL_BOX_HANDLER();
    seen.push_back(screen_back->rows[oy() + 146][ox() + 549]);
  }
  const uint16_t a = seen[0], c = seen[3];
  EXPECT_NE(a, c);
  EXPECT_EQ(seen, (std::vector<uint16_t>{a, a, a, c, a, a, c}));
}

TEST_F(MacroDialogs, TextInput) {
  static const char kWords[][BAD_WORD_SIZE] = {"darn"};
  filter_bad_words_set_provider([] { return BAD_WORD_LIST{kWords, 1}; });
  run(0x50, z("Your name?"));
  command_edit.insert_text("Hero darn");
  click(ox() + 251, oy() + 83);
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  ASSERT_EQ(sendsOf(0x40006).size(), 1u);
  EXPECT_EQ(payloadText(sendsOf(0x40006)[0]), z("Hero ****"));
  filter_bad_words_set_provider(nullptr);

  // Cancel answers without a payload; so does the player being taken into a party.
  run(0x50, z("Again?"));
  click(ox() + 399, oy() + 103);
  ASSERT_EQ(sendsOf(0x40006).size(), 2u);
  EXPECT_TRUE(sendsOf(0x40006)[1].payload.empty());
  run(0x50, z("Again?"));
  placePlayer(SCENE_FLAG_PARTY_MEMBER);
  click(ox() + 251, oy() + 83);
  ASSERT_EQ(sendsOf(0x40006).size(), 3u);
  EXPECT_TRUE(sendsOf(0x40006)[2].payload.empty());
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
}

TEST_F(MacroDialogs, CommandInput) {
  // Confirm needs a typed line and hands it to the box's own Enter, which says it.
  run(0x52, z("Command?"));
  click(ox() + 260, oy() + 90);
  EXPECT_NE(MODAL_BOX_HANDLER, nullptr);
  for (char c : std::string("go")) password_edit.insert_char(static_cast<uint8_t>(c));
  click(ox() + 260, oy() + 90);
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  ASSERT_EQ(sendsOf(0x40006).size(), 1u);
  EXPECT_EQ(payloadText(sendsOf(0x40006)[0]).substr(0, 2), "go");

  run(0x52, z("Command?"));
  click(ox() + 337, oy() + 83);
  ASSERT_EQ(sendsOf(0x40006).size(), 2u);
  EXPECT_TRUE(sendsOf(0x40006)[1].payload.empty());
}

TEST_F(MacroDialogs, PartyBitCancelsTheNpcDialogs) {
  placePlayer(0);
  run(0x21, z("Where to?") + z("A&B"));
  click(0, 0, 0);
  EXPECT_NE(MODAL_BOX_HANDLER, nullptr);
  scene_chars[scene_player_index].flags |= SCENE_FLAG_PARTY_MEMBER;
  click(0, 0, 0);
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  ASSERT_EQ(sendsOf(0x40003).size(), 1u);
  EXPECT_EQ(sendsOf(0x40003)[0].arg, -1);
}

}  // namespace
