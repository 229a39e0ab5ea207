// The chat line: typed lines with the player's level, gold, timing and target into sends, ring
// lines, the channel after and the input history; the emote expansion; the debug commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "base/chat/chat_emote.h"
#include "base/chat/chat_input_box.h"
#include "base/chat/chat_msg_send.h"
#include "base/common/bad_words.h"
#include "base/common/chat_history.h"
#include "base/state/chat_input_state.h"
#include "base/state/debug_flags.h"
#include "base/windows/debug_hooks.h"
#include "social/chat_input/chat_commands.h"
#include "social/chat_input/chat_input_line.h"
#include "tests/social/chat_fixture.h"

namespace chat_test {
namespace {

// Frame time of every case; each last-sent time counts back from it, so kNow - 1500 means the line
// before went out 1500 ms earlier.
constexpr uint32_t kNow = 100000;

// Resets the chat log after the scene fixture's setup, so ringTexts() sees only lines that a
// test's typing produced.
class ChatInput : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    chat_log_reset();
  }
  // The expected expansion of the /weak row with the speaker's name between #Y and #N. The Emote
  // test expects it for "/weak", "/0", "/14" and, with a target chosen, "/weak 2".
  static std::string weakText(const std::string& name) {
    return "#Y" + name + "#N Please try harder, why are you so weak ? You need to be stronger than this! #80";
  }
  // Replaces the input box's text and hands the box to chat_input_on_line as a finished line.
  // Lines checks afterwards that every line, sent or refused, leaves the box empty.
  static void type(const std::string& text) {
    chat_input_box.clear_text();
    chat_input_box.insert_text(text.c_str());
    chat_input_on_line(&chat_input_box);
  }
  // Browses one step with 'H' into a zeroed buffer, so an empty history reads as "". It then
  // returns the browse to the newest entry, so each call starts from the same place.
  static std::string newestHistory() {
    char out[CHAT_HISTORY_LINE_SIZE] = {};
    chat_line_history_browse(out, 'H');
    chat_line_history_browse_to_newest();
    return out;
  }
  // The chat log's line texts in order: the flood, level, no-target and GM notices, and the "?"
  // lists, as the cases expect them.
  std::vector<std::string> ringTexts() const {
    std::vector<std::string> out;
    for (const CHAT_LINE& l : chatLog()) out.emplace_back(l.text);
    return out;
  }
};

