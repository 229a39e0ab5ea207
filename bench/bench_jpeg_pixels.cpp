// The codec's MCU pixel kernels, one MCU at a time over a buffer of 64 MCUs: each vector member
// (SSE2 and, where it has one, its AVX2 twin) beside the generic kernel of its slot, and the
// installed forwarding entry beside its member called directly. For profiling; no targets.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "jpeg/internal.h"
#include "jpeg/simd/vector_isa.h"
#include "jpeg/simd/vector_pixels.h"
#include "jpeg/simd/vector_pixels_kernels.h"

namespace {

// Every benchmark runs its kernel over this many MCUs per iteration, and SetItemsProcessed counts
// MCUs, so the items-per-second figure reads as MCUs per second.
constexpr int kMcus = 64;

// Built once, on first use, by a static local initializer; the table is value-initialized before
// JpegInitKernelsGeneric fills it, so a slot the generic init leaves unset stays null and its
// benchmark is skipped.
const JPEG_DISPATCH_TABLE& generic_table() {
  static const JPEG_DISPATCH_TABLE t = [] {
    JPEG_DISPATCH_TABLE g{};
    jcodec::JpegInitKernelsGeneric(&g);
    return g;
  }();
  return t;
}

// Class 6's table with the AVX2 twins where the processor has them.
const JPEG_DISPATCH_TABLE& class6_table() {
  // Starts from a copy of the generic table, so any slot that install_vector_pixel_kernels with
  // class 6 does not replace keeps its generic kernel.
  static const JPEG_DISPATCH_TABLE t = [] {
    JPEG_DISPATCH_TABLE v = generic_table();
    install_vector_pixel_kernels(&v, 6);
    return v;
  }();
  return t;
}

// Samples 0..255 for kMcus MCUs of up to 12 blocks, and pixels for as many.
struct Data {
  // Each MCU gets 12 blocks of 64 values, so MCU m's samples start at m*12*64, which is the offset
  // out_kernel uses.
  std::vector<int16_t> samples = std::vector<int16_t>(size_t(kMcus) * 12 * 64);
  // Sized for the largest MCU, 16x16 pixels at 4 bytes each. With hs=vs=2 and bpp=4, step is 64
  // and step*vs*8 is 1024, which equals 16*16*4.
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(kMcus) * 16 * 16 * 4);
  // Holds one MCU's block output; every in_kernel call overwrites it.
  std::vector<int16_t> blocks = std::vector<int16_t>(12 * 64);
  Data() {
    // The fixed seed gives every run the same inputs, and masking with 255 keeps the samples in
    // 0..255.
    std::mt19937 rng(142);
    for (int16_t& v : samples) v = int16_t(rng() & 255);
    for (uint8_t& v : pixels) v = uint8_t(rng());
  }
};
Data& data() {
  static Data d;
  return d;
}

// A null fn, meaning an absent slot or twin, marks the benchmark skipped rather than calling
// through null; otherwise each MCU writes its own slice of out.
void out_kernel(benchmark::State& state, JpegOutKernelFn fn, int hs, int vs, int bpp) {
  if (!fn) return state.SkipWithError("not available here");
  Data& d = data();
  std::vector<uint8_t> out(size_t(kMcus) * 16 * 16 * 4);
  // The byte step of one output row is hs*8 pixels times bpp. For h2v2 RGBA that is 2*8*4 = 64,
  // and an MCU spans vs*8 = 16 rows, so MCU m starts at m*64*16 = m*1024.
  const ptrdiff_t step = ptrdiff_t(hs) * 8 * bpp;
  for (auto _ : state) {
    for (int m = 0; m < kMcus; ++m)
      fn(d.samples.data() + size_t(m) * 12 * 64, out.data() + size_t(m) * step * vs * 8, step);
    // Keeps the stores into out from being discarded, since nothing reads them.
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMcus);  // items = MCUs
}

