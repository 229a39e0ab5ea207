// Keyboard, pointer, text and input-method events through the shared translator: the records
// a Windows window would have received, down to every lParam bit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plat/headless.h"
#include "plat/winmsg.h"
#include "platform/common/key_table.h"
#include "platform/common/translator.h"
#include "tests/support/headless_fixture.h"

namespace {

using plat::common::RawEvent;
using K = RawEvent::Kind;

// Gives the translator one window, id 1, a clock stuck at 0 and a client area at origin, so a
// screen-coordinate record is the client point plus (100, 50).
struct Host : plat::common::TranslatorHost {
  plat::Point origin{100, 50};  // the client area's screen position
  plat::WindowId mainWindowId() override { return 1; }
  bool windowExists(plat::WindowId w) override { return w == 1; }
  bool windowAcceptsFiles(plat::WindowId) override { return false; }
  plat::Size windowClientSize(plat::WindowId) override { return {800, 600}; }
  uint32_t nowMs() override { return 0; }
  plat::Point clientToScreen(plat::WindowId, plat::Point p) override { return {p.x + origin.x, p.y + origin.y}; }
};

// One record as compared: the message and both parameters, with lParam cut to 32 bits by take() so
// the cases can spell it as an unsigned bit pattern.
struct Rec {
  uint32_t message, wParam;
  uint32_t lParam;
  bool operator==(const Rec& o) const { return message == o.message && wParam == o.wParam && lParam == o.lParam; }
};
// Lets gtest print a failing record by its message name, or "?" when messageName has none, with
// both parameters in hex as the cases write them.
std::ostream& operator<<(std::ostream& os, const Rec& r) {
  const char* name = plat::messageName(r.message);
  return os << (name ? name : "?") << " " << std::hex << r.wParam << " " << r.lParam << std::dec;
}

// An unknown name fails the current test through EXPECT_NE but still returns usage 0, so the
// caller goes on instead of dereferencing null.
uint16_t usage(const char* name) {
  const plat::common::KeyInfo* k = plat::common::keyByName(name);
  EXPECT_NE(k, nullptr) << name;
  return k ? k->usage : 0;
}

// Held keys, Num Lock, wheel remainders and composition state live in the translator, so fresh()
// swaps in a new one on the same host to start a case from nothing.
class KeyTranslation : public ::testing::Test {
 protected:
  Host host;
  std::unique_ptr<plat::common::Translator> tp = std::make_unique<plat::common::Translator>(host);
  plat::common::Translator& tr() { return *tp; }
  void fresh() { tp = std::make_unique<plat::common::Translator>(host); }

