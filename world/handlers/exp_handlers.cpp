// The player's record: the full details, the point allocation reply, experience and levels, the
// details block and the six values.
#include <algorithm>
#include <cstring>

#include "base/base_hooks.h"
#include "base/common/screen_state.h"
#include "base/common/text_field.h"
#include "base/game/frame_input.h"
#include "base/handlers/handler_words.h"
#include "base/net/net_link.h"
#include "base/state/core_state.h"
#include "base/state/player_state.h"
#include "base/windows/message_box.h"
#include "world/handlers/own_char_flags.h"
#include "world/handlers/world_handlers.h"
#include "world/scene/scene_chars.h"

namespace {

// The guild rank is compared as a signed value, so a rank word with its top bit set reads as
// negative and still counts as below this value.
constexpr int32_t kGuildRankWithApplicants = 10;  // ranks below see the applicants
constexpr uint32_t kReputationMax = PLAYER_STATUS_REPUTATION_MASK;

// Level thresholds in the order their macro events are raised.
struct LevelEvent {
  // The player level at which the event fires, and the event number passed to macro_event_raise.
  int32_t level, event;
};
// Each threshold crossed by one level message raises its own event, so a repeated event number can
// fire several times. For example, going from level 9 to 14 raises 26 for 10 and again for 13.
constexpr LevelEvent kLevelEvents[] = {
    {7, 25},  {10, 26}, {13, 26}, {15, 28}, {16, 26}, {20, 31}, {23, 26}, {26, 26}, {30, 34}, {32, 35},
    {35, 36}, {36, 37}, {40, 38}, {42, 39}, {50, 40}, {51, 41}, {56, 42}, {60, 43}, {70, 44},
};

// Equal values take the gain branch and print a gain of 0. For example, stored 100 and now 150
// prints a gain of 50, and stored 150 and now 100 prints a loss of 50.
void experience_notice(uint32_t stored, uint32_t now) {
  if (now >= stored) {
    notice_linef("~C2 obtained ~C4%d~C2 Exp~C0", static_cast<int32_t>(now - stored));
  } else {
    notice_linef("~C2\xA1\xAFs Exp was deducted by~C4%d~C2 ~C0", static_cast<int32_t>(stored - now));
  }
}

// The reputation level from the level and the reputation byte; a level above 31 does not fit
// its five bits and is held at 31.
uint8_t reputation_level() {
  // Base word 0 is the level, the same word that exp_on_level treats as the level.
  const double level = static_cast<double>(player_base(0));
  // The byte is read as signed, so values of 0x80 and above count as below 1 and take the
  // level-only formula.
  const int8_t reputation = static_cast<int8_t>(player_record_u8(PLAYER_AT_REPUTATION));
  // For example, level 40 with reputation 0 gives 40*0.05 = 2, and level 40 with reputation 2
  // gives (2+1)*3 + 40*0.025 = 10.
  const double value = reputation < 1 ? level * 0.05 : (reputation + 1) * 3 + level * 0.025;
  const uint32_t whole = static_cast<uint32_t>(value);
  return static_cast<uint8_t>(std::min(whole, kReputationMax));
}

}  // namespace

// The handler acts only on status 0 and an exact record size. It copies the record, takes the
// posture, title and name from the own scene character when present, and asks for guild data while
// the guild id is nonzero. It then recomputes the reputation bits.
void char_on_full_details(uint32_t, int32_t status, net_msg::Payload payload) {
  if (status != 0 || payload.size() != PLAYER_RECORD_SIZE) return;
  const auto words = payload_words<PLAYER_RECORD_WORDS>(payload);
  std::memcpy(player_state.record, words.data(), sizeof player_state.record);
  const int32_t own = scene_find_char(frame_input.own_char_id);
  if (own >= 0) {
    const SCENE_CHAR& c = scene_chars[static_cast<size_t>(own)];
    player_posture = c.posture;
    text_field_set(player_state.title, text_field_view(c.title));
    text_field_set(player_state.name, text_field_view(c.name));
  }
  player_state.stat_refresh = 1;
  if (player_record_u32(PLAYER_AT_GUILD_ID) != 0) {
    net_send_world(0x100007, 0, nullptr, 0);
    net_send_world(0x100006, 0, nullptr, 0);
    if (static_cast<int32_t>(player_record_u32(PLAYER_AT_GUILD_RANK)) < kGuildRankWithApplicants)
      net_send_world(0x100008, 0, nullptr, 0);
  }
  player_state.status = static_cast<uint8_t>((player_state.status & ~PLAYER_STATUS_REPUTATION_MASK) |
                                             reputation_level());
}

