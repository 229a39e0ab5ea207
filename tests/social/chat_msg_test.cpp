// The chat link: every receive id into ring lines, bubbles, file lines and sends; the senders'
// exact bytes fed back through the receivers; the guard and the recording; the chat file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/chat/chat_msg_send.h"
#include "base/chat/friend_table.h"
#include "base/chat/msg_history.h"
#include "base/common/bad_words.h"
#include "base/game/replay_state.h"
#include "base/game/task_state.h"
#include "base/net/net_dispatch.h"
#include "base/net/pending_handlers.h"
#include "base/record/record.h"
#include "base/windows/tip_state.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "social/chat_msg/chat_log_file.h"
#include "social/chat_msg/chat_msg_handlers.h"
#include "social/chat_msg/chat_msg_state.h"
#include "tests/social/chat_fixture.h"
#include "tests/support/call_log.h"
#include "ui/window_control/text_viewer.h"
#include "ui/window_control/window_toggles.h"
#include "world/battle/battle_ops.h"
#include "world/battle/fight_units.h"

namespace chat_test {
namespace {

// A flattened copy of one chat ring entry, so a whole ring can be compared with == and printed by
// gtest when a case fails.
struct Line {
  int32_t channel;
  uint32_t sender;
  std::string name, text;
  uint32_t attachment;
  bool operator==(const Line&) const = default;
};
// Prints the fields comma-separated, with name and text in quotes, so a mismatch shows where the
// text begins and ends, including leading spaces such as " hi all".
std::ostream& operator<<(std::ostream& o, const Line& l) {
  return o << l.channel << "," << l.sender << ",'" << l.name << "','" << l.text << "'," << l.attachment;
}

class ChatMsg : public ChatTest {
 protected:
  // Copies each ring entry into a Line, in the order chatLog() returns them.
  std::vector<Line> lines() const {
    std::vector<Line> out;
    for (const CHAT_LINE& l : chatLog()) out.push_back({l.channel, l.sender, l.name, l.text, l.attachment});
    return out;
  }
  // One string per logged "chat_bubble_show" call, as "speaker:text". The expected strings show
  // the speaker as unsigned, so kNeg appears as 4294967291.
  std::vector<std::string> bubbles() const {
    std::vector<std::string> out;
    for (const LOGGED_CALL& c : call_log_named("chat_bubble_show")) out.push_back(std::to_string(c.a) + ":" + c.text);
    return out;
  }
  // Empties the ring, the call log and the send lists of both links, so each case sees only what
  // its own dispatch did.
  void clearAll() {
    chat_log_reset();
    call_log_clear();
    chat->sends.clear();
    world->sends.clear();
  }
  // Marks a fight slot in use and gives it an id and a name. The name is copied into the slot's
  // own buffer, so callers pass short literals.
  void addUnit(int slot, uint32_t id, const char* name) {
    fight_units[slot].in_use = 1;
    fight_units[slot].id = id;
    std::strcpy(fight_units[slot].name, name);
  }
};

// -5 wrapped to unsigned, 2^32 - 5 = 4294967291. It is the id of a scene character.
constexpr uint32_t kNeg = static_cast<uint32_t>(-5);

TEST_F(ChatMsg, Receive) {
  // Shade is known only to the scene, under id kNeg. Local and party messages from kNeg can
  // therefore find a name outside battle.
  scene_add_char(record(kNeg, "Shade", 1, 1005, 1000));
  // An id that exists only as fight unit slot 1 ("Ghost") and never in the scene.
  const uint32_t kUnitOnly = 2001;
  struct Case {
    const char* name;
    uint32_t id;
    int32_t arg;
    std::vector<uint8_t> payload;
    bool battle;
    std::vector<Line> lines;
    std::vector<std::string> bubbles;
  };
  // Form A followed by three stray bytes. The expected line has attachment 0, so a tail shorter
  // than four bytes gives no attachment.
  std::vector<uint8_t> shortAttach = formA(kBob, "Bob", "hi");
  shortAttach.insert(shortAttach.end(), {1, 2, 3});
  // The channel numbers are those the ring stores. Refusals and notices land in channel 7 with no
  // sender. "gm -1" and "mute other" add nothing. Local and party also show a bubble, except for
  // an unknown speaker. A scene-only speaker gets a local bubble but no local line, while party
  // gives both.
  const std::vector<Case> cases = {
      {"world", 0x40082, 0, formA(kBob, "Bob", "hi all"), false, {{5, kBob, "Bob", "hi all", 0}}, {}},
      {"world with attachment", 0x40082, 0, formA(kBob, "Bob", "look", 0x1234), false, {{5, kBob, "Bob", "look", 0x1234}}, {}},
      {"attachment of 3 bytes", 0x40082, 0, shortAttach, false, {{5, kBob, "Bob", "hi", 0}}, {}},
      {"trade", 0x40080, 0, formA(kBob, "Bob", "sell sword"), false, {{4, kBob, "Bob", "sell sword", 0}}, {}},
      {"trade refused", 0x40080, -1, formA(kBob, "Bob", "x"), false, {{7, 0, "", CHAT_TRADE_RULE_NOTICE, 0}}, {}},
      {"gm", 0x40092, 0, formA(7, "GM", "hello"), false, {{9, 7, "GM", "hello", 0}}, {}},
      {"gm -1", 0x40092, -1, formA(7, "GM", "hello"), false, {}, {}},
      {"whisper", 0x40084, 0, formB(kBob, 1001, "Bob", "psst", 9), false, {{2, kBob, "Bob", "psst", 9}}, {}},
      {"system", 0x40086, 0, bytes("server restarts"), false, {{6, 0, "", "server restarts", 0}}, {}},
      {"system without NUL", 0x40086, 0, bytes("abc"), false, {{6, 0, "", "abc", 0}}, {}},
      {"muted", 0x40272, -8, {}, false, {{7, 0, "", "Being muted", 0}}, {}},
      {"unmute hint", 0x40272, -7, {}, false, {{7, 0, "", CHAT_UNMUTE_HINT, 0}}, {}},
      {"mute other", 0x40272, -1, {}, false, {}, {}},
      {"local", 0x40074, int32_t(kBob), formC("hello", 77), false, {{0, kBob, "Bob", "hello", 77}}, {"1002:hello"}},
      {"local without NUL", 0x40074, int32_t(kBob), bytes("hey"), false, {{0, kBob, "Bob", "hey", 0}}, {"1002:hey"}},
      {"local unknown", 0x40074, 4444, formC("hello"), false, {}, {}},
      {"local negative", 0x40074, int32_t(kNeg), formC("boo"), false, {}, {"4294967291:boo"}},
      {"party negative", 0x40076, int32_t(kNeg), formC("boo"), false, {{1, kNeg, "Shade", "boo", 0}}, {"4294967291:boo"}},
      {"party", 0x40076, int32_t(kBob), formC("go"), false, {{1, kBob, "Bob", "go", 0}}, {"1002:go"}},
      {"local in battle, unit", 0x40074, int32_t(kBob), formC("hit"), true, {{0, kBob, "BobUnit", "hit", 0}}, {"1002:hit"}},
      {"local in battle, scene only", 0x40074, int32_t(kNeg), formC("x"), true, {}, {"4294967291:x"}},
      {"local in battle, unit only", 0x40074, int32_t(kUnitOnly), formC("y"), true, {{0, kUnitOnly, "Ghost", "y", 0}}, {"2001:y"}},
      {"local in battle, neither", 0x40074, 4444, formC("z"), true, {}, {}},
      {"party in battle, unit", 0x40076, int32_t(kBob), formC("p"), true, {{1, kBob, "BobUnit", "p", 0}}, {"1002:p"}},
      {"party in battle, scene only", 0x40076, int32_t(kNeg), formC("q"), true, {}, {}},
      {"party outside battle, unit only", 0x40076, int32_t(kUnitOnly), formC("r"), false, {}, {}},
      {"unknown id", 0x40090, 0, formA(kBob, "Bob", "x"), false, {}, {}},
      {"empty world", 0x40082, 0, {}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both resets run per case because the fight units and the ring persist across iterations.
    clearAll();
    fight_units_clear();
    in_battle_flag = c.battle ? 1 : 0;
    // Ghost is placed in both branches. "party outside battle, unit only" therefore shows that
    // fight units are not consulted outside battle, even when the id is there.
    if (c.battle) {
      addUnit(0, kBob, "BobUnit");
      addUnit(1, kUnitOnly, "Ghost");
    } else {
      addUnit(1, kUnitOnly, "Ghost");
    }
    // Every receive returns 0, including an unknown id and an empty payload. No receive ever
    // answers on the chat link.
    EXPECT_EQ(chatDispatch(c.id, c.arg, c.payload), 0);
    EXPECT_EQ(lines(), c.lines);
    EXPECT_EQ(bubbles(), c.bubbles);
    EXPECT_TRUE(chat->sends.empty());
  }
  // in_battle_flag is global, so it is put back before later tests run.
  in_battle_flag = 0;
  // None of these cases, malformed-looking ones included, writes an "Except code" line.
  EXPECT_TRUE(logLines("Except code").empty());
}

// Heads, names and texts past the payload's end: dropped before any change, one log line each.
TEST_F(ChatMsg, MalformedPayloadsAreDropped) {
  // Byte 4 is form A's name length, right after the four-byte sender id. Setting it to 200 makes
  // the name run past the end.
  std::vector<uint8_t> longName = formA(kBob, "Bob", "hi");
  longName[4] = 200;  // N past the end
  // Byte 9 is form B's text length, after sender, recipient and the name length.
  std::vector<uint8_t> longText = formB(kBob, 1001, "Bob", "hi");
  longText[9] = 100;  // T past the end
  // Form D with byte 13 of its head overwritten with 60, so a length there runs past the end.
  std::vector<uint8_t> mail = formD(kBob, 1001, 0, "Bob", "hello");
  mail[13] = 60;
  const struct {
    uint32_t id;
    std::vector<uint8_t> payload;
    const char* logged;
  } cases[] = {
      {0x40082, longName, "Except code : chat_msg 14,MSG: 40082,0"},
      {0x40084, longText, "Except code : chat_msg 15,MSG: 40084,0"},
      {0x40080, {1, 2, 3}, "Except code : chat_msg 13,MSG: 40080,0"},
      {0x40249, mail, "Except code : chat_msg 19,MSG: 40249,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    clearAll();
    // The log keeps earlier lines, so each case checks for exactly one new line, not a total.
    const size_t before = logLines("Except code").size();
    chatDispatch(c.id, 0, c.payload);
    EXPECT_TRUE(lines().empty());
    // A head of 0 shows that even the mail case stops before writing history.
    EXPECT_EQ(msg_history.head, 0);
    const std::vector<std::string> logged = logLines("Except code");
    ASSERT_EQ(logged.size(), before + 1);
    EXPECT_NE(logged.back().find(c.logged), std::string::npos) << logged.back();
  }
  // The dispatch guard is released after each drop; otherwise the next dispatch below would not
  // reach the ring.
  EXPECT_EQ(net_link.chat_dispatching, 0);
  // The next message still dispatches.
  chatDispatch(0x40082, 0, formA(kBob, "Bob", "ok"));
  EXPECT_EQ(lines().size(), 1u);
}

TEST_F(ChatMsg, WaitingMailAndRefusals) {
  // Arg 2 sets the pending count to 2, raises message_pending, and plays call.wav once.
  chatDispatch(0x40247, 2, {});
  EXPECT_EQ(CALL_PENDING_COUNT, 2);
  EXPECT_EQ(chat_msg_state.message_pending, 1);
  int played = 0;
  for (const LOGGED_CALL& c : call_log_named("sound_play_voice_file")) played += c.text.find("call.wav") != std::string::npos;
  EXPECT_EQ(played, 1);

  // Carol is a stranger: she is asked for as a guest (the request goes to the world link).
  const uint32_t kCarol = 3003;
  // Each mail lowers the pending count by one. A sender with no friend entry is looked up on the
  // world link with 0x30017, carrying her id as arg and 1 as a four-byte little-endian payload.
  chatDispatch(0x40249, 0, formD(kCarol, 1001, 1109661900, "Carol", "hi there"));
  EXPECT_EQ(CALL_PENDING_COUNT, 1);
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x30017u);
  EXPECT_EQ(world->sends[0].arg, int32_t(kCarol));
  EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{1, 0, 0, 0}));
  ASSERT_EQ(msg_history.head, 1);
  EXPECT_EQ(msg_history.records[0].sender_id, kCarol);
  EXPECT_EQ(msg_history.records[0].recipient_id, 1001u);
  EXPECT_STREQ(msg_history.records[0].text, "hi there");
  EXPECT_EQ(chat_msg_state.last_message.sender, kCarol);
  // The last message remembers its sender, its name and kind 8.
  EXPECT_EQ(chat_msg_state.last_message.kind, 8u);
  EXPECT_STREQ(chat_msg_state.last_message.name, "Carol");
  // Private mail goes to the history only and never to the ring.
  EXPECT_TRUE(lines().empty()) << "private messages stay out of the ring";

