// Mail: the compose window's checks, head and addressee wait, the mailbox and the mail window
// through the real window lists, and the mail replies, short and miscounted ones included.
#include <algorithm>
#include <cstring>

#include "base/game/game_leave_mode.h"
#include "base/game/task_state.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/windows/confirm_box.h"
#include "base/windows/game_edit.h"
#include "base/windows/modal_box.h"
#include "base/windows/tip_state.h"
#include "base/windows/window_slots.h"
#include "items/handlers/items_handlers.h"
#include "items/mail/mail_compose.h"
#include "items/mail/mail_list.h"
#include "items/mail/mail_requests.h"
#include "items/mail/mail_state.h"
#include "items/windows/amount_window.h"
#include "items/windows/mail_box_window.h"
#include "items/windows/mail_read_window.h"
#include "tests/items/item_payloads.h"
#include "tests/support/item_tables.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/window_control/window_toggles.h"

namespace mail_test {

using namespace item_test;
using ui_test::FrameIn;

// The event codes that click() sends for a left press and its release.
constexpr uint8_t kLeftPress = 244, kLeftRelease = 245;
constexpr int32_t kX = 40, kY = 60;  // the mail windows' corner

// The fields of one mail record; an unset field keeps the default shown here, so a test names only
// what it checks.
struct MailSpec {
  uint32_t id = 1;
  uint32_t sender_id = 1002;
  const char* sender = "Trader";
  const char* title = "Goods";
  int32_t days = 7, item = 0, gold = 0;
  uint8_t kind = 1, amount = 0;
  int16_t details = 0;
};

// Builds one mail record as the list reply carries it: the entry starts zeroed, so a short sender
// or title ends in a NUL, and mail_entry_write lays out the bytes.
std::string mailRecord(const MailSpec& s) {
  MAIL_ENTRY m{};
  m.id = s.id;
  m.sender_id = s.sender_id;
  // The fields hold what fits, with no NUL when full.
  std::memcpy(m.sender, s.sender, std::min(std::strlen(s.sender), sizeof m.sender));
  std::memcpy(m.title, s.title, std::min(std::strlen(s.title), sizeof m.title));
  m.days = s.days;
  m.item_id = s.item;
  m.gold = s.gold;
  m.kind = s.kind;
  m.amount = s.amount;
  m.details = s.details;
  plat::ByteWriter w;
  mail_entry_write(w, m);
  return bytes(w);
}

// An addressee record: the id as four bytes, then the name in a 16-byte field, 20 bytes in all.
// The same layout is expected in the check's request and fed back as its answer.
std::string addressee(uint32_t id, const char* name) {
  plat::ByteWriter w;
  w.u32(id);
  w.fixedString(name, 16);
  return bytes(w);
}

// Runs the game screen with an item table where only the potion may be mailed, and a first bag
// page holding five potions, one sword and one potion.
class MailTest : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    itemwrite::ItemSpec potion = veldra_test::plain_item(2001, "Small Potion", 28);
    potion.mailable = true;
    veldra_test::load_item_tables(dir, {potion, veldra_test::plain_item(3001, "Iron Sword", 30)});
    C().pages[0].loaded = 1;
    C().pages[0].slots[0] = slot(2001, 5, 28);
    C().pages[0].slots[1] = slot(3001, 1, 30);
    C().pages[0].slots[2] = slot(2001, 1, 28);
  }
  static ITEM_CONTAINERS& C() { return item_containers(); }
  // One frame: the input is set, then every window list runs once.
  static void frame(const FrameIn& in = {}) {
    input(in);
    window_lists_run(0);
  }
  // A press and then a release at a point measured from the mail windows' corner.
  static void click(int32_t x, int32_t y) {
    frame({.x = kX + x, .y = kY + y, .event = kLeftPress});
    frame({.x = kX + x, .y = kY + y, .event = kLeftRelease});
  }
  // Takes the stored yes action, clears the box and the modal handler, then runs the action;
  // clearing first means a box the action opens is not wiped afterwards.
  static void answerYes() {
    ConfirmCallback yes = confirm_box.yes;
    confirm_box_clear();
    MODAL_BOX_HANDLER = nullptr;
    yes();
  }
  static void type(CEditBox& box, const char* text) {
    box.clear_text();
    box.insert_text(text);
  }
  // The compose window open with its boxes filled.
  static void compose(const char* id, const char* name, const char* title, const char* text = "", const char* gold = "") {
    // The window opens and draws one frame only when it is not open yet, so a second call keeps
    // the attachment and only retypes the boxes.
    if (window_slots[WindowKind::MailCompose] < 0) {
      mail_open_compose_window();
      frame();
    }
    type(mail_id_box(), id);
    type(mail_name_box(), name);
    type(mail_title_box(), title);
    type(mail_text_box(), text);
    type(mail_gold_box(), gold);
  }
  // A bag item picked up from the first page.
  static void pick(int32_t slot, int32_t chosen) {
    // Sets the drag state as a pick from bag page 0 would. A chosen amount above 0 stands as the
    // amount window's answer; 0 leaves none pending, with 1 as the amount.
    item_drag.active = 1;
    item_drag.source_kind = DRAG_SOURCE_BAG;
    item_drag.pick = slot;
    item_drag.item_id = C().pages[0].slots[slot].id;
    amount_window.pending = chosen > 0;
    amount_window.chosen = chosen > 0 ? chosen : 1;
  }
  std::vector<uint32_t> sentIds() const {
    std::vector<uint32_t> out;
    for (const auto& m : world->sends) out.push_back(m.id);
    return out;
  }
  // Searches from the newest send, so a repeated request gives its last copy, or null when none
  // was sent.
  const veldra_test::FakeMessage* lastSent(uint32_t id) const {
    for (auto it = world->sends.rbegin(); it != world->sends.rend(); ++it)
      if (it->id == id) return &*it;
    return nullptr;
  }
  bool said(const std::string& line) {
    const auto& lines = hp().debugLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Sends one list reply whose count argument is the number of mails given.
  void list(std::initializer_list<MailSpec> mails) {
    std::string payload;
    for (const MailSpec& m : mails) payload += mailRecord(m);
    dispatch(MSG_MAIL_LIST, static_cast<int32_t>(mails.size()), payload);
  }
  // The reply the server's check gives, delivered by the wait's next frame.
  void queueAddressee(uint32_t id, const char* name) {
    const std::string p = addressee(id, name);
    world->inbound.push_back({MSG_MAIL_ADDRESSEE, 0, std::vector<uint8_t>(p.begin(), p.end())});
  }
};