  // numLock is the backend's report: 1 on, 0 off, -1 for none, in which case the translator keeps
  // its own state and its own key toggles it.
  void key(const char* name, bool down, bool repeat = false, int8_t numLock = -1) {
    RawEvent e(down ? K::KeyDown : K::KeyUp, 1);
    e.usage = usage(name);
    e.repeat = repeat;
    e.numLock = numLock;
    tr().feed(e);
  }
  // kind is Text or Compose; cursor counts characters of utf8, and the composition test shows 1
  // turning into byte offset 2.
  void text(K kind, const std::string& utf8, int32_t cursor = 0) {
    RawEvent e(kind, 1);
    e.text = utf8;
    e.cursor = cursor;
    tr().feed(e);
  }
  // Button numbers as the cases use them: 1 left, 2 middle, 3 right, others give nothing; moves
  // pass 0.
  void pointer(K kind, int32_t x, int32_t y, uint8_t button = 0) {
    RawEvent e(kind, 1, plat::Point{x, y});
    e.button = button;
    tr().feed(e);
  }
  // notches may be fractional and accumulate across calls; flipped reverses the direction of the
  // amount.
  void wheel(float notches, bool flipped = false) {
    RawEvent e(K::Wheel, 1);
    e.wheel = notches;
    e.flipped = flipped;
    tr().feed(e);
  }
  // Pops every queued record in order, leaving the queue empty so the next take() sees only later
  // records.
  std::vector<Rec> take() {
    std::vector<Rec> out;
    plat::Msg m;
    while (tr().pop(m)) out.push_back(Rec{m.message, m.wParam, static_cast<uint32_t>(m.lParam)});
    return out;
  }
};

// Bits of a key record's lParam beside the repeat count (low 16 bits, 1 here) and the scan code
// (bits 16-23): extended key, Alt held, key down before, key going up; left arrow up, 0xC14B0001,
// is count 1, scan 0x4B, EXT, PREV and UP.
constexpr uint32_t EXT = 1u << 24, ALT = 1u << 29, PREV = 1u << 30, UP = 1u << 31;
using namespace plat;

TEST_F(KeyTranslation, KeysGiveTheirWindowsRecords) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, bool>> before;  // keys pressed first (records dropped)
    const char* key;
    bool down, repeat;
    int8_t numLock;
    std::vector<Rec> want;
  };
  // KP_4 and LEFT share scan 0x4B, the keypad one without EXT and with its code set by Num Lock
  // (0x64 on, 0x25 off); F10 is a system key without the Alt bit; Ctrl with a letter types its
  // control code, 'A' giving 1 and 'Z' 26.
  const Case cases[] = {
      {"keypad 4, Num Lock on", {}, "KP_4", true, false, 1, {{WM_KEYDOWN, 0x64, 0x004B0001}}},
      {"keypad 4, Num Lock off", {}, "KP_4", true, false, 0, {{WM_KEYDOWN, 0x25, 0x004B0001}}},
      {"keypad 4 repeat", {{"KP_4", true}}, "KP_4", true, true, 1, {{WM_KEYDOWN, 0x64, 0x404B0001}}},
      {"left arrow", {}, "LEFT", true, false, -1, {{WM_KEYDOWN, 0x25, 0x014B0001}}},
      {"left arrow up", {{"LEFT", true}}, "LEFT", false, false, -1, {{WM_KEYUP, 0x25, 0xC14B0001}}},
      {"Alt+Enter", {{"LALT", true}}, "RETURN", true, false, -1, {{WM_SYSKEYDOWN, 13, 0x001C0001 | ALT}}},
      {"left Alt itself", {}, "LALT", true, false, -1, {{WM_SYSKEYDOWN, 18, 0x00380001 | ALT}}},
      {"right Alt (AltGr)", {}, "RALT", true, false, -1, {{WM_SYSKEYDOWN, 18, 0x00380001 | EXT | ALT}}},
      {"Print Screen down is dropped", {}, "PRINTSCREEN", true, false, -1, {}},
      {"Print Screen up", {{"PRINTSCREEN", true}}, "PRINTSCREEN", false, false, -1,
       {{WM_KEYUP, 44, 0x00370001 | EXT | PREV | UP}}},
      {"Pause", {}, "PAUSE", true, false, -1, {{WM_KEYDOWN, 19, 0x00450001}}},
      {"Num Lock", {}, "NUMLOCKCLEAR", true, false, 1, {{WM_KEYDOWN, 0x90, 0x00450001 | EXT}}},
      {"F10", {}, "F10", true, false, -1, {{WM_SYSKEYDOWN, 0x79, 0x00440001}}},
      {"F10 up", {{"F10", true}}, "F10", false, false, -1, {{WM_SYSKEYUP, 0x79, 0x00440001 | PREV | UP}}},
      {"keypad Enter", {}, "KP_ENTER", true, false, -1, {{WM_KEYDOWN, 13, 0x001C0001 | EXT}, {WM_CHAR, 13, 1}}},
      {"keypad /", {}, "KP_DIVIDE", true, false, -1, {{WM_KEYDOWN, 0x6F, 0x00350001 | EXT}}},
      {"right Ctrl", {}, "RCTRL", true, false, -1, {{WM_KEYDOWN, 17, 0x001D0001 | EXT}}},
      {"the 102nd key", {}, "NONUSBACKSLASH", true, false, -1, {{WM_KEYDOWN, 0xE2, 0x00560001}}},
      {"F12", {}, "F12", true, false, -1, {{WM_KEYDOWN, 0x7B, 0x00580001}}},
      {"menu key", {}, "APPLICATION", true, false, -1, {{WM_KEYDOWN, 0x5D, 0x005D0001 | EXT}}},
      {"a letter gives no character itself", {}, "A", true, false, -1, {{WM_KEYDOWN, 'A', 0x001E0001}}},
      {"a second down of a held key repeats", {{"A", true}}, "A", true, false, -1, {{WM_KEYDOWN, 'A', 0x401E0001}}},
      {"Escape", {}, "ESCAPE", true, false, -1, {{WM_KEYDOWN, 27, 0x00010001}, {WM_CHAR, 27, 1}}},
      {"Backspace repeat", {{"BACKSPACE", true}}, "BACKSPACE", true, true, -1,
       {{WM_KEYDOWN, 8, 0x400E0001}, {WM_CHAR, 8, 1}}},
      {"Tab", {}, "TAB", true, false, -1, {{WM_KEYDOWN, 9, 0x000F0001}, {WM_CHAR, 9, 1}}},
      {"Alt+Tab gives no character", {{"LALT", true}}, "TAB", true, false, -1,
       {{WM_SYSKEYDOWN, 9, 0x000F0001 | ALT}}},
      {"Ctrl+A", {{"LCTRL", true}}, "A", true, false, -1, {{WM_KEYDOWN, 'A', 0x001E0001}, {WM_CHAR, 1, 1}}},
      {"Ctrl+Z", {{"RCTRL", true}}, "Z", true, false, -1, {{WM_KEYDOWN, 'Z', 0x002C0001}, {WM_CHAR, 26, 1}}},
  };
  // Each case starts on a fresh translator, presses its before keys under the case's Num Lock
  // report and throws their records away, so only the key under test is compared.
  for (const Case& c : cases) {
    fresh();
    for (const auto& [name, down] : c.before) key(name, down, false, c.numLock);
    take();
    key(c.key, c.down, c.repeat, c.numLock);
    EXPECT_EQ(take(), c.want) << c.what;
  }
}

