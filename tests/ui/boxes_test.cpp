// The hint box, the confirm box with its handler, and the pop-up message window's frame and
// expiry.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/game/frame_input.h"
#include "base/windows/confirm_box.h"
#include "base/windows/hint_box.h"
#include "base/windows/message_box.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_manager.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "social/macro/confirm_box_handler.h"
#include "social/windows/macro_confirm_box.h"
#include "tests/world/bubble_fixture.h"

namespace boxes_test {

constexpr uint8_t kLeftRelease = 245, kRightRelease = 248;

class Boxes : public bubble_test::BubbleTest {
 protected:
  void SetUp() override {
    BubbleTest::SetUp();
    frame_input = FRAME_INPUT{};
    saved_route_ = window_route_edit_input;
    saved_activate_ = window_activate_chat_line;
    window_route_edit_input = nullptr;
    window_activate_chat_line = [] { ++activations; };
    activations = 0;
  }
  void TearDown() override {
    window_route_edit_input = saved_route_;
    window_activate_chat_line = saved_activate_;
    BubbleTest::TearDown();
  }
  static void mouse(int32_t x, int32_t y, uint8_t event) {
    frame_input.raw_mouse_x = frame_input.mouse_x = x;
    frame_input.raw_mouse_y = frame_input.mouse_y = y;
    frame_input.event_code = event;
  }
  static inline int activations = 0;

 private:
  void (*saved_route_)() = nullptr;
  void (*saved_activate_)() = nullptr;
};

TEST_F(Boxes, HintAndConfirm) {
  // ---- the hint box: its limit, its place on the mouse and the text's place
  mouse(300, 250, 0);
  struct HintCase {
    const char* name;
    std::string text;
    uint8_t follow;
    int32_t icon;
    HINT_RECT want;     // the rectangle afterwards
    int32_t text_x, text_y;  // where the line was queued; -1: nothing drawn
  } cases[] = {
      {"128 bytes are drawn", std::string(128, 'a'), 0, -1, {10, 200, 1024, 20}, 18, 210},
      {"129 are refused, the rectangle untouched", std::string(129, 'a'), 1, -1, {10, 0, 200, 50}, -1, -1},
      {"an empty text is refused", "", 1, -1, {10, 0, 200, 50}, -1, -1},
      {"following the mouse adds its x; y stands on the mouse", "abc", 1, -1, {310, 200, 24, 20}, 318, 210},
      {"an icon pushes the text below it", "abc", 0, 12345, {10, 200, 24, 20}, 18, 246},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.name);
    emote->lines.clear();
    HINT_RECT r{10, 0, 200, 50};
    hint_box_draw(c.text.c_str(), &r, c.follow, c.icon, 3);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);
    if (c.text_x < 0) {
      EXPECT_TRUE(emote->lines.empty());
      continue;
    }
    ASSERT_EQ(emote->lines.size(), 1u);
    EXPECT_EQ(emote->lines[0].rect.left, c.text_x);
    EXPECT_EQ(emote->lines[0].rect.top, c.text_y);
    EXPECT_EQ(emote->lines[0].rect.right - emote->lines[0].rect.left, r.w - 16);
  }
  // The frame goes around the box: its top-left piece at the rectangle's corner.
  HINT_RECT r{10, 0, 200, 50};
  mouse(300, 250, 0);
  hint_box_draw("abcdefghijklmnop", &r, 0, -1, 0);
  EXPECT_EQ(pieceAt(screen_back, r.x, r.y), WINDOW_FRAME_TOP_LEFT);

  // ---- the confirm box
  const int32_t yes_x = MACRO_CONFIRM_X + 60, no_x = MACRO_CONFIRM_X + 180, button_y = MACRO_CONFIRM_Y + 95;
  std::vector<std::string> answers;
  auto answer = [&answers](std::string what) { return [&answers, what] { answers.push_back(what); }; };

  struct ConfirmCase {
    const char* name;
    int32_t x, y;
    uint8_t event;
    bool with_no;
    std::vector<std::string> answers;
    bool closed;
  } confirm_cases[] = {
      {"yes runs the yes answer", yes_x, button_y, kLeftRelease, true, {"yes 7"}, true},
      {"no runs the no answer", no_x, button_y, kLeftRelease, true, {"no 7"}, true},
      {"no without a no answer just closes", no_x, button_y, kLeftRelease, false, {}, true},
      {"a right release over the box closes without an answer", MACRO_CONFIRM_X + MACRO_CONFIRM_WIDTH,
       MACRO_CONFIRM_Y, kRightRelease, true, {}, true},
      {"a right release beside the box does nothing", MACRO_CONFIRM_X + MACRO_CONFIRM_WIDTH + 1, MACRO_CONFIRM_Y,
       kRightRelease, true, {}, false},
      {"a click beside the buttons does nothing", yes_x, MACRO_CONFIRM_Y + 40, kLeftRelease, true, {}, false},
  };
  for (const ConfirmCase& c : confirm_cases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    activations = 0;
    const int value = 7;
    confirm_box_open("Really?", answer("yes " + std::to_string(value)),
                     c.with_no ? answer("no " + std::to_string(value)) : ConfirmCallback{});
    ASSERT_EQ(MODAL_BOX_HANDLER, &confirm_box_handler);
    mouse(c.x, c.y, c.event);
    frame_input.key_code = 13;
    MODAL_BOX_HANDLER();
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(MODAL_BOX_HANDLER == nullptr, c.closed);
    EXPECT_EQ(activations, c.closed ? 1 : 0);
    EXPECT_EQ(frame_input.event_code, 0) << "the input is always taken";
    EXPECT_EQ(frame_input.key_code, 0);
    if (c.closed) {
      EXPECT_FALSE(confirm_box.yes);
      EXPECT_FALSE(confirm_box.no);
    }
    MODAL_BOX_HANDLER = nullptr;
  }

  // A second box replaces the first: its question and its answers.
  answers.clear();
  confirm_box_open("first", answer("first yes"), answer("first no"));
  confirm_box_open("second", answer("second yes"), nullptr);
  EXPECT_STREQ(confirm_box.question, "second");
  mouse(no_x, button_y, kLeftRelease);
  MODAL_BOX_HANDLER();
  EXPECT_TRUE(answers.empty());

  // An answer that opens the next box leaves that box open.
  confirm_box_open("first", [&answer] { confirm_box_open("next", answer("next yes"), nullptr); }, nullptr);
  mouse(yes_x, button_y, kLeftRelease);
  MODAL_BOX_HANDLER();
  EXPECT_EQ(MODAL_BOX_HANDLER, &confirm_box_handler);
  EXPECT_STREQ(confirm_box.question, "next");
  mouse(yes_x, button_y, kLeftRelease);
  MODAL_BOX_HANDLER();
  EXPECT_EQ(answers, std::vector<std::string>{"next yes"});

  // The question is cut to 80 bytes on a character boundary.
  struct CutCase {
    std::string question;
    size_t kept;
  } cuts[] = {{std::string(81, 'q'), 80}, {std::string(79, 'q') + "\xc4\xe3", 79}, {std::string(78, 'q') + "\xc4\xe3", 80}};
  for (const CutCase& c : cuts) {
    confirm_box_open(c.question.c_str(), nullptr, nullptr);
    EXPECT_EQ(std::string(confirm_box.question), c.question.substr(0, c.kept));
  }

  // While the box is open the window lists route no input.
  static int window_inputs = 0;
  window_inputs = 0;
  window_add(0, 0, 800, 600, nullptr, [] { ++window_inputs; }, 0, 0);
  mouse(10, 10, 0);
  window_lists_run(0);
  EXPECT_EQ(window_inputs, 0);
  MODAL_BOX_HANDLER = nullptr;
  window_lists_run(0);
  EXPECT_EQ(window_inputs, 1);
}