// ---- compose ----------------------------------------------------------------------------------

using MailCompose = MailTest;

// Each case passes the checks before its own and fails one: empty id, empty name, empty title,
// then gold typed with no style chosen. None may send, and none opens a confirm box.
TEST_F(MailCompose, ChecksInOrder) {
  const struct {
    const char *id, *name, *title, *gold;
    int32_t style;
    const char* text;
  } cases[] = {
      {"", "Trader", "Hi", "", 0, "The nickname and ID of addressee can\xA1\xAFt be empty!"},
      {"1002", "", "Hi", "", 0, "The nickname and ID of addressee can\xA1\xAFt be empty!"},
      {"1002", "Trader", "", "", 0, "Mail subject can\xA1\xAFt be empty!"},
      {"1002", "Trader", "Hi", "100", 0,
       "Please choose mail style\xA3\xA8send gold or pay for withdrawing letter\xA3\xA9!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Pop-ups and sends from the previous case are cleared so each case sees only its own.
    message_slots_clear();
    world->sends.clear();
    compose(c.id, c.name, c.title, "text", c.gold);
    mail_state.style = c.style;
    mail_compose_send();
    EXPECT_TRUE(world->sends.empty());
    EXPECT_EQ(popups(), std::vector<std::string>{c.text});
    EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  }
}

// Gold style, a one-potion attachment and a found addressee: the first send only checks the
// addressee, and the mail goes out once the confirm box is answered.
TEST_F(MailCompose, HeadAndConfirmedSend) {
  compose("1002", "Trader", "Hello", "Hi there", "100");
  mail_state.style = MAIL_STYLE_GOLD;
  pick(2, 1);
  mail_compose_attach();
  EXPECT_EQ(item_drag.active, 0);  // the pick ends on the cell
  world->sends.clear();
  queueAddressee(1002, "Trader");
  mail_compose_send();
  // Before the answer only the check has gone out.
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{MSG_MAIL_ADDRESSEE});
  EXPECT_STREQ(confirm_box.question, "Addressee: Trader ID:1002, are you sure to send?");
  answerYes();
  const veldra_test::FakeMessage* m = lastSent(MSG_MAIL_SEND);
  ASSERT_NE(m, nullptr);
  // The expected request: id, 32-byte title, a byte of 1 and three zeros, the slot, the gold, the
  // amount, a zero byte, then the text length counting its NUL and the text; 52 fixed bytes plus
  // 9.
  plat::ByteWriter w;
  w.u32(1002);
  w.fixedString("Hello", 32);
  w.u8(1);
  w.zeros(3);
  w.i32(2);  // slot 2 of page 0
  w.i32(100);
  w.u8(1);
  w.zeros(1);
  w.u16(9);
  w.bytes("Hi there", 9);
  EXPECT_EQ(m->payload, w.data());
  EXPECT_EQ(m->payload.size(), 52u + 8 + 1);
}