// Usages with no table entry give no record; the key state then follows the records sent, generic
// and sided codes together.
TEST_F(KeyTranslation, UnmappedKeysGiveNothingAndKeyStateFollowsTheRecords) {
  RawEvent e(K::KeyDown, 1);
  e.usage = 50;  // the non-US hash key
  tr().feed(e);
  e.usage = 300;  // past every table
  tr().feed(e);
  EXPECT_TRUE(take().empty());

  // Right Alt sets the high bit, a negative value, of VK_MENU and VK_RMENU but leaves VK_LMENU
  // clear.
  key("RALT", true);
  EXPECT_LT(tr().keyState(VK_MENU), 0);
  EXPECT_LT(tr().keyState(VK_RMENU), 0);
  EXPECT_EQ(tr().keyState(VK_LMENU), 0);
  key("RALT", false);
  EXPECT_EQ(tr().keyState(VK_MENU), 0);
  // Num Lock toggles by its own key when the backend does not say.
  EXPECT_EQ(tr().keyState(VK_NUMLOCK) & 1, 1);
  // With no report the state starts on (bit 0 set), and one press and release of its key turns it
  // off.
  key("NUMLOCKCLEAR", true);
  key("NUMLOCKCLEAR", false);
  EXPECT_EQ(tr().keyState(VK_NUMLOCK) & 1, 0);
  take();
  // With Num Lock now off, keypad 8 sends the up arrow's code 0x26 with the keypad's own scan 0x48
  // and no EXT.
  key("KP_8", true);
  EXPECT_EQ(take(), (std::vector<Rec>{{WM_KEYDOWN, 0x26, 0x00480001}}));  // up arrow's code
}

// Return down gives its own CHAR 13; the text is then converted to code page 936 and each byte
// becomes one WM_CHAR in order: 0xD6 0xD0 for the two-byte character, then 'a', and '?' for the
// character with no form there.
TEST_F(KeyTranslation, TextBecomesCodePage936CharactersInOrder) {
  key("RETURN", true);
  text(K::Text, "\xE4\xB8\xAD" "a");  // 中a
  text(K::Text, "\xF0\x9F\x98\x80");    // no code page 936 form
  EXPECT_EQ(take(), (std::vector<Rec>{{WM_KEYDOWN, 13, 0x001C0001},
                                      {WM_CHAR, 13, 1},
                                      {WM_CHAR, 0xD6, 1},
                                      {WM_CHAR, 0xD0, 1},
                                      {WM_CHAR, 'a', 1},
                                      {WM_CHAR, '?', 1}}));
}

