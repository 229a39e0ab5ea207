// The trade replies of group 0x08: the request answered, asked by another player, cancelled, the
// offers placed and withdrawn, and the close after the confirm.
#include <algorithm>

#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/net/net_link.h"
#include "base/windows/game_edit.h"
#include "base/windows/message_box.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_slots.h"
#include "items/handlers/items_handlers.h"
#include "items/trade/trade_records.h"
#include "items/trade/trade_state.h"
#include "items/windows/trade_window.h"
#include "plat/platform.h"
#include "ui/window_control/window_toggles.h"
#include "world/scene/scene_chars.h"

namespace {

// The world message sent back to turn down an incoming request while the own stall window or a
// modal box is open.
constexpr uint32_t MSG_TRADE_CANCEL = 0x80003;

// The bag page in view; bag_page is clamped into 0..ITEM_BAG_PAGES - 1, so a stray value still
// picks a real page.
ITEM_BAG_PAGE& current_page() { return item_containers().pages[std::clamp(bag_page, 0, ITEM_BAG_PAGES - 1)]; }

void debug_say(const char* line) { plat::get().debugOut(line); }

// Resets the offer to a value-initialised one, so its codes, amounts, gold and placed flag are all
// cleared.
void offer_empty(ITEM_TRADE_OFFER& offer) { offer = ITEM_TRADE_OFFER{}; }

}  // namespace

// Clears the pending request on every result; 0 opens the trade window, -1 shows the failure
// message, and any other result only clears the flag.
void trade_on_request_refused(uint32_t, int32_t result, net_msg::Payload) {
  trade_request_pending = 0;
  if (result == 0) {
    trade_open_window();
  } else if (result == -1) {
    show_system_message("The target\xA1\xAFs state doesn\xA1\xAFt not match, trade request failed.", 0);
  }
}

// The asker is kept as partner before the check. The window opens only when no own stall window
// holds a slot and no modal box handler is set; otherwise a nonzero asker gets the cancel message.
void trade_on_request(uint32_t, int32_t asker, net_msg::Payload) {
  trade_state.partner_id = asker;
  if (window_slots[WindowKind::OwnStall] < 0 && !MODAL_BOX_HANDLER) {
    trade_open_window();
  } else if (asker != 0) {
    net_send_world(MSG_TRADE_CANCEL, 0, nullptr, 0);
  }
}

// Result -1 leaves the window open and shows an error box; any other result closes it.
void trade_on_cancel(uint32_t, int32_t result, net_msg::Payload) {
  if (result == -1) {
    show_message_box("Trade cancel error, please contact GM!", 1);
    return;
  }
  trade_close_window();
}

// The own offer is marked placed on both the viewed page and the working container, which these
// handlers keep in step.
void trade_on_offer_placed(uint32_t, int32_t, net_msg::Payload) {
  current_page().own_trade.placed = 1;
  item_containers().working.own_trade.placed = 1;
  debug_say("trade placed own");
}

// Only argument 0 with a payload of exactly OFFER_RECORD_SIZE bytes is read; anything else is
// dropped unchanged. The record's codes, amounts and gold become the partner offer, marked placed,
// on both the viewed page and the working container.
void trade_on_partner_offer(uint32_t, int32_t arg, net_msg::Payload payload) {
  if (arg != 0 || payload.size() != OFFER_RECORD_SIZE) return;
  plat::ByteReader r = payload.reader();
  OFFER_RECORD record{};
  plat::readFields(r, OFFER_RECORD_FIELDS, record, OFFER_RECORD_WALK);
  ITEM_TRADE_OFFER offer;
  std::copy(std::begin(record.code), std::end(record.code), offer.group.code);
  std::copy(std::begin(record.amount), std::end(record.amount), offer.group.amount);
  offer.group.gold = record.gold;
  offer.placed = 1;
  current_page().partner_trade = offer;
  item_containers().working.partner_trade = offer;
  debug_say("trade placed partner");
}

// The id is matched against the stored partner first, only when one is set, then against the own
// player id; an id matching neither changes nothing. A partner withdrawal also shows amount edit
// 5.
void trade_on_offer_withdrawn(uint32_t, int32_t who, net_msg::Payload) {
  const uint32_t id = static_cast<uint32_t>(who);
  if (trade_state.partner_id != 0 && id == static_cast<uint32_t>(trade_state.partner_id)) {
    offer_empty(current_page().partner_trade);
    offer_empty(item_containers().working.partner_trade);
    amount_edits[5].set_shown(true);
  } else if (id == scene_player_id) {
    offer_empty(current_page().own_trade);
    offer_empty(item_containers().working.own_trade);
  }
}
