// The friend messages (group 0x03 of the world link) through the world dispatcher into the real
// handlers: any list count against any payload, short records, online states of ids in and out
// of the table, without a sanitizer report; the display lists never hold more than the table.
//
// Input: as fuzz/fuzz_dispatch.h gives it, the row index taken over the friend ids.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/chat/friend_table.h"
#include "fuzz/fuzz_dispatch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_dispatch::setUp("friend_relays");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint32_t rows[] = {0x30016, 0x30017, 0x30018, 0x30019, 0x3001a,
                                  0x3001b, 0x3001d, 0x3001e, 0x30020};
  return fuzz_dispatch::runGuarded(data, size, [](plat::ByteReader& in) {
    try {
      fuzz_dispatch::runSequence(in, rows);
    } catch (const plat::MalformedInput&) {
    }
    // Together the display lists hold each record at most once.
    int32_t listed = 0;
    for (const FRIEND_DISPLAY_LIST& l : friend_display) {
      if (l.count < 0 || l.count > FRIEND_RECORDS) std::abort();
      listed += l.count;
    }
    if (listed > FRIEND_RECORDS) std::abort();
  });
}