  // A friend is not asked for again; the count stops at 0.
  friend_table[0].level = 1;
  friend_table[0].id = kCarol;
  world->sends.clear();
  chatDispatch(0x40249, 0, formD(kCarol, 1001, 0, "Carol", "again"));
  chatDispatch(0x40249, 0, formD(kCarol, 1001, 0, "Carol", "and again"));
  // The two further mails would take the count below zero; it is held at 0 instead.
  EXPECT_EQ(CALL_PENDING_COUNT, 0);
  EXPECT_TRUE(world->sends.empty());
  // All three mails reached the history, with or without the lookup.
  EXPECT_EQ(msg_history.head, 3);

  // Arg 0 clears message_pending.
  chatDispatch(0x40247, 0, {});
  EXPECT_EQ(chat_msg_state.message_pending, 0);

  // -5 and -9 each show a popup, in that order. -1 shows none.
  chatDispatch(0x40251, -5, {});
  chatDispatch(0x40251, -9, {});
  chatDispatch(0x40251, -1, {});
  EXPECT_EQ(popups(), (std::vector<std::string>{CHAT_MAIL_CLOSED, CHAT_MAIL_NO_STRANGERS}));
}

TEST_F(ChatMsg, ValueEchoAndLinkDetails) {
  // 0x40280 echoes its arg on the world link as 0xf0004 and moves link_lost_word from 2 to 3. A
  // second call leaves it at 3.
  link_lost_word = 2;
  chatDispatch(0x40280, 9, {});
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0xf0004u);
  EXPECT_EQ(world->sends[0].arg, 9);
  EXPECT_EQ(link_lost_word, 3);
  chatDispatch(0x40280, 9, {});
  EXPECT_EQ(link_lost_word, 3);

