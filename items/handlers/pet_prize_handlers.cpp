// The pet information reply (a pet tooltip), the reply to an item used on a pet and the prize
// notices.
#include <bit>
#include <cstdio>
#include <string>

#include "base/chat/chat_log.h"
#include "base/items/float_to_int_trunc.h"
#include "base/windows/message_box.h"
#include "base/windows/tip_state.h"
#include "items/handlers/items_handlers.h"
#include "world/battle/attribute_bonus_text.h"

namespace {

// The reply must be exactly this many bytes, or nothing is shown.
constexpr uint32_t PET_INFO_SIZE = 116;
constexpr size_t PET_NAME_FIELD = 15;
// Only the low 23 bits of the word at offset 36 count as the attack power; e.g. 0x80000064 gives
// 100.
constexpr uint32_t ATTACK_MASK = 0x7FFFFF;
// Offset at which the 16-bit bonus values start, read in order into the bonus array.
constexpr size_t BONUS_AT = 56;
constexpr int32_t CHAT_CHANNEL_SYSTEM = 7;

}  // namespace

// Only a whole record of a pet with an attack power is shown; anything else changes nothing.
void pet_on_info(uint32_t, int32_t, net_msg::Payload p) {
  if (p.size() != PET_INFO_SIZE) return;
  const uint32_t attack = p.u32(36) & ATTACK_MASK;
  if (attack == 0) return;
  const std::string name = p.text(0, PET_NAME_FIELD);
  // The word at offset 40 holds the bits of a float.
  const float growth = std::bit_cast<float>(p.u32(40));
  int16_t bonus[ATTRIBUTE_BONUS_VALUES];
  plat::ByteReader r = p.reader(BONUS_AT);
  for (int16_t& v : bonus) v = r.i16("bonus");
  char text[TIP_TEXT_SIZE + ATTRIBUTE_BONUS_TEXT_SIZE];
  // The buffer leaves room for the bonus text, and snprintf cuts what does not fit; the growth
  // rate is scaled by 1000 before its conversion, so a rate near 1.25 prints near 1250.
  std::snprintf(text, sizeof text,
                "#Y%s#N#E Level\xA3\xBA%d#E Health\xA3\xBA%d/%d#E MP\xA3\xBA%d/%d#E Attack Power\xA3\xBA%d#E "
                "Speed\xA3\xBA%d#E Rebirth\xA3\xBA%d#E Growth Rate\xA3\xBA%d#Eeye\xA3\xBA%d#Ebone\xA3\xBA%d#E"
                "crystal\xA3\xBA%d#E%s",
                name.c_str(), p.u8(15), p.i32(20), p.i32(24), p.i32(28), p.i32(32), static_cast<int32_t>(attack),
                p.u16(18), p.u8(16), float_to_int_trunc(growth * 1000.0f), p.u16(44), p.u16(46), p.u16(48),
                format_attribute_bonus_text(bonus));
  // The tip takes at most TIP_TEXT_SIZE - 1 bytes of the formatted text.
  tip_show_text(text, TIP_TEXT_SIZE - 1, tip_state.kind);
}

void pet_on_item_use_result(uint32_t, int32_t result, net_msg::Payload) {
  // Only -2 and -1 are told; any other result shows nothing.
  if (result == -2)
    show_system_message("The item is unable to raise your pet\xA1\xAFs ability and unnecessary to use.", 0);
  if (result == -1) show_system_message("Pet is unable to use the item!", 0);
}

void prize_on_reminder(uint32_t, int32_t, net_msg::Payload) {
  // The same text goes both to the system chat channel and to a system message.
  constexpr const char* TEXT = "Please claim the prize that system offers as sson as possible.";
  chat_log_add(CHAT_CHANNEL_SYSTEM, 0, "", TEXT, 0);
  show_system_message(TEXT, 0);
}

void prize_on_result(uint32_t, int32_t result, net_msg::Payload) {
  // Only -1 and 0 are told; any other result shows nothing.
  if (result == -1) show_system_message("You have no prize.", 0);
  if (result == 0) show_system_message("Please accept your prize.", 0);
}