// The confirm box is solid (the scene's name labels once showed between its answers) and framed
// whole, its buttons inside; the question is laid out in its rectangle inside the frame (where the
// renderer breaks its lines: a long one once ran past the box), and the buttons are named while
// their pictures, drawn only under the pointer, are not there.
TEST_F(Boxes, ConfirmBoxKeepsItsQuestionInsideAndNamesItsButtons) {
  const std::string question = "Addressee: Trader ID:1002, are you sure to send?";
  confirm_box_open(question.c_str(), nullptr, nullptr);
  const uint16_t scene = pixel_ops.pack_rgb(0xC0C0C0);
  bitmap16_fill(screen_back, scene);
  emote->lines.clear();
  mouse(10, 10, 0);
  MODAL_BOX_HANDLER();
  ASSERT_NE(MODAL_BOX_HANDLER, nullptr);
  MODAL_BOX_HANDLER = nullptr;

  const uint16_t white = pixel_ops.pack_rgb(0xFFFFFF);
  const int32_t left = MACRO_CONFIRM_X + 2, top = MACRO_CONFIRM_Y + 2;
  const int32_t right = MACRO_CONFIRM_X + MACRO_CONFIRM_WIDTH - 3, bottom = MACRO_CONFIRM_Y + MACRO_CONFIRM_HEIGHT - 3;
  for (const auto& [x, y] : {std::pair{left, top}, {right, top}, {left, bottom}, {right, bottom}})
    EXPECT_EQ(screen_back->rows[y][x], white) << "the outline at " << x << "," << y;

  ASSERT_EQ(emote->lines.size(), 1u);
  EXPECT_EQ(emote->lines[0].text, question);
  const plat::Rect& r = emote->lines[0].rect;
  EXPECT_EQ(r.left, MACRO_CONFIRM_X + 27);
  EXPECT_EQ(r.top, MACRO_CONFIRM_Y + 27);
  EXPECT_EQ(r.right - r.left, 242);
  EXPECT_EQ(r.bottom - r.top, 64);
  EXPECT_TRUE(r.left > left && r.right < right && r.top > top && r.bottom < bottom);

  // Solid: nothing of the scene shows between the answers or round the question.
  const uint16_t black = pixel_ops.pack_rgb(0x000000);
  for (const auto& [x, y] : {std::pair{146, 100}, {8, 60}, {283, 20}, {146, 118}})
    EXPECT_EQ(screen_back->rows[MACRO_CONFIRM_Y + y][MACRO_CONFIRM_X + x], black) << x << "," << y;

  // Below the question's rectangle (the stand-in renderer paints its lines unbroken).
  for (const int32_t x0 : {54, 175}) {
    int inked = 0;
    const uint16_t fill = screen_back->rows[MACRO_CONFIRM_Y + 109][MACRO_CONFIRM_X + x0];
    for (int32_t y = 92; y <= 109; ++y)
      for (int32_t x = x0; x <= x0 + 62; ++x)
        inked += screen_back->rows[MACRO_CONFIRM_Y + y][MACRO_CONFIRM_X + x] != fill;
    EXPECT_GT(inked, 0) << "the button at " << x0 << " is named";
  }
}

