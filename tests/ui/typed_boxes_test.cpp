// What the player types shows where each box lies: the chat line on the bottom bar, clear of the
// bar's buttons, and the fields of the windows at their places; the chat channel button at every
// channel, its menu, and a line sent once a channel is chosen; the caret only in the box the
// typing reaches, under the NPC's boxes and around a hidden window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/chat/chat_input_box.h"
#include "base/net/net_link.h"
#include "base/state/chat_input_state.h"
#include "base/state/pet_table.h"
#include "base/windows/confirm_box.h"
#include "base/windows/game_edit.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "engine/input/input.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "items/handlers/items_handlers.h"
#include "items/mail/mail_compose.h"
#include "items/stall/stall_setup.h"
#include "social/macro/confirm_box_handler.h"
#include "social/windows/macro_dialogs.h"
#include "tests/support/fake_net_client.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/game_screen/game_screen_buttons.h"
#include "ui/hud/hud.h"
#include "ui/hud/hud_channel_button.h"
#include "ui/hud/hud_events.h"
#include "ui/hud/hud_input.h"
#include "ui/item_words.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/nickname_window.h"

namespace typed_boxes_test {

using ui_test::FrameIn;

// A rectangle on the screen, right and bottom outside.
struct Area {
  int32_t left, top, right, bottom;
  bool holds(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class TypedBoxes : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    ASSERT_EQ(addPlayer(1000, 1000), 0);
    ASSERT_EQ(net_connect_chat(0x0100007F, 4001, 0, net_dispatch_message), 0);
    chat = veldra_test::FakeNetModule::chat();
    chat_input_state_reset();
    // As the game's entry leaves it: the chat line in the active list, focused.
    edit_list_add(&chat_input_box);
    edit_activate(&chat_input_box);
  }
  // One frame of the map as the game main task runs it (an open modal box in place of the HUD's
  // input); the clock moves on first, so that the typed characters are routed.
  void frame(const FrameIn& in = {}) {
    advance(40);
    bitmap16_fill(screen_back, 0);
    hitFill();
    input(in);
    hud_draw(screen_back);
    window_lists_run(0);
    if (MODAL_BOX_HANDLER) {
      MODAL_BOX_HANDLER();
    } else {
      hud_input();
    }
    window_lists_run(1);
  }
  void type(const std::string& text, const FrameIn& in = {}) {
    for (char c : text) input_add_char(static_cast<uint8_t>(c));
    frame(in);
  }
  static std::vector<uint16_t> picture() {
    std::vector<uint16_t> out;
    for (uint32_t y = 0; y < screen_back->height; ++y)
      out.insert(out.end(), screen_back->rows[y], screen_back->rows[y] + screen_back->width);
    return out;
  }
  // Pixels that changed since the picture, inside and outside the area.
  static std::pair<int, int> changed(const std::vector<uint16_t>& before, const Area& a) {
    int inside = 0, outside = 0;
    for (uint32_t y = 0; y < screen_back->height; ++y) {
      for (uint32_t x = 0; x < screen_back->width; ++x) {
        if (screen_back->rows[y][x] == before[y * screen_back->width + x]) continue;
        (a.holds(static_cast<int32_t>(x), static_cast<int32_t>(y)) ? inside : outside)++;
      }
    }
    return {inside, outside};
  }
  // Whether the box's caret, a white column after the text over the box's height, shows in some
  // frame of 1.2 s (the blink's period is 1 s).
  bool caretShows(CEditBox& box) {
    box.blink_time = 0.0;  // the blink counts on this test's clock, not an earlier test's
    for (int k = 0; k < 30; ++k) {
      frame();
      const CTL_RECT& r = box.caret_rect;
      const int32_t x = r.left + box.caret_offset() + 1;
      if (r.bottom <= r.top || x < 0 || x >= static_cast<int32_t>(screen_back->width)) continue;
      bool whole = true;
      for (int32_t y = std::max(r.top, 0); y < r.bottom && whole; ++y) whole = screen_back->rows[y][x] == 0xFFFF;
      if (whole) return true;
    }
    return false;
  }
  static std::string text(CEditBox& box) {
    char typed[256] = {};
    box.get_text(typed, sizeof typed);
    return typed;
  }
  veldra_test::FakeNetClient* chat = nullptr;
};

// The chat line lies at x 61 to 406, y 567 to 588: a typed line shows there whole, each character
// in white over the bar with nothing of the bar's buttons over it, and the caret blinks after it.
TEST_F(TypedBoxes, ChatLineShowsWhatIsTyped) {
  const Area line{61, 567, 407, 589};
  frame();
  const std::vector<uint16_t> before = picture();
  const std::string text = "hello there, anybody here";
  type(text);
  char typed[256] = {};
  chat_input_box.get_text(typed, sizeof typed);
  ASSERT_EQ(std::string(typed), text);
  frame();
  const auto [inside, outside] = changed(before, line);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  // Every character but the spaces has white ink in its own cell.
  const uint16_t white = pixel_ops.pack_rgb(0xFFFFFF);
  ASSERT_EQ(chat_input_box.scroll, 0);
  int32_t x0 = line.left;
  for (int32_t i = 0; i < chat_input_box.cells.count; ++i) {
    const int32_t w = chat_input_box.cells[i].width;
    int ink = 0;
    for (int32_t y = line.top; y < line.bottom; ++y)
      for (int32_t x = x0; x < x0 + w; ++x) ink += screen_back->rows[y][x] == white;
    if (text[i] != ' ') {
      EXPECT_GT(ink, 0) << "character " << i << " '" << text[i] << "' at x " << x0;
    }
    x0 += w;
  }
  ASSERT_LT(x0, line.right);
  // The caret: a white column right after the text in some frame of a second.
  bool caret = false;
  for (int k = 0; k < 25 && !caret; ++k) {
    frame();
    bool whole = true;
    for (int32_t y = line.top; y < line.bottom - 1; ++y) whole = whole && screen_back->rows[y][x0 + 1] == white;
    caret = whole;
  }
  EXPECT_TRUE(caret);
}

// The channel button shows at every channel the client holds, none chosen (8) too; at 8 a click
// on it opens the channel menu, a line typed there is sent nowhere, and once Local is chosen in
// the menu "hello" and Enter go to the chat link.
TEST_F(TypedBoxes, ChannelButtonAndMenu) {
  const Area button{HUD_CHANNEL_BUTTON_LEFT, HUD_CHANNEL_BUTTON_TOP, HUD_CHANNEL_BUTTON_RIGHT,
                    HUD_CHANNEL_BUTTON_BOTTOM};
  // The line's caret blinks: unfocused, it stays out of the pictures compared.
  chat_input_box.set_focused(false);
  chat_input_state.channel = -1;  // no picture
  frame();
  const std::vector<uint16_t> bare = picture();
  for (int32_t channel = 0; channel <= 9; ++channel) {
    SCOPED_TRACE(channel);
    chat_input_state.channel = channel;
    frame();
    const auto [inside, outside] = changed(bare, button);
    EXPECT_GT(inside, (HUD_CHANNEL_BUTTON_RIGHT - HUD_CHANNEL_BUTTON_LEFT) * 10) << "the picture fills the button";
    EXPECT_EQ(outside, 0);
  }

  edit_activate(&chat_input_box);
  chat_input_state.channel = CHAT_CHANNEL_NONE;
  type("hello");
  frame({.key = 13});
  EXPECT_TRUE(chat->sends.empty()) << "no channel chosen sends nothing";
  EXPECT_EQ(chat_input_box.text_bytes(), 0);

  const int32_t x = (button.left + button.right) / 2, y = (button.top + button.bottom) / 2;
  frame({.x = x, .y = y, .event = HUD_EV_MOVE});
  frame({.x = x, .y = y, .event = HUD_EV_LEFT_RELEASE});
  ASSERT_GE(window_slots[WindowKind::ChatChannelMenu], 0);
  // Each of the menu's six choices lies inside the menu's window.
  int32_t r[4] = {};
  uint32_t state = 0;
  window_get_rect(window_slots[WindowKind::ChatChannelMenu], r, &state, 0);
  for (const MDA_BUTTON& b : game_screen_buttons.chat_channel) {
    EXPECT_TRUE(b.left >= r[0] && b.right <= r[2] && b.top >= r[1] && b.bottom <= r[3])
        << b.left << "," << b.top << " in " << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
  }
  const MDA_BUTTON& local = game_screen_buttons.chat_channel[0];
  const int32_t lx = (local.left + local.right) / 2, ly = (local.top + local.bottom) / 2;
  frame({.x = lx, .y = ly, .event = HUD_EV_MOVE});
  frame({.x = lx, .y = ly, .event = HUD_EV_LEFT_RELEASE});
  EXPECT_EQ(chat_input_state.channel, 0);
  EXPECT_LT(window_slots[WindowKind::ChatChannelMenu], 0);

  // The line to no channel counted as one for the flood wait: Local's two seconds pass first.
  advance(2100);
  chat->sends.clear();
  type("hello");
  frame({.key = 13});
  ASSERT_EQ(chat->sends.size(), 1u);
  EXPECT_EQ(chat->sends[0].id, 0x40075u);
  EXPECT_EQ(chat->sends[0].payload, (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', 0}));
}

// The fields of the windows: each opened as the game opens it, focused and typed into, shows the
// typed text inside its own place in the window and changes nothing else.
TEST_F(TypedBoxes, WindowFieldsShowWhatIsTyped) {
  struct Case {
    const char* name;
    void (*open)();
    WindowKind kind;
    uint8_t topmost;
    CEditBox* box;
    Area place;  // relative to the window's corner
  };
  const auto pet = [] {
    PET_RECORD& p = pet_table[0];
    p = PET_RECORD{};
    p.id = 100;
    p.look = 101;
    pet_state.loaded = 1;
    pet_slots_rebuild();
    pet_current_index = 0;
    pet_window_toggle();
  };
  const Case cases[] = {
      {"pet name", pet, WindowKind::Pet, 0, &pet_name_edit, {76, 210, 194, 226}},
      {"nickname", nickname_window_toggle, WindowKind::Nickname, 1, &nickname_edit, {65, 42, 211, 59}},
      {"help search", help_window_toggle, WindowKind::Help, 0, &help_search_edit, {309, 398, 467, 415}},
      {"title", title_window_toggle, WindowKind::Title, 0, &title_edits[0], {21, 70, 147, 86}},
      {"mail addressee", mail_open_compose_window, WindowKind::MailCompose, 0, &mail_name_box(), {63, 51, 158, 65}},
      {"mail subject", mail_open_compose_window, WindowKind::MailCompose, 0, &mail_title_box(), {63, 76, 235, 90}},
      {"mail text", mail_open_compose_window, WindowKind::MailCompose, 0, &mail_text_box(), {28, 106, 234, 120}},
      {"mail id", mail_open_compose_window, WindowKind::MailCompose, 0, &mail_id_box(), {189, 51, 234, 65}},
      {"mail gold", mail_open_compose_window, WindowKind::MailCompose, 0, &mail_gold_box(), {68, 289, 148, 303}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_close_all();
    c.open();
    ASSERT_GE(window_slots[c.kind], 0);
    int32_t r[4] = {};
    uint32_t state = 0;
    window_get_rect(window_slots[c.kind], r, &state, c.topmost);
    c.box->clear_text();
    edit_activate(c.box);
    // The pointer on the ground at the screen's left edge, away from every window and panel.
    const FrameIn away{.x = 3, .y = 300};
    frame(away);
    const std::vector<uint16_t> before = picture();
    c.box->insert_text("12345");
    frame(away);
    // The text's line is 16 pixels high, centred on the field: in a lower field it reaches a pixel
    // past the top and bottom.
    const Area place{r[0] + c.place.left, r[1] + c.place.top - 2, r[0] + c.place.right, r[1] + c.place.bottom + 2};
    const auto [inside, outside] = changed(before, place);
    EXPECT_GT(inside, 5 * 5) << "the five digits";
    EXPECT_EQ(outside, 0);
  }
}

// The caret shows only in the field the typing reaches. The NPC dialogue, its option box and a
// question leave the chat line its focus but take the typing themselves: no caret in the line, and
// "abc" lands nowhere; once the box is gone the caret and the typing are back in the line. The
// NPC's text input takes the typing into its own box, where the caret shows.
TEST_F(TypedBoxes, CaretOnlyWhereTheTypingGoes) {
  struct Case {
    const char* name;
    void (*open)();
    CEditBox* takes;  // the modal box's own field, null: none
  };
  const Case cases[] = {
      {"dialogue", [] { macro_dialog_open(0x20); }, nullptr},
      {"options", [] { macro_dialog_open(0x21); }, nullptr},
      {"question",
       [] {
         confirm_box_open("Leave the town?", {}, {});
         MODAL_BOX_HANDLER = confirm_box_handler;
       },
       nullptr},
      {"text input", [] { macro_dialog_open(0x50); }, &command_edit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chat_input_box.clear_text();
    edit_activate(&chat_input_box);
    EXPECT_TRUE(caretShows(chat_input_box));

    c.open();
    ASSERT_NE(MODAL_BOX_HANDLER, nullptr);
    type("abc");
    EXPECT_FALSE(caretShows(chat_input_box));
    EXPECT_EQ(text(chat_input_box), "");
    if (c.takes) {
      EXPECT_TRUE(caretShows(*c.takes));
      EXPECT_EQ(text(*c.takes), "abc");
      edit_deactivate(c.takes);
    }
    // Every close of these boxes gives the chat line the focus.
    MODAL_BOX_HANDLER = nullptr;
    confirm_box_clear();
    edit_activate(&chat_input_box);
    EXPECT_TRUE(caretShows(chat_input_box));
    type("x");
    EXPECT_EQ(text(chat_input_box), "x");
  }
}

// A window hidden while its field takes the typing (the own stall's set-up while the stall runs)
// hands the typing and the caret to the chat line; shown again, both stay there.
TEST_F(TypedBoxes, CaretFollowsTheTypingAroundAHiddenWindow) {
  frame();
  stall_open_setup_window();
  ASSERT_GE(window_slots[WindowKind::OwnStall], 0);
  CEditBox& price = amount_edits[7];
  price.clear_text();
  type("5");
  EXPECT_EQ(text(price), "5");
  EXPECT_TRUE(caretShows(price));
  EXPECT_FALSE(caretShows(chat_input_box));

  stall_set_window_hidden(true);
  type("x");
  EXPECT_EQ(text(chat_input_box), "x");
  EXPECT_TRUE(caretShows(chat_input_box));

  stall_set_window_hidden(false);
  type("y");
  EXPECT_EQ(text(chat_input_box), "xy");
  EXPECT_EQ(text(price), "5");
  EXPECT_TRUE(caretShows(chat_input_box));
  EXPECT_FALSE(caretShows(price));
}

}  // namespace typed_boxes_test
