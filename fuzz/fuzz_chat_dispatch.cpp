// Chat-link messages through the real chat dispatcher: every handler must take any payload (short
// heads, lengths past the end, texts without a NUL) without a sanitizer report, and the
// in-dispatch flag must come back.
//
// Input: as fuzz/fuzz_dispatch.h gives it, the row index taken over the chat link's ids.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_dispatch.h"
#include "social/chat_msg/chat_msg_dispatch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_dispatch::setUp("chat_dispatch");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint32_t rows[] = {0x40074, 0x40076, 0x40078, 0x40080, 0x40082, 0x40084, 0x40086,
                                  0x40092, 0x40247, 0x40249, 0x40251, 0x40272, 0x40280, 0x60001};
  return fuzz_dispatch::runInput(data, size, rows, chat_msg_dispatch, &net_link.chat_dispatching);
}