// No attachment is -25; a full title has no NUL; 300 units go as 255.
TEST_F(MailCompose, HeadEdges) {
  // 32 characters fill the title field, so no NUL follows them in the request.
  const char* title = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  compose("1002", "Trader", title);
  queueAddressee(1002, "Trader");
  mail_compose_send();
  answerYes();
  const veldra_test::FakeMessage* m = lastSent(MSG_MAIL_SEND);
  ASSERT_NE(m, nullptr);
  // With empty text only its NUL follows the 52 fixed bytes.
  ASSERT_EQ(m->payload.size(), 53u);
  EXPECT_EQ(std::string(m->payload.begin() + 4, m->payload.begin() + 36), title);
  plat::ByteReader r(m->payload.data(), m->payload.size());
  // Offset 40 holds the slot, -25 with nothing attached; then gold 0, amount 0, a skipped byte and
  // the text length 1.
  r.seek(40);
  EXPECT_EQ(r.i32(), -25);
  EXPECT_EQ(r.i32(), 0);
  EXPECT_EQ(r.u8(), 0);
  r.skip(1);
  EXPECT_EQ(r.u16(), 1);

  // A stack of 300 with all 300 chosen: the attachment keeps 300, but the request's single amount
  // byte at 48 carries 255, with slot 0 at 40.
  C().pages[0].slots[0].amount = 300;
  pick(0, 300);
  mail_compose_attach();
  EXPECT_EQ(mail_state.attached_amount, 300);
  queueAddressee(1002, "Trader");
  mail_compose_send();
  answerYes();
  m = lastSent(MSG_MAIL_SEND);
  EXPECT_EQ(m->payload[48], 255);
  EXPECT_EQ(m->payload[40], 0);
}

// The check sends the typed id while the name is the one it last went with, and id 0 with the name
// once the name changes.
TEST_F(MailCompose, AddresseeCheckId) {
  compose("1002", "Trader", "Hi");
  world->sends.clear();
  mail_check_addressee();  // the first check sends the typed id
  mail_check_addressee();  // the same name again
  type(mail_name_box(), "Bob");
  mail_check_addressee();  // a changed name goes by name
  ASSERT_EQ(world->sends.size(), 3u);
  const std::string byId = addressee(1002, "Trader");
  EXPECT_EQ(world->sends[0].payload, std::vector<uint8_t>(byId.begin(), byId.end()));
  EXPECT_EQ(world->sends[1].payload, world->sends[0].payload);
  const std::string byName = addressee(0, "Bob");
  EXPECT_EQ(world->sends[2].payload, std::vector<uint8_t>(byName.begin(), byName.end()));
  EXPECT_EQ(world->sends[2].arg, 0);

  // A press on the title box checks too; Enter in the id box as well.
  world->sends.clear();
  // At (100, 80) from the corner a press on the title box starts a check, and Enter in the id box
  // starts another.
  click(100, 80);
  mail_id_box().on_enter();
  EXPECT_EQ(sentIds(), (std::vector<uint32_t>{MSG_MAIL_ADDRESSEE, MSG_MAIL_ADDRESSEE}));
}

