// The input queue both backends share: presses shorter than a frame reach a program that reads
// key and button state once a frame, one frame each, in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/winmsg.h"
#include "platform/common/input_queue.h"
#include "platform/common/key_table.h"

namespace {

using plat::common::RawEvent;
using K = RawEvent::Kind;

struct OneWindow : plat::common::TranslatorHost {
  plat::WindowId mainWindowId() override { return 1; }
  bool windowExists(plat::WindowId w) override { return w == 1; }
  bool windowAcceptsFiles(plat::WindowId) override { return false; }
  plat::Size windowClientSize(plat::WindowId) override { return {800, 600}; }
  uint32_t nowMs() override { return 1000; }
};

RawEvent key(const char* name, bool down) {
  RawEvent e(down ? K::KeyDown : K::KeyUp, 1);
  e.usage = plat::common::keyByName(name)->usage;
  return e;
}
RawEvent text(const char* t) {
  RawEvent e(K::Text, 1);
  e.text = t;
  return e;
}
RawEvent button(bool down, int x = 150, int y = 300) {
  RawEvent e(down ? K::ButtonDown : K::ButtonUp, 1, plat::Point{x, y});
  e.button = 1;
  return e;
}
RawEvent move(int x, int y) { return RawEvent(K::PointerMove, 1, plat::Point{x, y}); }

// Everything pushed at once, then pumped as the backends pump: each drain takes what the queue
// releases, the empty pump that ends it opens the next. The drains' records by name ("KEYDOWN
// CHAR | KEYUP"), the cursor records left out.
std::string drains(const std::vector<RawEvent>& events) {
  OneWindow host;
  plat::common::Translator t(host);
  plat::common::InputQueue q;
  for (const RawEvent& e : events) q.push(e);
  std::string out;
  for (int drain = 0; drain < 20 && (q.waiting() || t.pending()); ++drain) {
    q.release(t);
    std::string names;
    plat::Msg m;
    while (t.pop(m)) {
      if (m.message == plat::WM_SETCURSOR) continue;
      const std::string name = plat::messageName(m.message);
      names += (names.empty() ? "" : " ") + name.substr(name.rfind('_') + 1);
      if (m.message == plat::WM_CHAR) names += std::to_string(m.wParam);
    }
    out += (out.empty() ? "" : " | ") + names;
    q.drainEnded();
  }
  return out;
}

TEST(InputQueue, EveryPressGetsAFrameOfItsOwnInOrder) {
  struct Case {
    const char* what;
    std::vector<RawEvent> events;
    const char* want;
  } cases[] = {
      {"a tap within one frame", {key("TAB", true), key("TAB", false)}, "KEYDOWN CHAR9 | KEYUP"},
      {"two taps within one frame",
       {key("TAB", true), key("TAB", false), key("RETURN", true), key("RETURN", false)},
       "KEYDOWN CHAR9 | KEYUP KEYDOWN CHAR13 | KEYUP"},
      {"the same key twice", {key("ESCAPE", true), key("ESCAPE", false), key("ESCAPE", true), key("ESCAPE", false)},
       "KEYDOWN CHAR27 | KEYUP KEYDOWN CHAR27 | KEYUP"},
      {"a click within one frame", {move(150, 300), button(true), button(false)}, "MOUSEMOVE LBUTTONDOWN | LBUTTONUP"},
      // The frame keeps only its last mouse event: a move after the release would hide the click.
      {"a click and a move after it", {button(true), button(false), move(155, 302)},
       "LBUTTONDOWN | LBUTTONUP | MOUSEMOVE"},
      {"two clicks", {button(true), button(false), button(true), button(false)},
       "LBUTTONDOWN | LBUTTONUP | LBUTTONDOWN | LBUTTONUP"},
      // Typing: a key, its character and its release; the next key waits for the frame after the
      // characters, which drops a key that comes with them.
      {"typed letters", {key("D", true), text("d"), key("D", false), key("E", true), text("e"), key("E", false)},
       "KEYDOWN CHAR100 | KEYUP KEYDOWN CHAR101 | KEYUP"},
      {"text then Enter", {text("demo"), key("RETURN", true), key("RETURN", false)},
       "CHAR100 CHAR101 CHAR109 CHAR111 | KEYDOWN CHAR13 | KEYUP"},
      // What needs no frame of its own flows on: a held key's repeats, moves, text.
      {"a held key", {key("LEFT", true), key("LEFT", true), move(10, 10), key("LEFT", false)},
       "KEYDOWN KEYDOWN MOUSEMOVE | KEYUP"},
      // A key pressed while another is held goes with it; the releases wait their frame.
      {"Shift with a letter", {key("LSHIFT", true), key("A", true), text("A"), key("A", false), key("LSHIFT", false)},
       "KEYDOWN KEYDOWN CHAR65 | KEYUP KEYUP"},
  };
  for (const Case& c : cases) EXPECT_EQ(drains(c.events), c.want) << c.what;
}

TEST(InputQueue, WindowEventsKeepTheirPlaceBehindHeldInput) {
  RawEvent close(K::CloseRequest, 1);
  EXPECT_EQ(drains({key("TAB", true), key("TAB", false), close}), "KEYDOWN CHAR9 | KEYUP CLOSE");
  // Nothing held: everything in one drain.
  EXPECT_EQ(drains({move(1, 1), close}), "MOUSEMOVE CLOSE");
}

}  // namespace