  // The viewer opens on an item or a pet (an open one closes and opens again on the new text);
  // any other size leaves it as it was.
  const struct {
    size_t size;
    bool open;
    bool open_after;
  } cases[] = {{88, false, true}, {116, false, true}, {88, true, true}, {100, false, false}, {100, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + (c.open ? " open" : " closed"));
    call_log_clear();
    net_msg_pending_reset();
    // Closes a viewer left open by the previous case, then opens it if this case starts open.
    if (window_slots[WindowKind::TextViewer] >= 0) text_viewer_window_toggle();
    if (c.open) text_viewer_window_toggle();
    // Starts with an empty tooltip, so only the pet case can fill it.
    tip_state.text[0] = '\0';
    const int32_t before = window_slots[WindowKind::TextViewer];
    chatDispatch(0x60001, 5, std::vector<uint8_t>(c.size, 1));
    const int32_t after = window_slots[WindowKind::TextViewer];
    EXPECT_EQ(after >= 0, c.open_after);
    // An unknown size must not touch the slot. Otherwise the slot must name a window the manager
    // still holds.
    if (c.size == 100) {
      EXPECT_EQ(after, before);
    } else {
      int32_t rect[4];
      uint32_t state = 0;
      EXPECT_EQ(window_get_rect(after, rect, &state, 0), 0) << "a live window";
    }
    // Handed to the item details (arg 5: their error line) or to the pet details, whose tooltip
    // text the viewer shows (the window's opening hides the tooltip itself).
    EXPECT_EQ(net_msg_pending_drops(0x60001), 0u);
    EXPECT_EQ(tip_state.text[0] != '\0', c.size == 116);
    if (c.size == 88) {
      ASSERT_FALSE(chatLog().empty());
      // The item details get arg 5, and their error text ends up as the newest ring line.
      EXPECT_STREQ(chatLog().back().text, "Item details error, please contact GM!");
    }
  }
}