// A key pressed with Alt is a system key: the text the desktop reports with it types nothing,
// whichever Alt it is, while Ctrl with Alt (the system's AltGr) still types.
TEST_F(KeyTranslation, TextTypedWithAltGivesNoCharacter) {
  struct Case {
    const char* what;
    std::vector<const char*> held;
    const char* key;
    const char* typed;
    std::vector<Rec> want;
  };
  const Case cases[] = {
      {"Alt+.", {"LALT"}, "PERIOD", ".", {{WM_SYSKEYDOWN, 0xBE, 0x00340001 | ALT}}},
      {"Alt+,", {"LALT"}, "COMMA", ",", {{WM_SYSKEYDOWN, 0xBC, 0x00330001 | ALT}}},
      {"right Alt+R", {"RALT"}, "R", "r", {{WM_SYSKEYDOWN, 'R', 0x00130001 | ALT}}},
      {"Shift+Alt+R", {"LSHIFT", "LALT"}, "R", "R", {{WM_SYSKEYDOWN, 'R', 0x00130001 | ALT}}},
      {"Ctrl+Alt+2 (AltGr)", {"LCTRL", "RALT"}, "2", "@", {{WM_SYSKEYDOWN, '2', 0x00030001 | ALT}, {WM_CHAR, '@', 1}}},
      {"R after Alt's release", {"LALT", "-LALT"}, "R", "r", {{WM_KEYDOWN, 'R', 0x00130001}, {WM_CHAR, 'r', 1}}},
  };
  for (const Case& c : cases) {
    fresh();
    // A name led by '-' is released, not pressed, so {"LALT", "-LALT"} leaves no Alt held when R
    // comes.
    for (const char* k : c.held) key(k[0] == '-' ? k + 1 : k, k[0] != '-');
    take();
    // The key goes down before its text, as the backend reports them; with Alt held and no Ctrl,
    // the text then adds no WM_CHAR.
    key(c.key, true);
    text(K::Text, c.typed);
    EXPECT_EQ(take(), c.want) << c.what;
  }
}

TEST_F(KeyTranslation, CompositionStartsComposesAndEndsBeforeItsCharacters) {
  // The first Compose opens a composition with START plus one COMPOSITION; each later non-empty
  // Compose adds one more COMPOSITION.
  text(K::Compose, "zh", 2);
  text(K::Compose, "\xE4\xB8\xAD", 1);
  EXPECT_TRUE(tr().composition().composing);
  EXPECT_EQ(tr().composition().textCp936, "\xD6\xD0");
  EXPECT_EQ(tr().composition().cursor, 2);  // one character: two bytes
  // Committed text while composing closes the composition first, so ENDCOMPOSITION comes before
  // CHAR 0xD6 and 0xD0.
  text(K::Text, "\xE4\xB8\xAD");
  // A Compose after the commit opens a new composition; the first empty one closes it, and the
  // second, with none open, adds no record.
  text(K::Compose, "x", 1);
  text(K::Compose, "", 0);
  text(K::Compose, "", 0);  // no composition runs: nothing
  EXPECT_EQ(take(), (std::vector<Rec>{{WM_IME_STARTCOMPOSITION, 0, 0},
                                      {WM_IME_COMPOSITION, 0, GCS_COMPSTR},
                                      {WM_IME_COMPOSITION, 0, GCS_COMPSTR},
                                      {WM_IME_ENDCOMPOSITION, 0, 0},
                                      {WM_CHAR, 0xD6, 1},
                                      {WM_CHAR, 0xD0, 1},
                                      {WM_IME_STARTCOMPOSITION, 0, 0},
                                      {WM_IME_COMPOSITION, 0, GCS_COMPSTR},
                                      {WM_IME_ENDCOMPOSITION, 0, 0}}));
  EXPECT_FALSE(tr().composition().composing);
}