// The wait for the check's answer ends however the answer fails to come; the mail then counts as
// having no addressee and nothing is sent.
TEST_F(MailCompose, AddresseeWaitEnds) {
  // Each case ends the wait a different way: a failed send, a lost link, a leave to the login
  // screen, or no answer at all.
  const struct {
    const char* name;
    void (*setup)(veldra_test::FakeNetClient*);
  } cases[] = {
      {"send fails", [](veldra_test::FakeNetClient* w) { w->sendResult = -1; }},
      {"link lost", [](veldra_test::FakeNetClient*) { link_lost_word = 2; }},
      {"leaving", [](veldra_test::FakeNetClient*) { game_leave_mode = {1, GAME_LEAVE_TO_LOGIN}; }},
      {"silent server", [](veldra_test::FakeNetClient*) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    compose("1002", "Trader", "Hi");
    message_slots_clear();
    world->sends.clear();
    c.setup(world);
    // now() is read around the send to time how long the wait took.
    const uint32_t start = now();
    mail_compose_send();
    EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
    EXPECT_EQ(lastSent(MSG_MAIL_SEND), nullptr);
    EXPECT_EQ(mail_state.reply_state, MAIL_REPLY_NOT_FOUND);
    EXPECT_EQ(popups(), std::vector<std::string>{"The addressee doesn\xA1\xAFt exist, please check and input again!"});
    // Only the silent server waits the full MAIL_ADDRESSEE_WAIT_MS, within 200 ms more; the others
    // end in under 100 ms.
    if (std::string(c.name) == "silent server") {
      EXPECT_GE(now() - start, MAIL_ADDRESSEE_WAIT_MS);
      EXPECT_LT(now() - start, MAIL_ADDRESSEE_WAIT_MS + 200);
    } else {
      EXPECT_LT(now() - start, 100u);
    }
    // The globals the setup changed go back so the next case starts clean.
    world->sendResult = 0;
    link_lost_word = 0;
    game_leave_mode = {0, GAME_LEAVE_NONE};
  }
  // An unknown addressee's answer: the name box takes the focus.
  compose("1002", "Nobody", "Hi");
  // An answer with id 0 and an empty name counts as no such addressee.
  queueAddressee(0, "");
  mail_compose_send();
  EXPECT_EQ(lastSent(MSG_MAIL_SEND), nullptr);
  EXPECT_TRUE(mail_name_box().is_focused());
}

// Drops picks on the item cell at (30, 280) from the corner.
TEST_F(MailCompose, Attachments) {
  mail_open_compose_window();
  frame();
  // The sword may not be mailed: the pick stays.
  pick(1, 1);
  // A release over the cell drops the held pick there.
  frame({.x = kX + 30, .y = kY + 280, .event = kLeftRelease});
  EXPECT_EQ(popups(), std::vector<std::string>{"The item is not allowed to be mailed!"});
  EXPECT_EQ(mail_state.attached_slot, -1);
  EXPECT_EQ(item_drag.active, 1);
  // One potion attaches one.
  pick(2, 1);
  frame({.x = kX + 30, .y = kY + 280, .event = kLeftRelease});
  EXPECT_EQ(mail_state.attached_slot, 2);
  EXPECT_EQ(mail_state.attached_page, 0);
  EXPECT_EQ(mail_state.attached_amount, 1);
  EXPECT_EQ(item_drag.active, 0);
  // A stack without a chosen amount asks for it; the attachment stays as it was.
  pick(0, 0);
  frame({.x = kX + 30, .y = kY + 280, .event = kLeftRelease});
  EXPECT_GE(window_slots[WindowKind::AmountEntry], 0);
  EXPECT_EQ(mail_state.attached_slot, 2);
  // With the amount chosen it is taken.
  pick(0, 4);
  mail_compose_attach();
  EXPECT_EQ(mail_state.attached_slot, 0);
  EXPECT_EQ(mail_state.attached_amount, 4);
  // Closing forgets the attachment and releases the boxes.
  mail_compose_close();
  EXPECT_EQ(mail_state.attached_slot, -1);
  EXPECT_EQ(window_slots[WindowKind::MailCompose], -1);
}

// The attached potions moved to another slot by the bag's move reply: the cell empties and the
// mail goes without an attachment; a stack that shrank under the cell sends what is left.
TEST_F(MailCompose, AnAttachmentFollowsItsPlace) {
  // Four of the first stack's five potions are attached, then two bag move replies change slot 0
  // under the cell.
  compose("1002", "Trader", "Hello");
  pick(0, 4);
  mail_compose_attach();
  ASSERT_EQ(mail_state.attached_slot, 0);
  // 0x70004 reports slot 0 now holding 3 potions and slot 4 none; after a frame the attachment
  // shrinks to 3.
  dispatch(0x70004, 2, placed(0, slot(2001, 3, 28)) + placed(4, slot(-1, 0)));
  frame({.x = kX + 30, .y = kY + 200});
  EXPECT_EQ(mail_state.attached_amount, 3);
  // Now slot 0 is empty and the potions sit in slot 5: the attachment is dropped, and the mail
  // goes with slot -25 and amount 0.
  dispatch(0x70004, 2, placed(0, slot(-1, 0)) + placed(5, slot(2001, 3, 28)));
  frame({.x = kX + 30, .y = kY + 200});
  EXPECT_EQ(mail_state.attached_slot, -1);
  EXPECT_EQ(mail_state.attached_amount, 0);
  queueAddressee(1002, "Trader");
  mail_compose_send();
  answerYes();
  const veldra_test::FakeMessage* m = lastSent(MSG_MAIL_SEND);
  ASSERT_NE(m, nullptr);
  plat::ByteReader r(m->payload.data(), m->payload.size());
  r.seek(40);
  EXPECT_EQ(r.i32(), -25);
  r.skip(4);
  EXPECT_EQ(r.u8(), 0);
}

// -9 and -1 each give their own failure pop-up and keep the window; 0 reports success and closes
// it.
TEST_F(MailCompose, SendResults) {
  const struct {
    int32_t result;
    const char* text;
    bool closes;
  } cases[] = {
      {-9, "Failed to send mail, there is no envelop in your inventory, please buy some from Item Mall!", false},
      {-1, "Failed to send mail!", false},
      {0, "Send mail successfully!", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    message_slots_clear();
    // The window is opened afresh for each case, since success closes it.
    mail_compose_open();
    dispatch(MSG_MAIL_SEND, c.result);
    EXPECT_EQ(popups(), std::vector<std::string>{c.text});
    EXPECT_EQ(window_slots[WindowKind::MailCompose] < 0, c.closes);
  }
  // The success case also writes this debug line.
  EXPECT_TRUE(said("mail sent"));
  // 0x17000b toggles the window.
  dispatch(MSG_MAIL_COMPOSE, 0);
  EXPECT_GE(window_slots[WindowKind::MailCompose], 0);
  EXPECT_TRUE(said("window open mail-compose"));
  dispatch(MSG_MAIL_COMPOSE, 0);
  EXPECT_EQ(window_slots[WindowKind::MailCompose], -1);
}

// ---- mailbox ----------------------------------------------------------------------------------

using MailBox = MailTest;

// A count of 0 asks for nothing; a count above 0 requests the list with 20 as its argument and
// marks mail as waiting.
TEST_F(MailBox, ListsAndCount) {
  dispatch(MSG_MAIL_COUNT, 0);
  EXPECT_TRUE(world->sends.empty());
  dispatch(MSG_MAIL_COUNT, 3);
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, MSG_MAIL_LIST);
  EXPECT_EQ(world->sends[0].arg, 20);
  EXPECT_EQ(mail_new_waiting, 1);

  list({{.id = 1}, {.id = 2}, {.id = 3, .title = "Third"}});
  ASSERT_EQ(mail_list().mails.count, 3);
  // The mails are stored in reverse of the order received, so id 3 comes first.
  EXPECT_EQ(mail_list().mails.data[0].id, 3u);  // the third first
  EXPECT_EQ(mail_list().mails.data[2].id, 1u);
  EXPECT_TRUE(said("mail list 3"));
  // The box listed again: the mails are replaced where they stand, none doubled.
  list({{.id = 1}, {.id = 2, .days = 3}, {.id = 3}});
  ASSERT_EQ(mail_list().mails.count, 3);
  EXPECT_EQ(mail_list().mails.data[1].days, 3);
  EXPECT_EQ(mail_list().mails.data[0].id, 3u);

  message_slots_clear();
  // A count of 20 shows the box-full warning.
  dispatch(MSG_MAIL_COUNT, 20);
  EXPECT_EQ(popups(), std::vector<std::string>{
                          "The email box has been full. Please delete some emails before reading new email."});
  message_slots_clear();
  // At 19 mails a new-mail notice raises the count to 20, so the full warning follows the notice.
  mail_state.count = 19;
  dispatch(MSG_MAIL_NEW, 0);
  EXPECT_EQ(mail_state.count, 20);
  EXPECT_EQ(popups(), (std::vector<std::string>{
                          "You have new mail!",
                          "The email box has been full. Please delete some emails before reading new email."}));
}

// Six mails to a page: 6 mails stay on page 0, 7 reach page 1 and 13 reach page 2.
TEST_F(MailBox, PagesAndRows) {
  const struct {
    int count, last;
  } pages[] = {{0, 0}, {6, 0}, {7, 1}, {13, 2}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.count);
    mail_list().mails.free();
    // Each single-mail list adds one mail, since each id is new.
    for (int i = 0; i < p.count; ++i) list({{.id = static_cast<uint32_t>(100 + i)}});
    EXPECT_EQ(mail_box_last_page(), p.last);
  }
  // 13 mails: page down stops at the last page, up at 0.
  mail_box_toggle();
  EXPECT_TRUE(said("window open mail-box"));
  // (230, 375) pages down and (205, 375) up; four presses each way run past both ends.
  for (int i = 0; i < 4; ++i) click(230, 375);
  EXPECT_EQ(mail_state.page, 2);
  for (int i = 0; i < 4; ++i) click(205, 375);
  EXPECT_EQ(mail_state.page, 0);
  // A row click asks for that mail and forgets the details; a row past the list does nothing.
  click(230, 375);
  world->sends.clear();
  mail_state.details_present = 1;
  // Rows are 50 pixels apart from y 62: page 1's row 1 is index 6 + 1 = 7, and that mail's id goes
  // as the read request's argument.
  click(100, 62 + 50 * 1 + 10);  // page 1, row 1: mail 7 from the front
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, MSG_MAIL_READ);
  EXPECT_EQ(static_cast<uint32_t>(world->sends[0].arg), mail_list().mails.data[7].id);
  EXPECT_EQ(mail_state.details_present, 0);
  EXPECT_EQ(mail_list().selection[1], 1);
  click(230, 375);
  world->sends.clear();
  // 13 mails leave one on page 2, so row 1 there is empty and nothing is sent.
  click(100, 62 + 50 * 1 + 10);  // page 2 holds one mail
  EXPECT_TRUE(world->sends.empty());
  // The HUD's button opens the list while mail waits.
  mail_box_close();
  mail_box_toggle();
  EXPECT_GE(window_slots[WindowKind::MailBox], 0);
}