// A pop-up window of the rectangle in slot 0, opened now.
int32_t popup(int32_t x0, int32_t y0, int32_t w, int32_t h, int slot = 0) {
  const int32_t id = window_add(x0, y0, x0 + w, y0 + h, message_window_draw, nullptr, 0, 1);
  window_set_rect(id, nullptr, static_cast<uint32_t>(slot), 1);
  MESSAGE_SLOT& s = message_slots[slot];
  s = MESSAGE_SLOT{};
  s.in_use = 1;
  s.window_id = static_cast<uint32_t>(id);
  s.open_time = frame_input.frame_time;
  return id;
}

TEST_F(Boxes, PopUpFrameAndExpiry) {
  frame_input.frame_time = 50000;
  struct TileCase {
    int32_t w, h;
    int32_t n, m;  // pieces across and rows down between the corners
  } tiles[] = {{44, 44, 3, 3}, {52, 60, 4, 5}, {300, 44, 35, 3}, {16, 20, 0, 0}};
  for (const TileCase& c : tiles) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    window_manager_reset();
    for (uint32_t y = 0; y < screen_back->height; ++y) std::fill_n(screen_back->rows[y], screen_back->width, 0);
    const int32_t x0 = 100, y0 = 100, right = x0 + 8 + 8 * c.n, bottom = y0 + c.h - 12;
    popup(x0, y0, c.w, c.h);
    window_lists_run(1);
    EXPECT_EQ(pieceAt(screen_back, x0, y0), WINDOW_FRAME_TOP_LEFT);
    EXPECT_EQ(pieceAt(screen_back, right, y0), WINDOW_FRAME_TOP_RIGHT);
    EXPECT_EQ(pieceAt(screen_back, x0, bottom), WINDOW_FRAME_BOTTOM_LEFT);
    EXPECT_EQ(pieceAt(screen_back, right, bottom), WINDOW_FRAME_BOTTOM_RIGHT);
    if (c.n > 0) {
      EXPECT_EQ(pieceAt(screen_back, right - 8, y0), WINDOW_FRAME_TOP);
      EXPECT_EQ(pieceAt(screen_back, right - 8, bottom), WINDOW_FRAME_BOTTOM);
    }
    if (c.m > 0) {
      EXPECT_EQ(pieceAt(screen_back, x0, y0 + 8 * c.m), WINDOW_FRAME_LEFT);
      EXPECT_EQ(pieceAt(screen_back, right, y0 + 8 * c.m), WINDOW_FRAME_RIGHT);
      EXPECT_EQ(pieceAt(screen_back, x0 + 8, y0 + 8), WINDOW_FRAME_CENTRE) << "the centre fills the inside";
    }
    EXPECT_EQ(pieceAt(screen_back, right + 8, y0), -1) << "nothing past the right corner";
  }

  // Closed once more than 3000 ms passed; two expiring in one run both go.
  window_manager_reset();
  const int32_t a = popup(100, 100, 60, 44, 0);
  const int32_t b = popup(200, 200, 60, 44, 1);
  frame_input.frame_time += 3000;
  window_lists_run(1);
  EXPECT_EQ(window_list(1).size(), 2u);
  EXPECT_EQ(message_slots[0].in_use, 1);
  frame_input.frame_time += 1;
  window_lists_run(1);
  EXPECT_TRUE(window_list(1).empty());
  EXPECT_EQ(message_slots[0].in_use, 0);
  EXPECT_EQ(message_slots[1].in_use, 0);
  EXPECT_NE(a, b);

  // A window whose slot names another window (or is free) closes without touching the slot.
  const int32_t stale = popup(100, 100, 60, 44, 2);
  message_slots[2].window_id = static_cast<uint32_t>(stale + 100);
  const int32_t freed = popup(100, 100, 60, 44, 3);
  message_slots[3].in_use = 0;
  window_lists_run(1);
  EXPECT_TRUE(window_list(1).empty());
  EXPECT_EQ(message_slots[2].in_use, 1);
  EXPECT_NE(freed, stale);
}

}  // namespace boxes_test