// The server's base words are applied only on status 1 with an exact size. The pending allocation
// is then added to each derived 16-bit field. The pending allocation is cleared whether the reply
// succeeded or failed, so a failed allocation is discarded and not retried.
void points_on_allocated(uint32_t, int32_t status, net_msg::Payload payload) {
  if (status == 1 && payload.size() == 4 * PLAYER_BASE_WORDS) {
    const auto words = payload_words<PLAYER_BASE_WORDS>(payload);
    for (int i = 0; i < PLAYER_BASE_WORDS; ++i) player_base_set(i, words[static_cast<size_t>(i)]);
    for (int i = 0; i < PLAYER_DERIVED_VALUES; ++i) {
      const size_t at = PLAYER_AT_DERIVED[i];
      const int16_t added = point_allocation_value(player_state.pending, i);
      // The sum is cast back to 16 bits, so it wraps rather than saturates.
      player_record_set_i16(at, static_cast<int16_t>(player_record_i16(at) + added));
    }
  } else {
    show_system_message("Points calculation error! Please reallocate!", 0);
  }
  std::memset(player_state.pending, 0, sizeof player_state.pending);
  player_state.stat_refresh = 1;
}

// The payload holds the block_e6 words followed by the base words. Events fire only for thresholds
// where stored level < threshold <= new level. For example, going from 9 to 16 raises 26, 26, 28
// and 26.
void exp_on_level(uint32_t, int32_t, net_msg::Payload payload) {
  constexpr size_t kBlockWords = PLAYER_BLOCK_E6_WORDS + PLAYER_BASE_WORDS;
  if (payload.size() != 4 * kBlockWords) return;
  const auto words = payload_words<kBlockWords>(payload);
  const uint32_t* base = &words[PLAYER_BLOCK_E6_WORDS];
  const int32_t stored_level = static_cast<int32_t>(player_base(0));
  const int32_t level = static_cast<int32_t>(base[0]);

  experience_notice(player_base(7), base[7]);
  // A message with an unchanged level raises no threshold events, because none lies in the empty
  // range.
  if (level >= stored_level) {
    for (const LevelEvent& e : kLevelEvents)
      if (level >= e.level && stored_level < e.level && base_hooks.macro_event_raise)
        base_hooks.macro_event_raise(e.event, 1);
  }
  std::memcpy(player_state.block_e6, words.data(), sizeof player_state.block_e6);
  for (int i = 0; i < PLAYER_BASE_WORDS; ++i) player_base_set(i, base[i]);
  if (level >= stored_level) {
    notice_linef("~C2 hit level ~C4%d~C2 ~C0", level);
  } else {
    notice_linef("~C2\xA1\xAFs level was lowered to level ~C4%d~C0", level);
  }
  // The level-up flag and event 19 are raised whether the level went up or down.
  own_char_flags_set(SCENE_FLAG_LEVEL_UP);
  if (base_hooks.macro_event_raise) base_hooks.macro_event_raise(19, 1);
}

// The payload is three words that overwrite base words 7 to 9; the notice is built before they are
// overwritten.
void exp_on_change(uint32_t, int32_t, net_msg::Payload payload) {
  if (payload.size() != 12) return;
  const auto words = payload_words<3>(payload);
  experience_notice(player_base(7), words[0]);
  for (int i = 0; i < 3; ++i) player_base_set(7 + i, words[static_cast<size_t>(i)]);
}

void char_on_details(uint32_t, int32_t, net_msg::Payload payload) {
  if (payload.size() != 4 * PLAYER_DETAIL_WORDS) return;
  const auto words = payload_words<PLAYER_DETAIL_WORDS>(payload);
  std::memcpy(player_state.details, words.data(), sizeof player_state.details);
  // The flag is set only after the whole block has been copied.
  player_state.details_valid = 1;
}

void char_on_values(uint32_t, int32_t, net_msg::Payload payload) {
  if (payload.size() != 4 * PLAYER_VALUES) return;
  const auto words = payload_words<PLAYER_VALUES>(payload);
  for (int i = 0; i < PLAYER_VALUES; ++i) player_state.values[i] = static_cast<int32_t>(words[static_cast<size_t>(i)]);
}
