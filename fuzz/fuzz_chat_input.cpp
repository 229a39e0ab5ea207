// Typed chat lines through Enter's handling: any bytes (half characters, codes, prefixes, debug
// commands, emotes) in any state of channel, level, gold, timing, target and attachment must be
// handled without a sanitizer report, and the box is left empty.
//
// Input: i32 channel, u32 level, u32 gold, u32 last-sent time, i32 target, u32 attachment,
// u32 frame time, then the typed bytes (up to the first NUL, cut to the box's buffer).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/chat/chat_input_box.h"
#include "base/game/frame_input.h"
#include "base/state/chat_input_state.h"
#include "base/state/player_state.h"
#include "fuzz/fuzz_dispatch.h"
#include "social/chat_input/chat_input_line.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_dispatch::setUp("chat_input");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_dispatch::runGuarded(data, size, [](plat::ByteReader& in) {
    chat_input_state.channel = in.i32();
    player_record_set_u32(PLAYER_AT_LEVEL, in.u32());
    player_record_set_u32(PLAYER_AT_GOLD, in.u32());
    chat_input_state.last_sent_time = in.u32();
    chat_input_state.target_id = in.i32();
    chat_input_state.attachment = in.u32();
    frame_input.frame_time = in.u32();
    const auto rest = in.bytes(std::min(in.remaining(), CHAT_INPUT_BUFFER_SIZE - 1));
    std::string typed(rest.begin(), rest.end());
    typed.resize(std::min(typed.size(), typed.find('\0')));
    chat_input_box.clear_text();
    chat_input_box.insert_text(typed.c_str());
    chat_input_on_line(&chat_input_box);
    if (chat_input_box.text_bytes() != 0) std::abort();  // Enter always empties the box
  });
}