// Recording: one chat entry per message, none for a replayed one.
std::vector<RECORD_ENTRY> g_recorded;
void keep(const RECORD_ENTRY& e) { g_recorded.push_back(e); }

// The second dispatch is a replay and is not recorded. Mirror mode records like recording does.
// The replay and the mirrored message still reach the ring, three lines in all.
TEST_F(ChatMsg, Recording) {
  g_recorded.clear();
  net_dispatch_set_record_writer(keep);
  record_state.recording = 1;
  chatDispatch(0x40082, 0, formA(kBob, "Bob", "x"));
  chatDispatch(0x40082, 0, formA(kBob, "Bob", "y"), true);
  record_state.recording = 0;
  record_state.mirror = 1;
  chatDispatch(0x40086, 3, bytes("s"));
  record_state.mirror = 0;
  ASSERT_EQ(g_recorded.size(), 2u);
  EXPECT_EQ(g_recorded[0].kind, uint32_t(RECORD_KIND_CHAT));
  EXPECT_EQ(g_recorded[0].code, 0x40082u);
  EXPECT_EQ(g_recorded[1].code, 0x40086u);
  EXPECT_EQ(g_recorded[1].arg, 3u);
  // bytes("s") carries no NUL, so the recorded length is 1.
  EXPECT_EQ(g_recorded[1].length, 1u);
  EXPECT_EQ(lines().size(), 3u);
}

