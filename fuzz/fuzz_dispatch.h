// Harness of the fuzz targets that feed message sequences to a real receive dispatcher (the world
// one unless the target names another, with its in-dispatch flag).
//
// Input: one switch byte (bit 0 recording, bit 1 mirroring), then up to 64 messages, each
//   u8 form: bit 7 a raw u32 id follows, else a u8 row index follows; bit 6 do_not_record;
//            bit 5 an empty payload is passed as a null pointer
//   id or index (into the target's rows), i32 argument, u16 length (cut to what is left), the
//   payload bytes.
// Each payload is copied into a block of exactly its length, so that a read one byte past it is
// a report.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "base/net/net_dispatch.h"
#include "base/net/net_link.h"
#include "base/record/record.h"
#include "core/reset/module_resets.h"
#include "fuzz/fuzz_support.h"
#include "plat/bytes.h"
#include "plat/headless.h"
#include "plat/test.h"

namespace fuzz_dispatch {

constexpr int kMaxMessages = 64;

// A headless platform over a fresh game folder; exits and nested modal loops end in exceptions.
inline void setUp(const std::string& tag) {
  plat::HeadlessOptions o;
  o.maxDrains = 200;  // a nested modal loop ends quickly with FrameBudgetExceeded
  fuzz_support::installHeadlessGameDir(tag, o);
  plat::test::setExitHandler(true);
}

// The next payload of at most `wanted` bytes (cut to what is left), in a block of exactly its
// length; the block is null when the payload is empty.
struct Payload {
  std::unique_ptr<uint8_t[]> block;
  size_t length = 0;
};

inline Payload readPayload(plat::ByteReader& in, size_t wanted) {
  Payload p;
  p.length = std::min<size_t>(wanted, in.remaining());
  const auto bytes = in.bytes(p.length);
  if (p.length) {
    p.block.reset(new uint8_t[p.length]);
    std::copy(bytes.begin(), bytes.end(), p.block.get());
  }
  return p;
}

// One message as the input gives it: form, id or row index, argument, length and payload.
struct Message {
  uint8_t form = 0;
  uint32_t id = 0;
  int32_t arg = 0;
  Payload payload;
};

inline Message readMessage(plat::ByteReader& in, std::span<const uint32_t> rows) {
  Message m;
  m.form = in.u8();
  m.id = (m.form & 0x80) ? in.u32() : rows[in.u8() % rows.size()];
  m.arg = in.i32();
  const uint16_t wanted = in.u16();
  m.payload = readPayload(in, wanted);
  return m;
}

inline void runSequence(plat::ByteReader& in, std::span<const uint32_t> rows,
                        NetDispatchFn dispatch = net_dispatch_message,
                        const uint8_t* flag = &net_link.world_dispatching) {
  const uint8_t switches = in.u8();
  if (switches & 1) record_start();
  if (switches & 2) record_state.mirror = 1;
  for (int i = 0; i < kMaxMessages && !in.empty(); ++i) {
    const Message m = readMessage(in, rows);
    const uint8_t* payload = m.payload.block.get();
    uint8_t none = 0;
    if (m.payload.length == 0 && !(m.form & 0x20)) payload = &none;  // a pointer with nothing behind it
    dispatch(m.id, m.arg, payload, static_cast<uint32_t>(m.payload.length), (m.form & 0x40) != 0);
    if (*flag != 0) std::abort();  // the flag must come back
  }
}

// One input through `body`, then every module back to its start, so that no input sees what an
// earlier one wrote. An input that ends early, exits or loops modally ends its run there.
template <class Body>
int runGuarded(const uint8_t* data, size_t size, Body&& body) {
  plat::ByteReader in(data, size);
  try {
    body(in);
  } catch (const plat::MalformedInput&) {
    // The input ended inside a head: what came before it ran.
  } catch (const plat::test::ExitCalled&) {
  } catch (const plat::test::FrameBudgetExceeded&) {
  }
  module_resets_run_all();
  plat::headless()->debugLines().clear();  // each run tells its unknown ids again
  return 0;
}

// One input: the message sequence under runGuarded.
inline int runInput(const uint8_t* data, size_t size, std::span<const uint32_t> rows,
                    NetDispatchFn dispatch = net_dispatch_message, const uint8_t* flag = &net_link.world_dispatching) {
  return runGuarded(data, size, [&](plat::ByteReader& in) { runSequence(in, rows, dispatch, flag); });
}

}  // namespace fuzz_dispatch
