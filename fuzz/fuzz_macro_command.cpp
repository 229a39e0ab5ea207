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

#include "client/game/frame_input.h"
#include "client/edit/game_edit.h"
#include "fuzz/fuzz_dispatch.h"
#include "social/macro/macro_state.h"
#include "ui/game_screen/modal_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz_dispatch::setUp("macro_command");
    return true;
  }();
  (void)ready;
  plat::ByteReader in(data, size);
  try {
    const uint16_t code = in.u16();
    const size_t len = std::min<size_t>(in.u16(), in.remaining());
    const auto bytes = in.bytes(len);
    std::unique_ptr<uint8_t[]> exact(len ? new uint8_t[len] : nullptr);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    macro_run_server_command(code, exact.get(), static_cast<uint32_t>(len));
    for (int frame = 0; frame < 8 && MODAL_BOX_HANDLER && !in.empty(); ++frame) {
      frame_input.mouse_x = in.u16() % 900;
      frame_input.mouse_y = in.u16() % 700;
      frame_input.event_code = in.u8();
      frame_input.key_code = in.u8();
      frame_input.frame_time = in.u32();
      MODAL_BOX_HANDLER();
    }
  } catch (const plat::MalformedInput&) {
  } catch (const plat::test::ExitCalled&) {
  } catch (const plat::test::FrameBudgetExceeded&) {
  }
  module_resets_run_all();
  plat::headless()->debugLines().clear();
  return 0;
}