// Each case sets channel, last-sent time, target, attachment, level and gold, types one line, then
// checks the sends, the log lines, the channel after, the newest history entry and the popups.
TEST_F(ChatInput, Lines) {
  struct Sent {
    uint32_t id;
    std::string text;  // form C: the whole payload's text; forms A and B: the text after the head
  };
  struct Case {
    const char* name;
    std::string typed;
    int32_t channel;
    uint32_t level, gold;
    uint32_t last_sent;  // frame time of the last line
    int32_t target;
    uint32_t attachment;
    std::vector<Sent> sent;
    std::vector<std::string> ring;
    int32_t channel_after;
    std::string history;
    std::vector<std::string> popups;
  };
  // Five #E: the send keeps the first three and turns the last two into two blanks each, giving
  // "a#Eb#Ec#Ed  e  f".
  const std::string five = "a#Eb#Ec#Ed#Ee#Ef";
  // Thresholds the cases pin: trade is refused at level 20; world is refused at level 5 or at 499
  // gold, but passes at level 10 with 600 gold. A local line is flooded 1500 and 2000 ms after the
  // last but sent at 3000, while world is still flooded at 3000.
  const std::vector<Case> cases = {
      {"world prefix", ":W hello", 0, 10, 600, 0, -1, 0, {{0x40083, " hello"}}, {}, 0, " hello", {}},
      {"trade level", ":E hi", 0, 20, 600, 0, -1, 0, {}, {}, 4, "", {CHAT_TRADE_LEVEL_TEXT}},
      {"world level", "hi", 5, 5, 600, 0, -1, 0, {}, {}, 5, "", {CHAT_WORLD_LEVEL_TEXT}},
      {"world gold", "hi", 5, 10, 499, 0, -1, 0, {}, {}, 5, "", {CHAT_WORLD_LEVEL_TEXT}},
      {"local 1500 after", "hi", 0, 1, 0, kNow - 1500, -1, 0, {}, {CHAT_FLOOD_TEXT}, 0, "hi", {}},
      {"local 2000 after", "hi", 0, 1, 0, kNow - 2000, -1, 0, {}, {CHAT_FLOOD_TEXT}, 0, "hi", {}},
      {"local 3000 after", "hi", 0, 1, 0, kNow - 3000, -1, 0, {{0x40075, "hi"}}, {}, 0, "hi", {}},
      {"world 3000 after", "hi", 5, 10, 600, kNow - 3000, -1, 0, {}, {CHAT_FLOOD_TEXT}, 5, "hi", {}},
      {"five #E", five, 0, 1, 0, 0, -1, 0, {{0x40075, "a#Eb#Ec#Ed  e  f"}}, {}, 0, "a#Eb#Ec#Ed  e  f", {}},
      {"three emotions", "#1#2#3", 0, 1, 0, 0, -1, 0, {{0x40075, "#1#2#3"}}, {}, 0, "#1#2#3", {}},
      {"four emotions", "#1#2#3#4", 0, 1, 0, 0, -1, 0, {}, {CHAT_EMOTIONS_TEXT}, 0, "", {}},
      {"whisper, no target", "psst", 2, 1, 0, 0, -1, 0, {}, {CHAT_NO_TARGET_TEXT}, 2, "psst", {}},
      {"whisper", "psst", 2, 1, 0, 0, 1002, 0, {{0x40085, "psst"}}, {}, 2, "psst", {}},
      {"/weak", "/weak", 0, 1, 0, 0, -1, 0, {{0x40075, weakText("Hero")}}, {}, 0, weakText("Hero"), {}},
      {"/0", "/0", 0, 1, 0, 0, -1, 0, {{0x40075, weakText("Hero")}}, {}, 0, weakText("Hero"), {}},
      {"/WEAK 2 without target", "/WEAK 2", 0, 1, 0, 0, -1, 0, {{0x40075, "/WEAK 2"}}, {}, 0, "/WEAK 2", {}},
      {"/nosuch", "/nosuch", 0, 1, 0, 0, -1, 0, {{0x40075, "/nosuch"}}, {}, 0, "/nosuch", {}},
      {"debug", "*quillbarrow map debug", 0, 1, 0, 0, -1, 0, {}, {}, 0, "", {}},
      {"debug list", "*QUILLBARROW map ?", 0, 1, 0, 0, -1, 0, {}, {"debug", "stop", "event", "path", "shadow", "sound"}, 0, "", {}},
      {"other word", "*other x", 0, 1, 0, 0, -1, 0, {{0x40075, "*other x"}}, {}, 0, "*other x", {}},
      {"gm", "help", 9, 1, 0, 0, -1, 0, {{0x40093, "help"}}, {std::string(CHAT_GM_NOTICE).substr(0, CHAT_LINE_TEXT_SIZE - 1)}, 9, "help", {}},
      {"attachment", "look", 1, 1, 0, 0, -1, 0x77, {{0x40077, "look"}}, {}, 1, "look", {}},
      {"banned word", "darn it", 0, 1, 0, 0, -1, 0, {{0x40075, "**** it"}}, {}, 0, "**** it", {}},
      {"blanks", "   ", 0, 1, 0, 0, -1, 0, {}, {}, 0, "", {}},
  };
  // One banned word, "darn", so "darn it" goes out and into the history as "**** it". The unary +
  // turns the captureless lambda into a plain function pointer.
  filter_bad_words_set_provider(+[] {
    static const char words[1][BAD_WORD_SIZE] = {"darn"};
    return BAD_WORD_LIST{words, 1};
  });
  // Cleared so the single "debug" case toggles it to exactly 1, which the check after the loop
  // reads.
  debug_flags[0] = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chat_log_reset();
    chat->sends.clear();
    chat_line_history_reset();
    // Freeing every message slot keeps one case's popups out of the next case's popups() check.
    for (MESSAGE_SLOT& slot : message_slots) slot.in_use = 0;
    chat_input_state.channel = c.channel;
    chat_input_state.last_sent_time = c.last_sent;
    chat_input_state.target_id = c.target;
    chat_input_state.attachment = c.attachment;
    player_record_set_u32(PLAYER_AT_LEVEL, c.level);
    player_record_set_u32(PLAYER_AT_GOLD, c.gold);
    // Fixed each case, so last_sent offsets are measured from the same frame time.
    frame_input.frame_time = kNow;
    type(c.typed);
    // ASSERT rather than EXPECT: the loop below indexes sends by the expected count.
    ASSERT_EQ(chat->sends.size(), c.sent.size());
    for (size_t i = 0; i < c.sent.size(); ++i) {
      const veldra_test::FakeMessage& m = chat->sends[i];
      EXPECT_EQ(m.id, c.sent[i].id);
      // Form C carries text and NUL (and the attachment); A and B carry a head first.
      const size_t head = m.id == 0x40075 || m.id == 0x40077 ? 0 : m.id == 0x40085 ? 12 : 8;
      // The text is read up to its NUL after the head. A whisper, 0x40085, skips 12 bytes: sender,
      // recipient, two length bytes and two zeros, as formB lays them out.
      const std::string text(reinterpret_cast<const char*>(m.payload.data()) + head);
      EXPECT_EQ(text, c.sent[i].text);
      // Payload length is head, text and NUL, plus four for an attachment. For "look" with 0x77
      // that is 0 + 4 + 1 + 4 = 9.
      const size_t after = head + text.size() + 1;
      EXPECT_EQ(m.payload.size(), after + (c.attachment ? 4 : 0));
    }
    EXPECT_EQ(ringTexts(), c.ring);
    EXPECT_EQ(chat_input_state.channel, c.channel_after);
    EXPECT_EQ(newestHistory(), c.history);
    EXPECT_EQ(popups(), c.popups);
    // Even a refused or blank line clears the attachment.
    EXPECT_EQ(chat_input_state.attachment, 0u);
    EXPECT_EQ(chat_input_box.text_bytes(), 0);
  }
  EXPECT_EQ(debug_flags[0], 1) << "the last debug toggle";
}

