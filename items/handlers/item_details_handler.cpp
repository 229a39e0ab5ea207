// The details of one item (0x7000d, and 0x120006 for chat links): the tooltip of the item's
// definition with the player's own item values, built from a copy so that the shared
// definition stays as loaded.
#include "base/chat/chat_log.h"
#include "base/windows/tip_state.h"
#include "items/containers/item_entry.h"
#include "items/handlers/items_handlers.h"
#include "items/tip/tip_text.h"

void item_on_details(uint32_t, int32_t result, net_msg::Payload payload) {
  if (result != 0 || payload.empty()) {
    chat_log_add(7, 0, "", "Item details error, please contact GM!", 0);
    return;
  }
  plat::ByteReader r = payload.reader();
  const ITEM_ENTRY_MSG e = item_entry_read(r);
  if (e.slot.id == 0) return;
  const ITEM_DEF* def = item_find_def(static_cast<uint32_t>(e.slot.id));
  if (!def) return;
  ITEM_DEF copy = *def;
  ITEM_BODY body = item_def_body(copy);
  item_entry_lay_effects(e, body);
  item_def_set_body(copy, body);
  tip_show_text(item_format_tip(copy, body), TIP_ITEM_COPY_SIZE, tip_state.kind);
}