// A word of 1 in the delete reply is a failure and keeps the mail; 0 removes it, and with the list
// empty the waiting flag clears.
TEST_F(MailBox, DeleteLastClearsFlag) {
  list({{.id = 5}});
  mail_state.current_id = 5;
  message_slots_clear();
  dispatch(MSG_MAIL_DELETE, 5, i32s({1}));
  EXPECT_EQ(popups(), std::vector<std::string>{"Failed to delete the mail!"});
  EXPECT_EQ(mail_new_waiting, 1);
  dispatch(MSG_MAIL_DELETE, 5, i32s({0}));
  EXPECT_EQ(mail_list().mails.count, 0);
  EXPECT_EQ(mail_new_waiting, 0);
}

// ---- the mail window --------------------------------------------------------------------------

using MailRead = MailTest;

// The text is cut to at most 1,023 bytes without splitting a double-byte character.
TEST_F(MailRead, BodyKeepsWholeCharacters) {
  list({{.id = 9}});
  // 1,022 single bytes, then double-byte characters: the one that would hold byte 1,023 goes.
  std::string body(1022, 'a');
  for (int i = 0; i < 40; ++i) body += "\xB0\xA1";
  dispatch(MSG_MAIL_READ, 9, body);
  // 1,022 + 2 would pass 1,023, so the whole pair goes and 1,022 bytes remain.
  EXPECT_EQ(std::strlen(mail_state.text), 1022u);
  EXPECT_EQ(mail_state.current_id, 9u);
  EXPECT_GE(window_slots[WindowKind::MailRead], 0);
  EXPECT_TRUE(said("window open mail-read"));
  frame();  // drawn with its text
  // Single bytes have nothing to split: 1,100 are cut to exactly 1,023.
  dispatch(MSG_MAIL_READ, 9, std::string(1100, 'b'));
  EXPECT_EQ(std::strlen(mail_state.text), 1023u);
  EXPECT_GE(window_slots[WindowKind::MailRead], 0);  // opened afresh
}

