// The server's macro commands with any code and payload, then a few frames of random input for
// the dialog they opened: decoding must stay inside the payload and the dialogs must take any
// pointer and event.
//
// Input: u16 code (the low byte picks the row), u16 payload length (cut to what is left), the
//   payload; then up to 8 frames of u16 x, u16 y, u8 event, u8 key, u32 frame time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/game/frame_input.h"
#include "base/windows/game_edit.h"
#include "base/windows/modal_box.h"
#include "fuzz/fuzz_dispatch.h"
#include "social/macro/macro_state.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_dispatch::setUp("macro_command");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_dispatch::runGuarded(data, size, [](plat::ByteReader& in) {
    const uint16_t code = in.u16();
    const uint16_t wanted = in.u16();
    const fuzz_dispatch::Payload payload = fuzz_dispatch::readPayload(in, wanted);
    macro_run_server_command(code, payload.block.get(), static_cast<uint32_t>(payload.length));
    for (int frame = 0; frame < 8 && MODAL_BOX_HANDLER && !in.empty(); ++frame) {
      frame_input.mouse_x = in.u16() % 900;
      frame_input.mouse_y = in.u16() % 700;
      frame_input.event_code = in.u8();
      frame_input.key_code = in.u8();
      frame_input.frame_time = in.u32();
      MODAL_BOX_HANDLER();
    }
  });
}