// Every sender's bytes, fed back through its receiver (send id - 1), give the same line.
TEST_F(ChatMsg, SendRoundTrip) {
  const std::string t158(158, 'a');
  struct Case {
    const char* name;
    // Captureless lambdas convert to this pointer. That is why the long text is a static rather
    // than a capture.
    int32_t (*send)();
    int32_t result;
    uint32_t id;
    int32_t arg;
    std::vector<Line> lines;  // after feeding back (none sent: nothing)
  };
  static std::string long158 = t158;
  // Local and party carry the sender id as arg and come back with the player's name "Hero". World,
  // trade and whisper carry arg 0 and no name. 158 characters fit alone, but not with an
  // attachment.
  const Case cases[] = {
      {"local", [] { return chat_send_local("hello", 1001, 0); }, 0, 0x40075, 1001, {{0, 1001, "Hero", "hello", 0}}},
      {"local attachment", [] { return chat_send_local("look", 1001, 0x55); }, 0, 0x40075, 1001, {{0, 1001, "Hero", "look", 0x55}}},
      {"party", [] { return chat_send_party("go", 1001, 0); }, 0, 0x40077, 1001, {{1, 1001, "Hero", "go", 0}}},
      {"local 158", [] { return chat_send_local(long158.c_str(), 1001, 0); }, 0, 0x40075, 1001, {{0, 1001, "Hero", std::string(158, 'a'), 0}}},
      {"local 158 + attachment", [] { return chat_send_local(long158.c_str(), 1001, 1); }, CHAT_SEND_FAILED, 0, 0, {}},
      {"empty", [] { return chat_send_world("", 1001, 0); }, CHAT_SEND_FAILED, 0, 0, {}},
      {"null", [] { return chat_send_party(nullptr, 1001, 0); }, CHAT_SEND_FAILED, 0, 0, {}},
      {"world", [] { return chat_send_world(" hi all", 1001, 0); }, 0, 0x40083, 0, {{5, 1001, "", " hi all", 0}}},
      {"trade", [] { return chat_send_trade("sell", 1001, 7); }, 0, 0x40081, 0, {{4, 1001, "", "sell", 7}}},
      {"whisper", [] { return chat_send_whisper("psst", 1001, 1002, 0); }, 0, 0x40085, 0, {{2, 1001, "", "psst", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearAll();
    EXPECT_EQ(c.send(), c.result);
    // A failed send must leave the link untouched.
    if (c.result != 0) {
      EXPECT_TRUE(chat->sends.empty());
      continue;
    }
    ASSERT_EQ(chat->sends.size(), 1u);
    EXPECT_EQ(chat->sends[0].id, c.id);
    EXPECT_EQ(chat->sends[0].arg, c.arg);
    // Each receiver id is one below its sender, e.g. 0x40075 comes back through 0x40074.
    chatDispatch(c.id - 1, c.arg, chat->sends[0].payload);
    EXPECT_EQ(lines(), c.lines);
  }

  // The exact bytes of form A and B: no name, the text's length, two zeros, the text and its NUL.
  clearAll();
  // Sender 0x01020304 and attachment 0xAABBCCDD come out little-endian: 4,3,2,1 first, and
  // DD,CC,BB,AA after the NUL.
  chat_send_world("hi", 0x01020304, 0xAABBCCDD);
  EXPECT_EQ(chat->sends[0].payload,
            (std::vector<uint8_t>{4, 3, 2, 1, 0, 2, 0, 0, 'h', 'i', 0, 0xDD, 0xCC, 0xBB, 0xAA}));
  // With attachment 0 the whisper ends at the NUL, with no attachment bytes.
  chat_send_whisper("hi", 1, 2, 0);
  EXPECT_EQ(chat->sends[1].payload, (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 'h', 'i', 0}));
}

TEST_F(ChatMsg, SendLimitsFailuresAndMail) {
  const std::string t255(255, 'x'), t256(256, 'x');
  // 255 characters are accepted and 256 refused, for world and whisper alike. Only the first call
  // reaches the link.
  EXPECT_EQ(chat_send_world(t255.c_str(), 1, 0), 0);
  EXPECT_EQ(chat_send_world(t256.c_str(), 1, 0), CHAT_SEND_FAILED);
  EXPECT_EQ(chat_send_whisper(t256.c_str(), 1, 2, 0), CHAT_SEND_FAILED);
  EXPECT_EQ(chat->sends.size(), 1u);

  // GM: the notice in the message channel.
  clearAll();
  EXPECT_EQ(chat_send_gm("help", 1001, 0), 0);
  EXPECT_EQ(chat->sends[0].id, 0x40093u);
  // A GM send also adds the notice to channel 7, cut to the line's text buffer less its NUL.
  EXPECT_EQ(lines(), (std::vector<Line>{{7, 0, "", std::string(CHAT_GM_NOTICE).substr(0, sizeof(CHAT_LINE::text) - 1), 0}}));

  // Mail: filtered in place, form D, then the history.
  filter_bad_words_set_provider(+[] {
    static const char words[1][BAD_WORD_SIZE] = {"darn"};
    return BAD_WORD_LIST{words, 1};
  });
  // A writable array, because the mail text is filtered in place and the caller sees "**** it"
  // afterwards.
  char text[] = "darn it";
  EXPECT_EQ(chat_send_mail(text, 1001, 1002), 0);
  EXPECT_STREQ(text, "**** it");
  EXPECT_EQ(chat->sends.back().id, 0x40250u);
  // The sent form D has an empty name and 0 in its third field. The history record still carries
  // "Hero".
  const std::vector<uint8_t> d = formD(1001, 1002, 0, "", "**** it");
  EXPECT_EQ(chat->sends.back().payload, d);
  ASSERT_EQ(msg_history.head, 1);
  EXPECT_STREQ(msg_history.records[0].name, "Hero");
  EXPECT_STREQ(msg_history.records[0].text, "**** it");

  // Multi: unfiltered, one send, three records in order.
  const uint32_t to[] = {7, 8, 9};
  EXPECT_EQ(chat_send_mail_multi("darn", 1001, to, 3), 0);
  EXPECT_EQ(chat->sends.back().id, 0x40254u);
  // Sender 1001 as E9 03 00 00, then bytes 4 and 3 (here the text's length and the recipient
  // count) and two zeros. Each recipient follows as four little-endian bytes, then "darn" and its
  // NUL, unfiltered.
  EXPECT_EQ(chat->sends.back().payload, (std::vector<uint8_t>{0xE9, 3, 0, 0, 4, 3, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9, 0,
                                                              0, 0, 'd', 'a', 'r', 'n', 0}));
  ASSERT_EQ(msg_history.head, 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(msg_history.records[1 + i].recipient_id, to[i]);
    EXPECT_STREQ(msg_history.records[1 + i].text, "darn");
  }
  std::vector<uint32_t> many(256, 5);
  // 256 recipients are refused.
  EXPECT_EQ(chat_send_mail_multi("x", 1001, many.data(), 256), CHAT_SEND_FAILED);

  // A dead link: failure, no history. A replay: nothing sent, success, history.
  net_link.chat_connected = 0;
  char dead[] = "gone";
  EXPECT_EQ(chat_send_mail(dead, 1001, 1002), CHAT_SEND_FAILED);
  EXPECT_EQ(chat_send_local("x", 1001, 0), CHAT_SEND_FAILED);
  EXPECT_EQ(msg_history.head, 4);
  // While replaying, mail still succeeds and is recorded in history (head 4 to 5).
  replaying = 1;
  char replayed[] = "again";
  EXPECT_EQ(chat_send_mail(replayed, 1001, 1002), 0);
  replaying = 0;
  EXPECT_EQ(msg_history.head, 5);
  net_link.chat_connected = 1;
}

TEST_F(ChatMsg, ChatFile) {
  // With chat_file off, nothing is written even after the folder exists.
  chat_msg_state.chat_file = 0;
  chatDispatch(0x40082, 0, formA(kBob, "Bob", "hi"));
  dir.mkdir("log");
  EXPECT_FALSE(dir.exists("log/chat.txt"));
  chat_msg_state.chat_file = 1;
  chatDispatch(0x40082, 0, formA(kBob, "Bob", "hi"));
  // The unknown speaker adds no ring line (see Receive), yet the file line is still written, with
  // an empty name.
  chatDispatch(0x40074, 4444, formC("who"));  // an unknown speaker: the file line has no name
  chatDispatch(0x40084, 0, formB(kBob, 1001, "B\r\nb", "x\ty"));
  // Lines end in CR LF. The CR and LF inside the name and the tab inside the text each become a
  // space.
  EXPECT_EQ(dir.read("log/chat.txt"), "World:  Bob : hi\r\nLocal:   : who\r\nWhisper:  B  b : x y\r\n");
}

TEST_F(ChatMsg, ChatFileWithoutFolder) {
  chat_msg_state.chat_file = 1;
  // A direct write with no log folder creates neither the file nor the folder.
  chat_log_write_file("World", "Bob", "hi");
  EXPECT_FALSE(dir.exists("log/chat.txt"));
  EXPECT_FALSE(dir.exists("log"));
}

}  // namespace
}  // namespace chat_test