// A mail with details set waits for its details before its window opens.
TEST_F(MailRead, DetailsAndTooltip) {
  list({{.id = 9, .item = 2001, .amount = 2, .details = 1}});
  dispatch(MSG_MAIL_READ, 9, "text");
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{MSG_MAIL_DETAILS});
  EXPECT_EQ(window_slots[WindowKind::MailRead], -1);
  std::string details = entry(5, slot(2001, 2, 28));
  // The details reply carries one item entry, padded with zeros to MAIL_DETAILS_SIZE.
  details.resize(MAIL_DETAILS_SIZE, '\0');
  dispatch(MSG_MAIL_DETAILS, 9, details);
  EXPECT_EQ(mail_state.details_present, 1);
  EXPECT_GE(window_slots[WindowKind::MailRead], 0);
  const char* tip = mail_read_item_tip();
  ASSERT_NE(tip, nullptr);
  EXPECT_NE(std::string(tip).find("Small Potion"), std::string::npos);
  // A rest on the item cell shows it.
  advance(600);
  frame({.x = kX + 30, .y = kY + 280});
  EXPECT_EQ(tip_state.kind, TIP_KIND_MAIL);
  EXPECT_EQ(tip_state.shown, 1);
  // An empty details reply clears the flag.
  dispatch(MSG_MAIL_DETAILS, 9, "");
  EXPECT_EQ(mail_state.details_present, 0);
}

