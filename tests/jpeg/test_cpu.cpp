// Processor class: the record from CPUID, the class table, the registry override and records
// on two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "jpeg/internal.h"
#include "jpeg/jcodec_cpu.h"
#include "jpeg/simd/vector_pixels.h"
#include "plat/platform.h"
#include "tests/jpeg/jpeg_test_util.h"

namespace {

// A processor described by vendor, family and feature flags.
struct FakeCpu {
  // Statics because cpuid is passed to jpeg_fill_processor_record as a plain function; each case
  // sets these three before filling a record, and cpuid reads them.
  static uint32_t family, features, max_leaf;
  // Leaf 0 puts the highest leaf in r[0] and the vendor text in r[1], r[3], r[2], the EBX, EDX,
  // ECX order CPUID uses, so the record reads "GenuineIntel" only if it joins them in that order.
  static void cpuid(uint32_t leaf, uint32_t r[4]) {
    if (leaf == 0) {
      r[0] = max_leaf;
      std::memcpy(&r[1], "Genu", 4);
      std::memcpy(&r[3], "ineI", 4);
      std::memcpy(&r[2], "ntel", 4);
    } else {
      // Leaf 1 EAX: stepping 3 in bits 0-3, model 2 in bits 4-7, family in bits 8-11, type 1 from
      // bit 12; the test expects exactly these numbers back, and family 15 still fits in its four
      // bits.
      r[0] = (family << 8) | (2u << 4) | 3u | (1u << 12);
      // The low byte, 5, is the brand the test checks.
      r[1] = 0x0105;
      r[2] = 0;
      // EDX carries the feature flags; the kMmx, kSse and kSse2 bits are set here.
      r[3] = features;
    }
  }
};
uint32_t FakeCpu::family, FakeCpu::features, FakeCpu::max_leaf;

// Bits 23, 25 and 26 of leaf 1 EDX, the standard MMX, SSE and SSE2 flags.
constexpr uint32_t kMmx = 1u << 23, kSse = 1u << 25, kSse2 = 1u << 26;

TEST(JpegCpuClass, RecordAndClassTable) {
  struct Case {
    uint32_t family, features;
    int override_value;
    int expected;
  };
  // Traced: family 5 gives 1, or 3 with MMX; family 6 gives 2, 4 with MMX, 5 with MMX and SSE, but
  // 2 with SSE alone; family 15 with SSE2 gives 6 yet 0 with only MMX and SSE; family 4 gives 0.
  // Override 0 and 6 win; override 7 is ignored and detection's 5 stands.
  const Case cases[] = {
      {5, 0, -1, 1},          {5, kMmx, -1, 3},        {6, 0, -1, 2},         {6, kMmx, -1, 4},
      {6, kMmx | kSse, -1, 5}, {6, kSse, -1, 2},       {15, kSse2, -1, 6},    {15, kMmx | kSse, -1, 0},
      {4, kMmx, -1, 0},       {6, kMmx | kSse, 0, 0},  {5, 0, 6, 6},          {6, kMmx | kSse, 7, 5},
  };
  for (const Case& c : cases) {
    FakeCpu::family = c.family;
    FakeCpu::features = c.features;
    // A highest leaf of 1 lets the fill read leaf 1.
    FakeCpu::max_leaf = 1;
    JpegProcessorRecord rec{};
    jpeg_fill_processor_record(&rec, FakeCpu::cpuid);
    EXPECT_EQ(rec.family, int(c.family));
    EXPECT_EQ(rec.model, 2);
    EXPECT_EQ(rec.stepping, 3);
    EXPECT_EQ(rec.type, 1);
    EXPECT_EQ(rec.brand, 5);
    EXPECT_STREQ(rec.vendor, "GenuineIntel");
    // An override of -1 means none, so the class comes from the record alone.
    EXPECT_EQ(jpeg_classify_processor(rec, c.override_value), c.expected)
        << "family " << c.family << " features " << c.features << " override " << c.override_value;
  }
  // a highest leaf of 0: vendor only, numbers 0
  FakeCpu::max_leaf = 0;
  // With max_leaf 0 the fill reads only the vendor, so family and features must stay 0.
  JpegProcessorRecord rec{};
  jpeg_fill_processor_record(&rec, FakeCpu::cpuid);
  EXPECT_EQ(rec.family, 0);
  EXPECT_EQ(rec.features, 0u);
}

// A registry that answers a single DWORD lookup; an empty value stands for a missing entry, and
// every key is reported to exist.
class UseCpuRegistry : public plat::IRegistry {
 public:
  std::optional<uint32_t> value;
  std::optional<std::string> readString(plat::Hive, std::string_view, std::string_view) override { return {}; }
  std::optional<uint32_t> readDword(plat::Hive h, std::string_view key, std::string_view name) override {
    // Only this hive, key and name yield value; any other lookup finds nothing.
    if (h == plat::Hive::LocalMachine && key == "Software\\Vorn\\JCodec" && name == "USECPU") return value;
    return {};
  }
  bool keyExists(plat::Hive, std::string_view) override { return true; }
};

// Restores the tests' class-0 registry afterwards.
class JpegCpuClassRegistry : public ::testing::Test {
 protected:
  // Later tests run pinned to class 0; the pin must outlive the fixture, which the codec keeps
  // pointing at.
  void TearDown() override { jpeg_set_registry_override(&pin()); }
  // A function-local static lives until the program ends; TearDown gives its address to the codec,
  // which keeps the pointer, so a fixture member would leave it dangling.
  static UseCpuRegistry& pin() {
    static UseCpuRegistry r = [] {
      UseCpuRegistry v;
      v.value = 0;
      return v;
    }();
    return r;
  }
};

TEST_F(JpegCpuClassRegistry, OverrideThroughTheRegistry) {
  // The class this machine gets with no override: the expected result wherever the registry value
  // is unusable or no registry is set.
  const int detected = jpeg_classify_processor(jpeg_processor_record(), -1);
  UseCpuRegistry reg;
  struct Case {
    std::optional<uint32_t> value;
    bool registry;
    int expected;
  };
  // Values 7 and 0xFFFFFFFF fall back to detection, as does an absent value; the last case sets a
  // value of 0 but passes no registry, so it is never read.
  const Case cases[] = {{0u, true, 0}, {6u, true, 6}, {7u, true, detected}, {uint32_t(-1), true, detected},
                        {std::nullopt, true, detected}, {0u, false, detected}};
  for (const Case& c : cases) {
    reg.value = c.value;
    // Passing nullptr removes the override for the next Init.
    jpeg_set_registry_override(c.registry ? &reg : nullptr);
    JPEG_IMAGE_PROPS p{};
    ASSERT_EQ(JpegCodecInit(&p), 0);
    EXPECT_EQ(p.state.processor_class, c.expected);
    // The table records the registry it was built from in advapi32_module.
    EXPECT_EQ(p.state.table->advapi32_module, c.registry ? static_cast<plat::IRegistry*>(&reg) : nullptr);
    EXPECT_EQ(JpegCodecFree(&p), 0);
  }
}

// Two threads, each with two codec states over the same stream, check that one state's free or
// read leaves the other's working.
TEST(JpegCpuClass, RecordsOnTwoThreadsDoNotDisturbEachOther) {
  jpegref::EncodeOpts o;
  jt::Bytes jpeg = jt::encode(37, 29, o);
  jt::Decoded ref = jt::decode(jpeg);
  ASSERT_EQ(ref.rc, 0);
  std::atomic<int> bad{0};
  auto worker = [&] {
    for (int i = 0; i < 50; ++i) {
      JPEG_IMAGE_PROPS a{}, b{};
      if (JpegCodecInit(&a) || JpegCodecInit(&b)) ++bad;
      std::vector<uint8_t> da(37 * 29 * 3), db(37 * 29 * 3);
      for (auto* p : {&a, &b}) {
        p->jpg_bytes = jpeg.data();
        p->jpg_size_bytes = int32_t(jpeg.size());
        p->dib_width = 37;
        p->dib_height = 29;
      }
      a.dib_bytes = da.data();
      b.dib_bytes = db.data();
      if (JpegCodecRead(&a, 3) != 0) ++bad;
      // Odd rounds free a, then read b; even rounds free b unread and read a a second time; either
      // way the surviving state must still decode.
      if ((i & 1) ? JpegCodecFree(&a) : JpegCodecFree(&b)) ++bad;  // freed in either order
      if (JpegCodecRead((i & 1) ? &b : &a, 3) != 0) ++bad;
      if ((i & 1) ? JpegCodecFree(&b) : JpegCodecFree(&a)) ++bad;
      jt::Image expect = ref.img;
      // ref.img is in R,G,B order, since image() undoes the B,G,R buffer, so swapping bytes 0 and
      // 2 gives the order expected in da; only da is compared.
      for (size_t k = 0; k < da.size(); k += 3) std::swap(expect.px[k], expect.px[k + 2]);
      if (da != expect.px) ++bad;
    }
  };
  std::thread t1(worker), t2(worker);
  t1.join();
  t2.join();
  EXPECT_EQ(bad.load(), 0);
}


// The table of each class against the class map: the slots the vector classes replace hold the
// forwarding entry of the named kernel; every other slot holds what the generic table holds,
// apart from the colour slots, which hold what the vector pixel installer puts there.
TEST_F(JpegCpuClassRegistry, SlotMapPerClass) {
  struct Row {
    int slot;
    const char* generic;
    const char* cls[4];  // classes 3, 4, 5, 6
  };
  // Example: slot 8 holds fdct_accurate_v64 in classes 3 and 4, fdct_accurate_v64x in 5 and
  // fdct_accurate_v128 in 6.
  const Row rows[] = {
      {6, "kernel_leave_generic", {"vector_kernel_leave", "vector_kernel_leave", "vector_kernel_leave", "vector_kernel_leave"}},
      {7, "fdct_fast", {"fdct_fast_v64", "fdct_fast_v64", "fdct_fast_v64", "fdct_fast_v64"}},
      {8, "fdct_accurate", {"fdct_accurate_v64", "fdct_accurate_v64", "fdct_accurate_v64x", "fdct_accurate_v128"}},
      {9, "idct_fast_8x8", {"idct_fast_8x8_v64", "idct_fast_8x8_v64", "idct_fast_8x8_v64", "idct_fast_8x8_v64"}},
      {13, "idct_accurate_8x8",
       {"idct_accurate_8x8_v64", "idct_accurate_8x8_v64", "idct_accurate_8x8_v64x", "idct_accurate_8x8_v128"}},
      {22, "jpeg_output_init",
       {"jpeg_output_init_v64", "jpeg_output_init_v64", "jpeg_output_init_v64", "jpeg_output_init_v64"}},
      {23, "jpeg_output_bytes", {"output_bytes_v64", "output_bytes_v64", "output_bytes_v64", "output_bytes_v64"}},
      {60, "encode_block", {"encode_block_v64", "encode_block_v64", "encode_block_v64x", "encode_block_v64"}},
      {61, "decode_block", {"decode_block_v64a", "decode_block_v64", "decode_block_v64", "decode_block_v64"}},
      {62, "decode_block_dc_only",
       {"decode_block_dc_only_v64", "decode_block_dc_only_v64", "decode_block_dc_only_v64", "decode_block_dc_only_v64"}},
      {63, "quantize_fast", {"quantize_fast_v64", "quantize_fast_v64", "quantize_fast_v64", "quantize_fast_v64"}},
      {64, "quantize_accurate",
       {"quantize_accurate_v64", "quantize_accurate_v64", "quantize_accurate_v64s", "quantize_accurate_v128"}},
      {65, "quantize_fast", {"quantize_fast_v64", "quantize_fast_v64", "quantize_fast_v64", "quantize_fast_v64"}},
      {67, "dequantize_accurate",
       {"dequantize_accurate_v64", "dequantize_accurate_v64", "dequantize_accurate_v64", "dequantize_accurate_v128"}},
  };
  // slots that keep the generic kernel in every class
  const std::pair<int, const char*> generic_everywhere[] = {
      {10, "idct_fast_4x4"},     {11, "idct_fast_2x2"},     {12, "idct_fast_1x1"},
      {14, "idct_accurate_4x4"}, {15, "idct_accurate_2x2"}, {16, "idct_accurate_1x1"},
      {66, "dequantize_fast"},   {68, "dequantize_fast"}};
  // The table is counted as pointer-sized entries.
  constexpr int kSlots = int(sizeof(JPEG_DISPATCH_TABLE) / sizeof(void*));
  UseCpuRegistry reg;
  jpeg_set_registry_override(&reg);
  // Classes 0 to 2 expect the generic names, 3 to 6 the vector ones, and 7 falls back to
  // detection.
  for (int cls = 0; cls <= 7; ++cls) {
    SCOPED_TRACE(cls);
    reg.value = uint32_t(cls);
    JPEG_IMAGE_PROPS p{};
    ASSERT_EQ(JpegCodecInit(&p), 0);
    const JPEG_DISPATCH_TABLE* t = p.state.table;
    const bool vec = cls >= 3 && cls <= 6;
    EXPECT_EQ(p.state.processor_class, cls == 7 ? jpeg_classify_processor(jpeg_processor_record(), -1) : cls);
    if (cls == 7) {
      EXPECT_EQ(JpegCodecFree(&p), 0);
      continue;  // detection: whatever this machine is
    }
    JPEG_DISPATCH_TABLE ref{};
    jcodec::JpegInitKernelsGeneric(&ref);
    // The reference gets the generic kernels plus the colour kernels for cls, so every unnamed
    // slot is checked against both.
    install_vector_pixel_kernels(&ref, cls);
    bool named[kSlots] = {};
    for (const Row& r : rows) {
      const char* name = jpeg_slot_kernel_name(t, r.slot);
      ASSERT_NE(name, nullptr) << "slot " << r.slot;
      EXPECT_STREQ(name, vec ? r.cls[cls - 3] : r.generic) << "slot " << r.slot;
      named[r.slot] = true;
    }
    for (const auto& [slot, name] : generic_everywhere) {
      const char* got = jpeg_slot_kernel_name(t, slot);
      ASSERT_NE(got, nullptr) << "slot " << slot;
      EXPECT_STREQ(got, name) << "slot " << slot;
      named[slot] = true;
    }
    // Slots below 6 are left out of the raw comparison.
    for (int slot = 6; slot < kSlots; ++slot) {
      if (named[slot]) continue;
      void *got = nullptr, *want = nullptr;
      // memcpy reads the slot without treating the struct as an array of pointers.
      std::memcpy(&got, reinterpret_cast<const char*>(t) + slot * sizeof(void*), sizeof got);
      std::memcpy(&want, reinterpret_cast<const char*>(&ref) + slot * sizeof(void*), sizeof want);
      EXPECT_EQ(got, want) << "slot " << slot;
    }
    EXPECT_EQ(JpegCodecFree(&p), 0);
  }
}

// The four vector classes must agree byte for byte, with no tolerance.
TEST_F(JpegCpuClassRegistry, VectorClassesDecodeAlike) {
  jpegref::EncodeOpts o;
  o.quality = 90;
  const jt::Bytes jpeg = jt::encode(37, 29, o);
  UseCpuRegistry reg;
  jpeg_set_registry_override(&reg);
  jt::Image first;
  for (int cls = 3; cls <= 6; ++cls) {
    reg.value = uint32_t(cls);
    jt::Decoded d = jt::decode(jpeg);
    ASSERT_EQ(d.rc, 0) << cls;
    if (cls == 3)
      first = d.img;
    else
      EXPECT_TRUE(d.img.px == first.px) << cls;
  }
}

// kernel_leave takes a plain function with no context, so the count lives in a global.
int g_leaves = 0;
void count_leave() { ++g_leaves; }

TEST_F(JpegCpuClassRegistry, KernelLeaveRunsAfterTheBlockPasses) {
  jpegref::EncodeOpts o;
  const jt::Bytes jpeg = jt::encode(37, 29, o);
  UseCpuRegistry reg;
  reg.value = 6;
  jpeg_set_registry_override(&reg);
  JPEG_IMAGE_PROPS p{};
  ASSERT_EQ(JpegCodecInit(&p), 0);
  // Replaced after Init and before the read, so the read calls the counter.
  p.state.table->kernel_leave = count_leave;
  std::vector<uint8_t> dib(37 * 29 * 3);
  p.jpg_bytes = const_cast<uint8_t*>(jpeg.data());
  p.jpg_size_bytes = int32_t(jpeg.size());
  p.dib_width = 37;
  p.dib_height = 29;
  p.dib_bytes = dib.data();
  g_leaves = 0;
  ASSERT_EQ(JpegCodecRead(&p, 3), 0);
  EXPECT_GE(g_leaves, 1);
  EXPECT_EQ(JpegCodecFree(&p), 0);
}


// The instruction set below the class: the SSE2 members when forced to them, the AVX2 twins when
// forced to them where the processor has AVX2 (the same results either way: the twins' own tests
// compare them), and by default the AVX2 twins only where the processor runs them at full width.
TEST_F(JpegCpuClassRegistry, MemberSetsForcedAndByDefault) {
  UseCpuRegistry reg;
  reg.value = 6;
  jpeg_set_registry_override(&reg);
  // Row 0 is the default, row 1 forced SSE2, row 2 forced AVX2.
  void* slot[3][2] = {};  // [default, SSE2, AVX2][inverse transform, block encoder]
  for (int set = 0; set < 3; ++set) {
    if (set == 2)
      jpeg_force_avx2(true);
    else
      jpeg_force_sse2(set == 1);
    JPEG_IMAGE_PROPS p{};
    ASSERT_EQ(JpegCodecInit(&p), 0);
    slot[set][0] = reinterpret_cast<void*>(p.state.table->idct_accurate_8x8);
    slot[set][1] = reinterpret_cast<void*>(p.state.table->encode_block);
    // The slot names depend only on the class, so they match in all three sets; only the function
    // addresses may differ.
    EXPECT_STREQ(jpeg_slot_kernel_name(p.state.table, 13), "idct_accurate_8x8_v128");
    EXPECT_STREQ(jpeg_slot_kernel_name(p.state.table, 60), "encode_block_v64");
    EXPECT_EQ(JpegCodecFree(&p), 0);
  }
  jpeg_force_sse2(false);
  // Picks the forced set that the unforced table must equal.
  const int by_default = jpeg_avx2_default() ? 2 : 1;
  EXPECT_EQ(slot[0][0], slot[by_default][0]);
  EXPECT_EQ(slot[0][1], slot[by_default][1]);
  if (!jpeg_avx2_available()) {
    EXPECT_FALSE(jpeg_avx2_default());
    EXPECT_EQ(slot[2][0], slot[1][0]);  // forcing AVX2 without it changes nothing
    GTEST_SKIP() << "no AVX2 on this processor";
  }
  // With AVX2 present, both slots must point elsewhere than with SSE2 forced.
  EXPECT_NE(slot[1][0], slot[2][0]);
  EXPECT_NE(slot[1][1], slot[2][1]);
}

}  // namespace
