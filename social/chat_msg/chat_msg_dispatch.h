// The chat link's receive dispatcher, also fed by the replay.
#pragma once
#include <cstdint>

// (message id, argument, payload, length, do_not_record): marks the chat link busy, records the
// message when recording or mirroring (unless do_not_record), then runs the handler of the id
// inside the guard; unknown ids are ignored. Returns 0.
int chat_msg_dispatch(uint32_t id, int32_t arg, const uint8_t* payload, uint32_t len, bool do_not_record);

// The guard sites named in the "Except code" line: the recording, then one per row in the order
// of the chat message list (0x40074 first, 0x60001 last).
constexpr int CHAT_MSG_SITE_RECORD = 1;
constexpr int CHAT_MSG_SITE_FIRST_HANDLER = 10;