// Lines typed one after another: one last-sent time serves every channel, each line measured with
// its own channel's interval, and a line typed with no channel chosen, sent nowhere and with no
// notice, still starts the wait.
TEST_F(ChatInput, OneWaitForEveryChannel) {
  // Each step's after adds to the frame time. "local 6000 after local" is 3000 past a refused
  // world line, so a refused line does not restart the wait, while the unsent no-channel line
  // does.
  const struct {
    const char* name;
    int32_t channel;
    uint32_t after;  // ms after the line before
    bool sent, flood;
  } steps[] = {
      {"no channel", CHAT_CHANNEL_NONE, 0, false, false},
      {"local 1000 after it", 0, 1000, false, true},
      {"local 2500 after it", 0, 1500, true, false},
      {"world 3000 after local", 5, 3000, false, true},
      {"local 6000 after local", 0, 3000, true, false},
      {"world 12000 after local", 5, 12000, true, false},
      {"local 3000 after world", 0, 3000, true, false},
  };
  // Level 10 and 600 gold pass the world channel's level and gold limits, so only timing refuses a
  // world line here.
  player_record_set_u32(PLAYER_AT_LEVEL, 10);
  player_record_set_u32(PLAYER_AT_GOLD, 600);
  chat_input_state.last_sent_time = 0;
  frame_input.frame_time = kNow;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    chat_log_reset();
    chat->sends.clear();
    chat_input_state.channel = s.channel;
    frame_input.frame_time += s.after;
    type("hi");
    EXPECT_EQ(chat->sends.size(), s.sent ? 1u : 0u);
    EXPECT_EQ(ringTexts(), s.flood ? std::vector<std::string>{CHAT_FLOOD_TEXT} : std::vector<std::string>{});
    // No step, sent or flooded, changes the chosen channel.
    EXPECT_EQ(chat_input_state.channel, s.channel);
  }
}

