// The stall replies of group 0x12: the own stall's set-up result and another character's stall
// opening, a stall closing, the purchase result, the browsed stall's goods list and the server's
// permission to set up.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/chat/chat_log.h"
#include "base/net/net_link.h"
#include "base/windows/message_box.h"
#include "items/handlers/item_text.h"
#include "items/handlers/items_handlers.h"
#include "items/stall/stall_browse.h"
#include "items/stall/stall_prices.h"
#include "items/stall/stall_setup.h"
#include "items/trade/trade_records.h"
#include "world/scene/scene_chars.h"

namespace {

// The goods list starts with a four-byte head whose first byte is the row count; the rows follow
// it.
constexpr size_t GOODS_HEAD_SIZE = 4;

// Every stall text goes to chat channel 7 with an empty name.
void chat(const char* text) { chat_log_add(7, 0, "", text, 0); }

// The character's bit 0x20 and stall name (at most 15 bytes, in the nickname field its sign board
// shows); closing clears both.
void mark_stall(uint32_t id, const std::string& name, bool open) {
  // A character not found in the scene is left as it is.
  const int32_t index = scene_find_char(id);
  if (index < 0) return;
  SCENE_CHAR& c = scene_chars[index];
  // The field is cleared in both cases, so a closed stall leaves it empty and a shorter new name
  // leaves no tail.
  std::memset(c.nickname, 0, sizeof c.nickname);
  if (open) {
    c.flags |= SCENE_FLAG_STALL;
    // The copy stops one byte short of the field, so the zeroed last byte keeps the name
    // terminated.
    std::memcpy(c.nickname, name.data(), std::min(name.size(), sizeof c.nickname - 1));
  } else {
    c.flags &= ~static_cast<uint32_t>(SCENE_FLAG_STALL);
  }
}

const char* refusal_text(int32_t result) {
  switch (result) {
    case -7: return ITEM_TEXT_LOCKED;
    case -6: return "stop other operation";
    case -5: return "data error";
    case -4: return "not shop scene";
    case -3: return "no move";
    case -2: return "not shop range";
    // -7 to -2 have their own texts; any other negative result gets the general one.
    default: return "set up shop unsucessfully";
  }
}

}  // namespace

void stall_on_setup_result(uint32_t, int32_t result, net_msg::Payload payload) {
  // A negative result is told and lowers the own stall flag.
  if (result < 0) {
    chat(refusal_text(result));
    stall_own_open = 0;
    return;
  }
  // A non-negative result is the id of the character whose stall opened.
  const uint32_t id = static_cast<uint32_t>(result);
  // With a payload the stall name comes from it and the handler ends there, with no success line
  // even when the id is the player's.
  if (!payload.empty()) {
    mark_stall(id, payload.text(0, STALL_NAME_USED), true);
    return;
  }
  // An empty payload counts only for the player's own id, never for id 0; the name is then taken
  // from the set-up box.
  if (id != scene_player_id || id == 0) return;
  chat("set up shop successfully");
  char name[STALL_NAME_SIZE];
  stall_name_from_box(name);
  mark_stall(id, name, true);
}

void stall_on_closed(uint32_t, int32_t who, net_msg::Payload) {
  const uint32_t id = static_cast<uint32_t>(who);
  mark_stall(id, {}, false);
  if (id == scene_player_id) stall_own_open = 0;
}

void stall_on_buy_result(uint32_t, int32_t result, net_msg::Payload payload) {
  // A success with a record lowers the bought row's units; a record shorter than
  // STALL_BUY_RECORD_SIZE is ignored.
  if (result == 0 && !payload.empty()) {
    if (payload.size() < STALL_BUY_RECORD_SIZE) return;
    plat::ByteReader r = payload.reader();
    STALL_BUY_RECORD bought{};
    plat::readFields(r, STALL_BUY_RECORD_FIELDS, bought, STALL_BUY_RECORD_WALK);
    const uint32_t goods = bought.goods;
    const uint8_t units = bought.units;
    STALL_ROW* row = nullptr;
    // A goods number below item_count indexes the item rows directly; any other number is searched
    // for among the pet rows by their goods field.
    if (goods < static_cast<uint32_t>(stall_goods.item_count)) {
      row = &stall_goods.items[goods];
    } else {
      for (int32_t i = 0; i < stall_goods.pet_count && !row; ++i)
        if (stall_goods.pets[i].goods == goods) row = &stall_goods.pets[i];
    }
    if (!row) return;
    // The units stop at zero instead of wrapping; e.g. 3 held and 5 bought give 0.
    row->units = static_cast<uint8_t>(row->units > units ? row->units - units : 0);
    // A sold-out row also loses its price.
    if (row->units == 0) row->price = 0;
    return;
  }
  // -3 has its own text and any other negative result the general one; every path past the success
  // branch closes the browse window, including a zero result with no payload.
  if (result == -3) {
    chat("shop has been closed");
  } else if (result < 0) {
    chat("buy unsuccessfully");
  }
  stall_browse_close();
}

void stall_on_goods_list(uint32_t, int32_t owner, net_msg::Payload payload) {
  if (owner == 0 || payload.empty()) {
    chat("failed to open shop");
    return;
  }
  // The count byte is read as signed, so 0xC8 becomes -56 and reads no rows.
  const int8_t count = static_cast<int8_t>(payload.u8(0));
  const int32_t rows = std::max<int32_t>(count, 0);
  // Every row is read before anything changes: a count beyond the payload drops the message.
  plat::ByteReader r = payload.records(rows, STALL_ROW_RECORD_SIZE, GOODS_HEAD_SIZE);
  // The rows are built into a copy with both counts reset, and the held goods are replaced only
  // once every row is read.
  STALL_GOODS next = stall_goods;
  next.item_count = next.pet_count = 0;
  for (int32_t i = 0; i < rows; ++i) {
    STALL_ROW_RECORD record{};
    plat::readFields(r, STALL_ROW_RECORD_FIELDS, record, STALL_ROW_RECORD_WALK);
    const STALL_ROW row{record.goods, record.picture, record.price, record.units};
    // Pictures below STALL_PET_PICTURE_BASE are items and the rest pets; rows past either array's
    // capacity are dropped.
    if (row.picture < STALL_PET_PICTURE_BASE) {
      if (next.item_count < STALL_ITEM_ROWS) next.items[next.item_count++] = row;
    } else if (next.pet_count < STALL_PET_ROWS) {
      next.pets[next.pet_count++] = row;
    }
  }
  stall_goods = next;
  // The owner is stored before the browse window is toggled.
  stall_browse_owner = static_cast<uint32_t>(owner);
  stall_browse_toggle();
}

void stall_on_setup_allowed(uint32_t, int32_t result, net_msg::Payload) {
  // A non-zero result is told as out of range; only zero opens the set-up window.
  if (result != 0) {
    show_system_message("not shop range", 0);
    return;
  }
  stall_open_setup_window();
}
