// The item mall's goods list and purchase results.
#include <vector>

#include "base/chat/chat_log.h"
#include "base/windows/message_box.h"
#include "items/handlers/items_handlers.h"
#include "items/windows/mall_window.h"

void mall_on_goods_list(uint32_t, int32_t count, net_msg::Payload payload) {
  // All rows are read before the held goods are freed; the list is then rebuilt in reply order and
  // category 0 selected.
  const std::vector<MALL_ROW> rows = payload.fieldRecords<MALL_ROW>(count, MALL_ROW_FIELDS, MALL_ROW_WALK);
  mall.goods.free();
  for (const MALL_ROW& row : rows) mall.goods.append(row);
  mall_set_category(0);
}

void mall_on_purchase_result(uint32_t, int32_t result, net_msg::Payload) {
  const char* text = nullptr;
  // Only 0, -1, -2, -3 and -6 go to the chat log; -7 shows a system message instead, and any other
  // result shows nothing.
  switch (result) {
    case 0: text = "Success in Purchase!"; break;
    case -1: text = "Wrong Item Parameter! "; break;
    case -2: text = "Not enough funds available. Purchase failes!"; break;
    case -3: text = "Bag is full or no extra slots to hold item. Purchase fails. "; break;
    case -6: text = "The purchased items have exceeded Maximum purchase amount which is 24."; break;
    case -7: show_system_message("Ingot has been locked. Please unlock it first", 0); return;
    default: return;
  }
  chat_log_add(7, 0, "", text, 0);
}
