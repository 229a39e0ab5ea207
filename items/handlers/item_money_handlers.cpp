// The money replies: the money record (0x70006) and the ingot balances (0x70015 to 0x70017),
// each change told on the notice lines.
#include <cstdio>
#include <cstdlib>

#include "base/common/screen_state.h"
#include "base/sound/hud_sound.h"
#include "core/log/log.h"
#include "items/common/item_money.h"
#include "items/handlers/items_handlers.h"
#include "items/windows/trade_window.h"
#include "plat/platform.h"

namespace {

// Formats one amount with %d into a fixed buffer and pushes it to the notice lines; snprintf cuts
// a text longer than the buffer instead of writing past it.
void notice(const char* format, int64_t amount) {
  char text[SYS_MESSAGE_BUFFER_SIZE];
  std::snprintf(text, sizeof text, format, static_cast<int>(amount));
  notice_lines_push(text);
}

// The two silver lines, shared by the balance reply and the delta reply through silver_notice.
constexpr const char* SILVER_OBTAINED = "~C2 obtained ~C4%d~C2 Silver-Ingots ~C0";
constexpr const char* SILVER_DEDUCTED = "~C2 was deducted ~C4%d~C2 Silver-Ingots~C0";

// The size of a change told as a line; 64-bit so that a change across the whole range fits.
void silver_notice(int64_t change) {
  // A change of zero tells nothing; a negative change is negated before printing, so a change of
  // -5 prints "was deducted 5".
  if (change > 0) notice(SILVER_OBTAINED, change);
  if (change < 0) notice(SILVER_DEDUCTED, -change);
}

}  // namespace

void item_on_gold_change(uint32_t, int32_t, net_msg::Payload payload) {
  const int32_t pocket = payload.i32(0), bank = payload.i32(4), third = payload.i32(8);
  // The difference is taken in 64 bits, so two 32-bit pockets far apart still give the exact
  // change; e.g. a held 100 and a new 150 give 50 and the "obtained 50 gold" line.
  const int64_t change = static_cast<int64_t>(pocket) - item_money.pocket;
  // No line is told while the held pocket is 0, so a rise from an empty pocket is stored without a
  // notice.
  if (change != 0 && item_money.pocket != 0)
    notice(change > 0 ? "~C2 obtained ~C4%d~C2 gold~C0" : "~C2 was deducted by ~C4%d~C2 gold~C0", std::llabs(change));
  item_money.pocket = pocket;
  item_money.bank = bank;
  item_money.third = third;
  item_money.loaded = 1;
  // Runs only after all three amounts and the loaded mark are stored.
  trade_gold_limit_follow();
  char line[48];
  std::snprintf(line, sizeof line, "gold %d %d", pocket, bank);
  plat::get().debugOut(line);
  hud_play_sound("EFC\\money.wav");
}

void item_on_gold_ingot_balance(uint32_t, int32_t balance, net_msg::Payload) {
  // Only a fall of the gold ingots is told; a rise is stored without a line, and the difference is
  // taken in 64 bits.
  if (balance < item_money.gold_ingots)
    notice("~C2 was deducted by ~C4%d~C2 Gold-Ingots~C0", static_cast<int64_t>(item_money.gold_ingots) - balance);
  item_money.gold_ingots = balance;
}

void item_on_silver_ingot_balance(uint32_t, int32_t balance, net_msg::Payload) {
  // The change is the new balance minus the held one; e.g. 40 after 25 tells "obtained 15".
  silver_notice(static_cast<int64_t>(balance) - item_money.silver_ingots);
  item_money.silver_ingots = balance;
}

void item_on_silver_ingot_delta(uint32_t, int32_t change, net_msg::Payload) {
  // The delta is added in unsigned arithmetic, so a wrap is defined rather than a signed overflow;
  // e.g. held 10 and change -3 give 7, and the line is told from the change itself.
  item_money.silver_ingots = static_cast<int32_t>(static_cast<uint32_t>(item_money.silver_ingots) +
                                                  static_cast<uint32_t>(change));
  silver_notice(change);
}