// Item cell (30, 280), gold cell (80, 295), delete button (110, 375). An ordinary mail sends each
// take-out request at once and asks only before deleting.
TEST_F(MailRead, TakeOutAndDelete) {
  list({{.id = 1, .item = 2001, .gold = 50, .kind = 1, .amount = 1},
        {.id = 2, .item = 2001, .gold = 300, .kind = MAIL_KIND_TOLL, .amount = 1}});
  // Another mail: the item at once, the gold cell, the plain delete.
  dispatch(MSG_MAIL_READ, 1, "hello");
  world->sends.clear();
  click(30, 280);
  click(80, 295);
  EXPECT_EQ(sentIds(), (std::vector<uint32_t>{MSG_MAIL_TAKE_ITEM, MSG_MAIL_TAKE_GOLD}));
  // The take-item request names the mail's id, 1.
  EXPECT_EQ(world->sends[0].arg, 1);
  click(110, 375);
  EXPECT_STREQ(confirm_box.question, "Are you sure to delete the mail?");
  world->sends.clear();
  answerYes();
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{MSG_MAIL_DELETE});

  // The toll mail asks before taking out, and its delete refuses it.
  dispatch(MSG_MAIL_READ, 2, "pay me");
  world->sends.clear();
  // A toll mail's item cell first opens a confirm box naming the 300 fee, its question cut to
  // CONFIRM_QUESTION_MAX.
  click(30, 280);
  EXPECT_TRUE(world->sends.empty());
  EXPECT_EQ(std::string(confirm_box.question),
            std::string("This is a toll mail, you should pay 300 VSO Currency for taking items of the letter out. Are "
                        "you sure to take it out?").substr(0, CONFIRM_QUESTION_MAX));
  answerYes();
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{MSG_MAIL_TAKE_ITEM});
  world->sends.clear();
  // Deleting a toll mail asks, then sends a refuse request for mail 2 in place of a delete.
  click(110, 375);
  EXPECT_STREQ(confirm_box.question, "Are you sure to");
  answerYes();
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{MSG_MAIL_REFUSE});
  EXPECT_EQ(world->sends[0].arg, 2);
}

// Reply at (185, 372) closes the mailbox, opens compose with the sender's id and "RE:" before the
// title, and sends an addressee check by that id.
TEST_F(MailRead, Reply) {
  list({{.id = 4, .sender_id = 1002, .title = "Goods"}});
  mail_box_toggle();
  dispatch(MSG_MAIL_READ, 4, "hi");
  world->sends.clear();
  click(185, 372);
  EXPECT_GE(window_slots[WindowKind::MailCompose], 0);
  EXPECT_EQ(window_slots[WindowKind::MailBox], -1);
  EXPECT_EQ(edit_get_int(&mail_id_box()), 1002);
  EXPECT_STREQ(edit_get_text_shared(&mail_title_box()), "RE:Goods");
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{MSG_MAIL_ADDRESSEE});
  EXPECT_EQ(plat::ByteReader(world->sends[0].payload.data(), 4).u32(), 1002u);
  // The answer fills the name.
  dispatch(MSG_MAIL_ADDRESSEE, 0, addressee(1002, "Trader"));
  EXPECT_STREQ(edit_get_text_shared(&mail_name_box()), "Trader");
  EXPECT_EQ(mail_state.reply_state, MAIL_REPLY_FOUND);

  // The fields filled before the window's first draw show their text from its start, and what
  // the player types follows it.
  const auto shown = [](CEditBox& b) {
    const std::string text = edit_get_text_shared(&b);
    return text.substr(b.scroll, b.last_visible(b.scroll) - b.scroll);
  };
  frame();
  EXPECT_EQ(shown(mail_name_box()), "Trader");
  EXPECT_EQ(shown(mail_id_box()), "1002");
  EXPECT_EQ(shown(mail_title_box()), "RE:Goods");
  // Typed characters go after the filled text, not before it.
  edit_activate(&mail_title_box());
  for (char c : std::string("XY")) mail_title_box().on_char(static_cast<uint8_t>(c), 0, 0);
  frame();
  EXPECT_EQ(shown(mail_title_box()), "RE:GoodsXY");
}