TEST_F(ChatInput, Emote) {
  const std::string speaker = "Hero";
  // With Bob as target, "/weak 2" takes the row's targeted form.
  chat_input_state.target_id = 1002;
  std::strcpy(chat_input_state.target_name, "Bob");
  struct Case {
    std::string typed;
    size_t capacity;
    int32_t result;
    std::string after;
  };
  const Case cases[] = {
      {"  /weak", 256, 0, weakText("Hero")},
      {"/14", 256, 0, weakText("Hero")},  // rows past 13 repeat the words; reached by id
      {"/armor 1", 256, 0, "I love your armors, where did you buy them ? #89"},
      {"/weak 2", 256, 0, weakText("Hero")},  // with a target: form 2
      {"/x", 256, -2, "/x"},
      {"hello", 256, -2, "hello"},
      {"/weak", 12, 0, "#YHero#N Pl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Big enough for both the typed text with its NUL and the capacity given. A result of 0 means
    // expanded; -2 leaves the text as typed.
    std::vector<char> buf(std::max(c.capacity, c.typed.size() + 1), '\0');
    std::memcpy(buf.data(), c.typed.c_str(), c.typed.size() + 1);
    EXPECT_EQ(chat_emote_command(buf.data(), c.capacity, speaker.c_str()), c.result);
    EXPECT_EQ(std::string(buf.data()), c.after);
  }
  // A double-byte speaker name cut by the capacity loses the whole character; trail bytes in the
  // 'A'..'z' range never fold.
  char cut[8] = "/weak";
  // Capacity 8 holds seven bytes: "#Y", the four name bytes and the '#' of #N.
  EXPECT_EQ(chat_emote_command(cut, sizeof cut, "\xB0\xA1\xB0\xA1"), 0);
  EXPECT_EQ(std::string(cut), "#Y\xB0\xA1\xB0\xA1#");
  char cut2[7] = "/weak";
  // Capacity 7 holds six bytes, so the name fits whole but nothing of #N does.
  EXPECT_EQ(chat_emote_command(cut2, sizeof cut2, "\xB0\xA1\xB0\xA1"), 0);
  EXPECT_EQ(std::string(cut2), "#Y\xB0\xA1\xB0\xA1");
  char cut3[6] = "/weak";
  // Capacity 6 holds five bytes. "#Y" plus three would split the second double-byte character, so
  // only the first stays.
  EXPECT_EQ(chat_emote_command(cut3, sizeof cut3, "\xB0\xA1\xB0\xA1"), 0);
  EXPECT_EQ(std::string(cut3), "#Y\xB0\xA1");
  // 'W' here is the trail byte of a double-byte character, so it is not folded to a row name, and
  // the command is not taken.
  char gbk[16] = "/\x81W";
  EXPECT_EQ(chat_emote_command(gbk, sizeof gbk, "x"), -2) << "no row is named by a folded trail byte";
}

TEST_F(ChatInput, DebugCommands) {
  const struct {
    const char* typed;
    int32_t result;
    int flag;  // toggled, -1 none
  } cases[] = {
      {"*quillbarrow map stop", 0, 1},   {"*QuillBarrow MAP Event", 0, 2}, {"*quillbarrow map path", 0, 3},
      {"*quillbarrow map shadow", 0, 4}, {"*quillbarrow map sound", 0, 6}, {"*quillbarrow map nothing", 0, -1},
      {"*quill map debug", -2, -1},      {"quillbarrow map debug", -2, -1},
  };
  // Snapshots all flags, so each case proves that only its own flag changed. stop, event, path,
  // shadow and sound map to 1, 2, 3, 4 and 6. An unknown word after "map" returns 0 with no
  // change.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    uint8_t before[DEBUG_FLAGS];
    std::memcpy(before, debug_flags, sizeof before);
    char text[64];
    std::strcpy(text, c.typed);
    EXPECT_EQ(chat_debug_command(text), c.result);
    for (int f = 0; f < DEBUG_FLAGS; ++f) EXPECT_EQ(debug_flags[f] != before[f], f == c.flag) << f;
  }
  // The frame and npc administrator words each register a hook, which debug_hooks_run calls once.
  char frame[] = "*quillbarrow administrator frame", npc[] = "*quillbarrow administrator npc";
  chat_debug_command(frame);
  chat_debug_command(npc);
  debug_hooks_run();
  EXPECT_EQ(debug_hook_calls(0), 1);
  EXPECT_EQ(debug_hook_calls(1), 1);
  // Each "?" lists its level: the administrator words, then the top-level words.
  chat_log_reset();
  char admin[] = "*quillbarrow administrator ?", top[] = "*quillbarrow ?";
  chat_debug_command(admin);
  chat_debug_command(top);
  EXPECT_EQ(ringTexts(), (std::vector<std::string>{"frame", "npc", "administrator", "map"}));
  // The prefix letters, either case; others change nothing.
  for (const auto& [typed, channel, after] : std::vector<std::tuple<std::string, int32_t, std::string>>{
           {":s a", 0, " a"}, {":T b", 1, " b"}, {":p", 2, ""}, {":g c", 3, " c"}, {":e d", 4, " d"},
           {":W e", 5, " e"}, {":x f", 9, ":x f"}, {"  :w g", 5, " g"}}) {
    // Set to 9 before each prefix, so an unknown letter such as ":x" shows as an unchanged channel
    // and unchanged text. Leading blanks before ':' are skipped.
    chat_input_state.channel = 9;
    char text[32];
    std::strcpy(text, typed.c_str());
    EXPECT_EQ(chat_channel_prefix(text), 0);
    EXPECT_EQ(chat_input_state.channel, channel) << typed;
    EXPECT_EQ(std::string(text), after);
  }
  char plain[] = "hello";
  // Text without a ':' prefix returns -2.
  EXPECT_EQ(chat_channel_prefix(plain), -2);
}

}  // namespace
}  // namespace chat_test