TEST_F(KeyTranslation, PointerButtonsCarryTheFlagsAfterTheChange) {
  // Client coordinates pack y in the high word and x in the low: (11, 21) gives 0x0015000B.
  const uint32_t at = (21u << 16) | 11;
  // A move sends SETCURSOR for window 1 before MOUSEMOVE; y = -3 lands in the high word as the
  // 16-bit pattern 0xFFFD.
  pointer(K::PointerMove, 10, -3);
  EXPECT_EQ(take(), (std::vector<Rec>{{WM_SETCURSOR, 1, HTCLIENT | (WM_MOUSEMOVE << 16)},
                                      {WM_MOUSEMOVE, 0, (0xFFFDu << 16) | 10}}));
  // Each button record carries the MK_ flags as they stand after it: a down includes its own
  // button, and the left up drops MK_LBUTTON but keeps right and middle.
  pointer(K::ButtonDown, 11, 21, 1);
  pointer(K::ButtonDown, 11, 21, 3);
  pointer(K::ButtonDown, 11, 21, 2);
  pointer(K::ButtonDown, 11, 21, 4);  // a side button: nothing
  pointer(K::ButtonUp, 11, 21, 1);
  EXPECT_EQ(take(), (std::vector<Rec>{{WM_LBUTTONDOWN, MK_LBUTTON, at},
                                      {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at},
                                      {WM_MBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_MBUTTON, at},
                                      {WM_LBUTTONUP, MK_RBUTTON | MK_MBUTTON, at}}));
  // Held Shift and right Ctrl add MK_SHIFT and MK_CONTROL to later pointer records; right Ctrl's
  // EXT side still counts as Ctrl.
  key("LSHIFT", true);
  key("RCTRL", true);
  take();
  pointer(K::ButtonUp, 11, 21, 3);
  EXPECT_EQ(take(), (std::vector<Rec>{{WM_RBUTTONUP, MK_MBUTTON | MK_SHIFT | MK_CONTROL, at}}));
}

TEST_F(KeyTranslation, WheelSendsOneRecordPerWholeNotchInScreenCoordinates) {
  pointer(K::PointerMove, 40, 30);
  take();
  // Wheel records use screen coordinates: client (40, 30) plus origin (100, 50) is (140, 80),
  // packed with y high.
  const uint32_t screen = ((30u + 50) << 16) | (40 + 100);
  // A whole notch is a delta of 120 in wParam's high word, back being -120 as 0xFF88; no key or
  // button is held, so the low word is 0.
  const uint32_t forward = 120u << 16, back = 0xFF88u << 16;
  wheel(0.5f);
  EXPECT_TRUE(take().empty());
  // The two halves complete one notch, and the amount left returns to 0.
  wheel(0.5f);
  EXPECT_EQ(take(), (std::vector<Rec>{{WM_MOUSEWHEEL, forward, screen}}));
  wheel(5);
  EXPECT_EQ(take().size(), 5u);
  wheel(1, true);  // flipped: back
  EXPECT_EQ(take(), (std::vector<Rec>{{WM_MOUSEWHEEL, back, screen}}));
  wheel(-0.75f);
  wheel(-0.5f);  // -1.25: one back notch, -0.25 kept
  // The +0.25 brings the remainder from -0.25 to 0 with no record, so the 0.99 after it stays
  // short of a notch.
  wheel(0.25f);
  EXPECT_EQ(take(), (std::vector<Rec>{{WM_MOUSEWHEEL, back, screen}}));
  wheel(0.99f);
  EXPECT_TRUE(take().empty());
  // A wild amount is bounded, not a flood.
  wheel(1e30f);
  EXPECT_LE(take().size(), 64u);

  // Leaving the window reports NCMOUSEMOVE with HTNOWHERE at the last screen position.
  tr().feed(RawEvent(K::PointerLeave, 1));
  EXPECT_EQ(take(), (std::vector<Rec>{{WM_NCMOUSEMOVE, HTNOWHERE, screen}}));
}

// The script forms run through the same tables as the backend's events.
class ScriptedInput : public veldra_test::HeadlessTest {};