// Each reply goes to a freshly listed mail 1 with item 2001, gold 50 and kind 3. Only success
// changes it: taking the item clears the item, taking the gold clears the gold and the kind.
TEST_F(MailRead, WithdrawResults) {
  const struct {
    uint32_t id;
    int32_t result;
    int32_t word;
    const char* text;
    int32_t item, gold, kind;
  } cases[] = {
      {MSG_MAIL_TAKE_ITEM, -2, 0, "You don\xA1\xAFt have enough gold!", 2001, 50, 3},
      {MSG_MAIL_TAKE_ITEM, -1, 0, "Not enough space in your inventory!!", 2001, 50, 3},
      {MSG_MAIL_TAKE_ITEM, 1, 7, "Failed to withdraw mail!", 2001, 50, 3},
      {MSG_MAIL_TAKE_ITEM, 1, 0, "Withdraw mail successfully!", 0, 50, 3},
      {MSG_MAIL_TAKE_GOLD, 1, 0, "Withdraw mail successfully!", 2001, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    mail_list().mails.free();
    list({{.id = 1, .item = 2001, .gold = 50, .kind = 3, .amount = 1}});
    message_slots_clear();
    // The word after the result: with result 1, 0 is success and any other value a failure.
    dispatch(c.id, c.result, i32s({c.word}));
    EXPECT_EQ(popups(), std::vector<std::string>{c.text});
    const MAIL_ENTRY* m = mail_find(1);
    EXPECT_EQ(m->item_id, c.item);
    EXPECT_EQ(m->gold, c.gold);
    EXPECT_EQ(m->kind, c.kind);
  }
  // Refusing a toll mail: a failure keeps the window, success closes it.
  dispatch(MSG_MAIL_READ, 1, "x");
  message_slots_clear();
  // A refuse reply word of 1 fails and keeps the window; 0 closes it.
  dispatch(MSG_MAIL_REFUSE, 0, i32s({1}));
  EXPECT_EQ(popups(), std::vector<std::string>{"Failed to withdraw the mail!"});
  EXPECT_GE(window_slots[WindowKind::MailRead], 0);
  dispatch(MSG_MAIL_REFUSE, 0, i32s({0}));
  EXPECT_EQ(window_slots[WindowKind::MailRead], -1);
  // The waiting flag stays set while mails remain and clears on a refuse reply once the list is
  // empty.
  EXPECT_EQ(mail_new_waiting, 1);
  mail_list().mails.free();
  dispatch(MSG_MAIL_REFUSE, 0, i32s({0}));
  EXPECT_EQ(mail_new_waiting, 0);
}

// ---- short and miscounted replies -------------------------------------------------------------

using MailMessages = MailTest;

// Each reply is shorter than its count or type needs, or counts -1 or more mails than it carries;
// each must log one "Except code" line and change nothing.
TEST_F(MailMessages, Truncated) {
  list({{.id = 1, .item = 2001, .amount = 1}});
  mail_state.current_id = 1;
  // Two whole records; 143 bytes fall short of them, and a count of 3 asks for more than they
  // hold.
  const std::string two = mailRecord({.id = 7}) + mailRecord({.id = 8});
  const std::string details(MAIL_DETAILS_SIZE, '\x01');
  const struct {
    uint32_t id;
    int32_t arg;
    std::string payload;
  } cases[] = {
      {MSG_MAIL_LIST, 2, two.substr(0, 143)}, {MSG_MAIL_LIST, 3, two},     {MSG_MAIL_LIST, -1, two},
      {MSG_MAIL_TAKE_ITEM, 1, std::string(3, '\0')}, {MSG_MAIL_TAKE_GOLD, 1, ""},
      {MSG_MAIL_DELETE, 1, std::string(2, '\0')},  {MSG_MAIL_REFUSE, 0, std::string(1, '\0')},            {MSG_MAIL_ADDRESSEE, 0, addressee(5, "Bob").substr(0, 19)},
      {MSG_MAIL_DETAILS, 1, details.substr(0, 95)}, {MSG_MAIL_DETAILS, 1, details.substr(0, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.payload.size()));
    const size_t before = logLines("Except code").size();
    // reply_state is set to waiting first, so a short addressee answer that changed it would show.
    mail_state.reply_state = MAIL_REPLY_WAITING;
    // dispatchPrefix delivers only the first length bytes of the payload.
    dispatchPrefix(c.id, c.arg, c.payload, c.payload.size());
    EXPECT_EQ(logLines("Except code").size(), before + 1);
    EXPECT_EQ(mail_list().mails.count, 1);
    EXPECT_EQ(mail_find(1)->item_id, 2001);
    EXPECT_EQ(mail_state.details_present, 0);
    EXPECT_EQ(mail_state.reply_state, MAIL_REPLY_WAITING);
    EXPECT_EQ(window_slots[WindowKind::MailRead], -1);
  }
}

}  // namespace mail_test