// Runs the other direction with the same row step: it reads each MCU's pixels and writes into the
// one shared block buffer.
void in_kernel(benchmark::State& state, JpegEncodeInFn fn, int hs, int vs, int bpp) {
  if (!fn) return state.SkipWithError("generic encoder kernel not in this build");
  Data& d = data();
  const ptrdiff_t step = ptrdiff_t(hs) * 8 * bpp;
  for (auto _ : state) {
    for (int m = 0; m < kMcus; ++m) fn(d.pixels.data() + size_t(m) * step * vs * 8, step, d.blocks.data());
    benchmark::DoNotOptimize(d.blocks.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMcus);
}

using T = JPEG_DISPATCH_TABLE;
struct OutRow {
  const char* name;
  // A pointer to member selects the same slot in any table, so one row gives both the generic
  // entry and the class 6 entry.
  JpegOutKernelFn T::*slot;
  // avx2 is null for members that have no AVX2 twin.
  JpegOutKernelFn sse2, avx2;
  int hs, vs, bpp;
};
struct InRow {
  const char* name;
  JpegEncodeInFn T::*slot;
  JpegEncodeInFn sse2;
  int hs, vs, bpp;
};

// Runs during static initialization, so every benchmark is registered before main; the bool exists
// only to run the lambda.
[[maybe_unused]] const bool registered = [] {
  // AVX2 variants are registered only when this holds, so they never run on a processor without
  // AVX2.
  const bool avx2 = jcodec::vector_use_avx2();
  const OutRow outs[] = {
      {"ycc_to_bgr_block", &T::ycc_to_bgr_block, jcodec::ycc_to_bgr_block_v64, nullptr, 1, 1, 3},
      {"ycc_h2v1_to_bgr", &T::ycc_h2v1_to_bgr, jcodec::ycc_h2v1_to_bgr_v64x, jcodec::ycc_h2v1_to_bgr_v64x_avx2, 2, 1, 3},
      {"ycc_h2v2_to_bgr", &T::ycc_h2v2_to_bgr, jcodec::ycc_h2v2_to_bgr_v64, jcodec::ycc_h2v2_to_bgr_v64_avx2, 2, 2, 3},
      {"ycc_h2v2_to_rgba", &T::ycc_h2v2_to_rgba, jcodec::ycc_h2v2_to_rgba_v64, jcodec::ycc_h2v2_to_rgba_v64_avx2, 2, 2, 4},
      {"ycc4_to_quad_h2v2", &T::ycc4_to_quad_h2v2, jcodec::ycc4_to_quad_h2v2_v64, jcodec::ycc4_to_quad_h2v2_v64_avx2, 2, 2, 4},
      {"ycc_h2v1_to_422", &T::ycc_h2v1_to_422, jcodec::ycc_h2v1_to_422_v64, nullptr, 2, 1, 2},
      {"gray_block_to_gray", &T::gray_block_to_gray, jcodec::gray_block_to_gray_v64, nullptr, 1, 1, 1},
  };
  for (const OutRow& r : outs) {
    const std::string n = std::string("out/") + r.name;
    // The generic kernel is read from the slot of the generic table; if that slot is null,
    // out_kernel skips the benchmark.
    benchmark::RegisterBenchmark((n + "/generic").c_str(), out_kernel, generic_table().*r.slot, r.hs, r.vs, r.bpp);
    benchmark::RegisterBenchmark((n + "/sse2").c_str(), out_kernel, r.sse2, r.hs, r.vs, r.bpp);
    if (r.avx2 && avx2) benchmark::RegisterBenchmark((n + "/avx2").c_str(), out_kernel, r.avx2, r.hs, r.vs, r.bpp);
    // the installed entry: the forwarding call on top of the member it chose
    benchmark::RegisterBenchmark((n + "/class6_entry").c_str(), out_kernel, class6_table().*r.slot, r.hs, r.vs, r.bpp);
  }
  // Encoder rows carry no AVX2 twin and get no class 6 entry, so only the generic and SSE2 kernels
  // are registered for them.
  const InRow ins[] = {
      {"rgb_to_ycc_block", &T::rgb_to_ycc_block, jcodec::rgb_to_ycc_block_v64, 1, 1, 3},
      {"bgr_to_ycc_h2v1", &T::bgr_to_ycc_h2v1, jcodec::bgr_to_ycc_h2v1_v64, 2, 1, 3},
      {"bgr_to_ycc_h2v2", &T::bgr_to_ycc_h2v2, jcodec::bgr_to_ycc_h2v2_v64, 2, 2, 3},
      {"quad_to_ycc4_h2v2", &T::quad_to_ycc4_h2v2, jcodec::quad_to_ycc4_h2v2_v64, 2, 2, 4},
      {"ycc422_split", &T::ycc422_split, jcodec::ycc422_split_v64x, 2, 1, 2},
  };
  for (const InRow& r : ins) {
    const std::string n = std::string("in/") + r.name;
    benchmark::RegisterBenchmark((n + "/generic").c_str(), in_kernel, generic_table().*r.slot, r.hs, r.vs, r.bpp);
    benchmark::RegisterBenchmark((n + "/sse2").c_str(), in_kernel, r.sse2, r.hs, r.vs, r.bpp);
  }
  return true;
}();

}  // namespace