TEST_F(ScriptedInput, ScriptLinesBecomeTheSameRecords) {
  // Lines read "<ms> <KIND> <args>"; key names match without regard to case and may carry the
  // sdl_scancode_ prefix, so "a" and "A" name the same key.
  plat::EventScript s = plat::EventScript::parse(
      "0 KEYDOWN sdl_scancode_lshift\n"
      "0 KEYDOWN a\n"
      "0 TEXT A\n"
      "0 KEYUP A\n"
      "0 MOVE 5 6\n"
      "0 BUTTON down left 5 6\n"
      "0 WHEEL 1\n"
      "0 COMPOSE \xE4\xB8\xAD\n"
      "0 COMPOSE\n"
      "0 LEAVE\n"
      "0 WM_CLOSE\n");
  // One event per line; a COMPOSE with no text is kept as an event and closes the composition
  // before it.
  ASSERT_EQ(s.events.size(), 11u);
  plat::WindowDesc d;
  d.titleCp936 = "t";
  const plat::WindowId w = hp().windows().create(d);
  ASSERT_NE(w, plat::kNoWindow);
  // Empties whatever the window's creation queued, so got holds only the script's records.
  plat::Msg m;
  while (hp().events().peek(m)) {
  }
  for (const plat::ScriptEvent& e : s.events) hp().schedule(e);
  std::vector<Rec> got;
  // Three drains: the key's release waits for the drain after its press, the wheel for the one
  // after the click (a frame keeps its last mouse event only).
  for (int drain = 0; drain < 3; ++drain)
    while (hp().events().peek(m)) got.push_back(Rec{m.message, m.wParam, static_cast<uint32_t>(m.lParam)});
  // Wheel and leave records are checked against the window's real screen origin, while at stays in
  // client coordinates.
  const plat::Point origin = hp().windows().clientToScreen(w, {0, 0});
  const uint32_t screen = static_cast<uint32_t>(((6 + origin.y) << 16) | (5 + origin.x));
  const uint32_t at = (6u << 16) | 5;
  // Shift is never released, so the move, click and wheel carry MK_SHIFT, and the wheel also
  // MK_LBUTTON since the button is still down.
  EXPECT_EQ(got, (std::vector<Rec>{{WM_KEYDOWN, 16, 0x002A0001},
                                   {WM_KEYDOWN, 'A', 0x001E0001},
                                   {WM_CHAR, 'A', 1},
                                   {WM_KEYUP, 'A', 0xC01E0001},
                                   {WM_SETCURSOR, w, HTCLIENT | (WM_MOUSEMOVE << 16)},
                                   {WM_MOUSEMOVE, MK_SHIFT, at},
                                   {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at},
                                   {WM_MOUSEWHEEL, (120u << 16) | MK_LBUTTON | MK_SHIFT, screen},
                                   {WM_IME_STARTCOMPOSITION, 0, 0},
                                   {WM_IME_COMPOSITION, 0, GCS_COMPSTR},
                                   {WM_IME_ENDCOMPOSITION, 0, 0},
                                   {WM_NCMOUSEMOVE, HTNOWHERE, screen},
                                   {WM_CLOSE, 0, 0}}));
  EXPECT_LT(hp().events().keyState(VK_SHIFT), 0);
}

TEST_F(ScriptedInput, BadInputLinesAreRefusedWithTheirLine) {
  const char* bad[] = {"0 KEYDOWN NOSUCHKEY", "0 KEYDOWN",        "0 MOVE 1",          "0 MOVE 1 99999",
                       "0 BUTTON down side 1 2", "0 BUTTON held left 1 2", "0 WHEEL lots", "0 WHEEL nan",
                       "0 TEXT",             "0 LEAVE now"};
  for (const char* line : bad) {
    EXPECT_THROW(plat::EventScript::parse(std::string("# first\n") + line), std::invalid_argument) << line;
    try {
      // The second parse only reads the message; the throw itself is checked by EXPECT_THROW
      // above.
      plat::EventScript::parse(std::string("# first\n") + line);
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
  }
  // Text keeps its blanks but not the comment.
  plat::EventScript s = plat::EventScript::parse("7 TEXT a b # c");
  ASSERT_EQ(s.events.size(), 1u);
  EXPECT_EQ(s.events[0].input.text, "a b");
  EXPECT_EQ(s.events[0].atMs, 7u);
}

}  // namespace
