// The vector Huffman coders against the generic ones: the same bytes for the same blocks, the
// room and file rules of the 32-bit groups, symbols without a code, and the decoders' marker rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <utility>
#include <vector>

#include "jpeg/internal.h"
#include "jpeg/simd/vector_kernels.h"
#include "tests/jpeg/jpeg_test_util.h"

namespace test_vector_entropy {

using namespace jcodec;
using Block = std::array<int16_t, 64>;

struct Tables {
  JpegHuffEncode dc_enc{}, ac_enc{};
  JpegHuffDecode dc_dec{}, ac_dec{};
  Tables(const uint8_t* dcb, const uint8_t* dcv, const uint8_t* acb, const uint8_t* acv) {
    EXPECT_EQ(build_encode_table(dcb, dcv, &dc_enc), 0);
    EXPECT_EQ(build_encode_table(acb, acv, &ac_enc), 0);
    EXPECT_EQ(build_decode_table(dcb, dcv, 0, 0, &dc_dec), 0);
    EXPECT_EQ(build_decode_table(acb, acv, 1, 0, &ac_dec), 0);
  }
};

bool have_avx2() { return __builtin_cpu_supports("avx2") != 0; }

// The vector block encoders this processor can run.
std::vector<std::pair<JpegEncodeBlockFn, const char*>> encoders() {
  std::vector<std::pair<JpegEncodeBlockFn, const char*>> v{{encode_block_v64, "v64"}, {encode_block_v64x, "v64x"}};
  if (have_avx2()) v.emplace_back(encode_block_v64_avx2, "v64 AVX2");
  return v;
}

std::vector<Block> random_blocks(std::mt19937& rng, int n) {
  std::vector<Block> v(n);
  for (size_t i = 0; i < v.size(); ++i) {
    Block& b = v[i];
    b.fill(0);
    b[0] = int16_t(int(rng() % 2000) - 1000);
    const int nz = i % 7 == 0 ? 63 : int(rng() % 40);
    for (int k = 0; k < nz; ++k) b[1 + rng() % 63] = int16_t(int(rng() % 2047) - 1023);
    if (i % 11 == 0) b[63] = 5;  // last coefficient at zigzag 63: no end of block
    if (i % 13 == 0) b.fill(0), b[kZigzag[40]] = -1;  // a run past 16 zeros
  }
  return v;
}

// The file side: every write appended, with an injected short write.
struct SinkFile {
  std::vector<uint8_t> bytes;
  int64_t short_after = -1;  // writes fail once this many bytes are written
  int writes = 0;
  static int64_t write(void* f, const void* src, size_t n, void* ctx) {
    auto* s = static_cast<SinkFile*>(ctx);
    (void)f;
    ++s->writes;
    if (s->short_after >= 0 && int64_t(s->bytes.size() + n) > s->short_after) return int64_t(n) - 1;
    s->bytes.insert(s->bytes.end(), static_cast<const uint8_t*>(src), static_cast<const uint8_t*>(src) + n);
    return int64_t(n);
  }
  JpegFileOps ops() { return JpegFileOps{nullptr, nullptr, nullptr, write, nullptr, nullptr, this}; }
};

struct Writer {
  JPEG_DISPATCH_TABLE t{};
  JpegOutput out{};
  std::vector<uint8_t> mem;
  SinkFile file;
  JpegFileOps ops{};
  Writer(bool to_file, size_t size, bool vector) {
    t.jpeg_output_bytes = vector ? output_bytes_v64 : jpeg_output_bytes;
    if (to_file) {
      ops = file.ops();
      out.file = &file;
      out.ops = &ops;
    }
    mem.resize(size);
    (vector ? jpeg_output_init_v64 : jpeg_output_init)(&out, mem.data(), mem.size());
  }
  std::vector<uint8_t> bytes() {
    EXPECT_EQ(finish_output(&out, &t), 0);
    if (out.file) return file.bytes;
    return std::vector<uint8_t>(mem.begin(), mem.begin() + out.cur);
  }
};

std::vector<uint8_t> encode_with(JpegEncodeBlockFn fn, const Tables& k, const std::vector<Block>& blocks, bool to_file,
                                 bool vector) {
  Writer w(to_file, blocks.size() * 400 + 64, vector);
  int32_t last = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(fn(&w.out, &k.dc_enc, &k.ac_enc, &last, blocks[i].data()), 0);
    // a marker now and then between blocks, as restart intervals write them
    if (i % 50 == 49) {
      const uint8_t rst[2] = {0xFF, uint8_t(0xD0 + (i / 50) % 8)};
      EXPECT_EQ(w.t.jpeg_output_bytes(rst, 2, &w.out), 0);
    }
  }
  return w.bytes();
}

Tables optimal_for(const std::vector<Block>& blocks) {
  uint32_t dcf[257] = {}, acf[257] = {};
  int32_t last = 0;
  int32_t eob = 0;
  for (const auto& b : blocks) {
    count_dc_first(b.data(), &last, 0, dcf);
    count_ac_first(b.data(), 1, 63, 0, &eob, acf);
    count_eob_run(&eob, acf);
  }
  static uint8_t dcb[16], dcv[256], acb[16], acv[256];
  build_optimal_huffman(dcf, dcb, dcv);
  build_optimal_huffman(acf, acb, acv);
  return Tables(dcb, dcv, acb, acv);
}

TEST(JpegVectorEntropy, EncodersWriteTheGenericBytes) {
  std::mt19937 rng(41);
  const auto blocks = random_blocks(rng, 600);
  const Tables std_tables(kDcLumaBits, kDcLumaVals, kAcLumaBits, kAcLumaVals);
  const Tables opt = optimal_for(blocks);
  for (const Tables* k : {&std_tables, &opt})
    for (bool to_file : {false, true}) {
      SCOPED_TRACE(testing::Message() << (k == &opt ? "optimal" : "K") << (to_file ? " file" : " memory"));
      const auto want = encode_with(encode_block, *k, blocks, to_file, false);
      EXPECT_GT(want.size(), 4096u * 2);  // file output passes the buffer several times
      EXPECT_EQ(encode_with(encode_block_v64, *k, blocks, to_file, true), want) << "classes 3, 4, 6";
      EXPECT_EQ(encode_with(encode_block_v64x, *k, blocks, to_file, true), want) << "class 5";
      if (have_avx2()) {
        EXPECT_EQ(encode_with(encode_block_v64_avx2, *k, blocks, to_file, true), want) << "class 6 AVX2";
      }
    }
}

// The MCU form takes six blocks a call: the generic bytes, memory and file, with the buffer's end
// reached and a file buffer too full for six blocks; a missing code in a later block is refused.
TEST(JpegVectorEntropy, SixBlocksAtOnceWriteTheBytesOfOneAtATime) {
  std::vector<std::pair<JpegBlocksEncodeFn, const char*>> forms{{encode_blocks_v64, "v64"}};
  if (have_avx2()) forms.emplace_back(encode_blocks_v64_avx2, "v64 AVX2");
  std::mt19937 rng(43);
  const auto blocks = random_blocks(rng, 600);
  const Tables k(kDcLumaBits, kDcLumaVals, kAcLumaBits, kAcLumaVals);
  for (const auto& [form, name] : forms)
    for (bool to_file : {false, true})
      for (size_t slack : {size_t(64), size_t(5000)}) {
        SCOPED_TRACE(testing::Message() << name << (to_file ? " file" : " memory") << " slack " << slack);
        // blocks 0-3 of each six share one predictor, 4 and 5 another
        Writer g(to_file, blocks.size() * 400, false);
        int32_t glast[2] = {0, 0};
        for (size_t i = 0; i < blocks.size(); ++i)
          ASSERT_EQ(encode_block(&g.out, &k.dc_enc, &k.ac_enc, &glast[i % 6 / 4], blocks[i].data()), 0);
        const auto want = g.bytes();
        Writer w(to_file, want.size() + slack, true);
        int32_t last[2] = {0, 0};
        for (size_t i = 0; i < blocks.size(); i += 6) {
          JpegBlockJob jobs[6];
          for (int j = 0; j < 6; ++j) jobs[j] = {&k.dc_enc, &k.ac_enc, &last[j / 4], blocks[i + j].data()};
          ASSERT_EQ(form(&w.out, jobs, 6), 0);
        }
        EXPECT_EQ(w.bytes(), want);
      }
  JpegHuffEncode no_zrl = k.ac_enc;
  no_zrl.length[0xF0] = 0;
  Block run{};
  run[kZigzag[30]] = 1;
  for (const auto& [form, name] : forms) {
    SCOPED_TRACE(name);
    Writer w(false, 1 << 16, true);
    int32_t last = 0;
    JpegBlockJob jobs[3] = {{&k.dc_enc, &k.ac_enc, &last, blocks[1].data()},
                            {&k.dc_enc, &no_zrl, &last, run.data()},
                            {&k.dc_enc, &k.ac_enc, &last, blocks[2].data()}};
    EXPECT_EQ(form(&w.out, jobs, 3), JPEG_ERR_HUFFMAN);
  }
}

// Blocks of the longest codes, every coefficient set and mostly 0xFF bytes, written until the memory
// buffer ends: wherever the end falls, a vector encoder writes the generic bytes or stops with -28,
// never past the buffer, and it always finishes with four bytes to spare.
TEST(JpegVectorEntropy, DenseBlocksUpToTheEndOfTheBuffer) {
  const Tables k(kDcLumaBits, kDcLumaVals, kAcLumaBits, kAcLumaVals);
  std::vector<Block> blocks(6);
  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].fill(int16_t(i % 2 ? 1023 : -1023));
    blocks[i][0] = int16_t(i % 2 ? 1023 : -1023);
  }
  const auto want = encode_with(encode_block, k, blocks, false, false);
  for (auto fn : encoders())
    for (size_t size = want.size() - 8; size < want.size() + 1500; ++size) {
      SCOPED_TRACE(testing::Message() << fn.second << " size " << size);
      std::vector<uint8_t> mem(size);
      JPEG_DISPATCH_TABLE t{};
      t.jpeg_output_bytes = output_bytes_v64;
      JpegOutput out{};
      jpeg_output_init_v64(&out, mem.data(), mem.size());
      int32_t last = 0, rc = 0;
      for (size_t i = 0; !rc && i < blocks.size(); ++i)
        rc = fn.first(&out, &k.dc_enc, &k.ac_enc, &last, blocks[i].data());
      if (!rc) rc = finish_output(&out, &t);
      if (size >= want.size() + 4) {
        ASSERT_EQ(rc, 0);
      }
      if (rc == 0) {
        ASSERT_EQ(std::vector<uint8_t>(mem.begin(), mem.begin() + out.cur), want);
      } else {
        ASSERT_EQ(rc, JPEG_ERR_OUTPUT_SMALL);
      }
    }
}

// Codes of 16 bits before values of 15 bits: fields of 31 bits, two of which do not share one word,
// and runs of 16 zeros or more after the first coefficient of a group. The vector encoders write
// the generic bytes, and a code missing for a later coefficient of a group is refused.
TEST(JpegVectorEntropy, LongFieldsAndLongRunsInsideGroups) {
  static const uint8_t ac_counts[16] = {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
  static const uint8_t ac_values[] = {0x00, 0x01, 0x0F, 0x1F, 0x2F, 0xF0, 0xFF};
  const Tables k(kDcLumaBits, kDcLumaVals, ac_counts, ac_values);
  Block wide{}, runs{}, mixed{};
  for (int z = 1; z < 64; ++z) wide[kZigzag[z]] = int16_t(z % 2 ? 16384 + z : -32767 + z);
  runs[kZigzag[1]] = 20000, runs[kZigzag[20]] = -20000, runs[kZigzag[21]] = 1, runs[kZigzag[39]] = 30000;
  mixed[kZigzag[1]] = -1, mixed[kZigzag[2]] = -32767, mixed[kZigzag[18]] = 16384, mixed[kZigzag[35]] = 16385;
  std::vector<Block> blocks;
  for (int i = 0; i < 4; ++i) blocks.insert(blocks.end(), {wide, runs, mixed});
  for (bool to_file : {false, true}) {
    const auto want = encode_with(encode_block, k, blocks, to_file, false);
    for (const auto& [fn, name] : encoders()) EXPECT_EQ(encode_with(fn, k, blocks, to_file, true), want) << name;
  }
  Block missing{};
  missing[kZigzag[1]] = 20000, missing[kZigzag[2]] = 2;  // no code for run 0, size 2
  for (const auto& [fn, name] : encoders()) {
    Writer w(false, 4096, true);
    int32_t last = 0;
    EXPECT_EQ(fn(&w.out, &k.dc_enc, &k.ac_enc, &last, missing.data()), JPEG_ERR_HUFFMAN) << name;
  }
}

TEST(JpegVectorEntropy, ScanListsTheNonZeroCoefficientsWithTheirRuns) {
  Block b{};
  b[0] = 9;  // the DC is not listed
  b[kZigzag[1]] = 3;
  b[kZigzag[20]] = -2;
  b[kZigzag[63]] = 1;
  uint32_t list[64];
  ASSERT_EQ(scan_block_v64(b.data(), list), 3);
  EXPECT_EQ(list[0], (0u << 16) | 3u);
  EXPECT_EQ(list[1], (18u << 16) | 0xFFFEu);
  EXPECT_EQ(list[2], (42u << 16) | 1u);
  b.fill(0);
  EXPECT_EQ(scan_block_v64(b.data(), list), 0);
}

TEST(JpegVectorEntropy, GroupsAndRoom) {
  // four 0xFF bytes in one group
  std::vector<uint8_t> buf(16, 0xEE);
  JpegOutput out{};
  jpeg_output_init_v64(&out, buf.data(), buf.size());
  JpegBitSink s;
  bit_sink_open(&s, &out);
  EXPECT_EQ(put_bits_memory_v64(0xFFFF, 16, &s), 0);
  EXPECT_EQ(put_bits_memory_v64(0xFFFF, 16, &s), 0);
  EXPECT_EQ(out.cur, 0u);  // 32 pending: no group yet
  EXPECT_EQ(put_bits_memory_v64(0, 1, &s), 0);
  const std::vector<uint8_t> stuffed{0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
  EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + out.cur), stuffed);
  EXPECT_EQ(out.count, 8u);

  // three bytes of room when a group is due: -28, the bits stay pending
  std::vector<uint8_t> small(3);
  JpegOutput o2{};
  jpeg_output_init_v64(&o2, small.data(), small.size());
  bit_sink_open(&s, &o2);
  EXPECT_EQ(put_bits_memory_v64(0x1234, 16, &s), 0);
  EXPECT_EQ(put_bits_memory_v64(0x5678, 16, &s), 0);
  EXPECT_EQ(put_bits_memory_v64(1, 1, &s), JPEG_ERR_OUTPUT_SMALL);
  EXPECT_EQ(s.pending, 33);
  EXPECT_EQ(o2.cur, 0u);

  // raw bytes into a full memory buffer
  std::vector<uint8_t> two(2);
  JpegOutput o3{};
  jpeg_output_init_v64(&o3, two.data(), two.size());
  const uint8_t marker[2] = {0xFF, 0xD9};
  EXPECT_EQ(output_bytes_v64(marker, 2, &o3), 0);
  EXPECT_EQ(output_bytes_v64(marker, 2, &o3), JPEG_ERR_OUTPUT_SMALL);
  EXPECT_EQ(o3.cur, 2u);

  // raw bytes into a full file buffer: the buffer goes out first, whole
  SinkFile f;
  JpegFileOps ops = f.ops();
  JpegOutput o4{};
  o4.file = &f;
  o4.ops = &ops;
  jpeg_output_init_v64(&o4, nullptr, 0);
  std::vector<uint8_t> big(4096 + 100, 0x11);
  EXPECT_EQ(output_bytes_v64(big.data(), big.size(), &o4), 0);
  EXPECT_EQ(f.bytes.size(), 4096u);
  EXPECT_EQ(o4.cur, 100u);
  EXPECT_EQ(output_flush_file(&o4), 0);
  EXPECT_EQ(f.bytes.size(), 4196u);

  // a short file write is a file error
  SinkFile bad;
  bad.short_after = 0;
  JpegFileOps bops = bad.ops();
  JpegOutput o5{};
  o5.file = &bad;
  o5.ops = &bops;
  jpeg_output_init_v64(&o5, nullptr, 0);
  EXPECT_EQ(output_bytes_v64(big.data(), big.size(), &o5), JPEG_ERR_FILE);
}

TEST(JpegVectorEntropy, PendingBitsBeforeRawBytesArePaddedWithZeros) {
  for (bool vector : {false, true}) {
    std::vector<uint8_t> buf(8);
    JpegOutput out{};
    jpeg_output_init(&out, buf.data(), buf.size());
    ASSERT_EQ(put_bits(&out, 0x5, 3), 0);  // 101 pending
    const uint8_t m[2] = {0xFF, 0xD0};
    EXPECT_EQ((vector ? output_bytes_v64 : jpeg_output_bytes)(m, 2, &out), 0);
    EXPECT_EQ(out.cur, 3u);
    EXPECT_EQ(buf[0], 0xA0);
    EXPECT_EQ(buf[1], 0xFF);
  }
}

TEST(JpegVectorEntropy, SymbolWithoutACodeIsRefused) {
  const Tables k(kDcLumaBits, kDcLumaVals, kAcLumaBits, kAcLumaVals);
  JpegHuffEncode empty{};
  // an AC table without ZRL
  JpegHuffEncode no_zrl = k.ac_enc;
  no_zrl.length[0xF0] = 0;
  Block zero{}, run{};
  run[kZigzag[30]] = 1;
  Block big_dc{};
  big_dc[0] = 32767;  // difference category 15: no code in K.3
  // sizes of 16 bits, which no symbol holds, even where the table has a code for the symbol
  // number they would make: an AC -32768 after 14 zeros (0xF0, the ZRL) or 15 (past the table),
  // and a DC difference of -32768 with a table that codes symbol 16
  Block min_after_14{}, min_after_15{}, min_dc{};
  min_after_14[kZigzag[15]] = -32768;
  min_after_15[kZigzag[16]] = -32768;
  min_dc[0] = -32768;
  JpegHuffEncode dc16 = k.dc_enc;
  dc16.length[16] = 16;
  dc16.code[16] = 0xFFFE;
  struct Case {
    const JpegHuffEncode* dc;
    const JpegHuffEncode* ac;
    const Block* block;
  };
  const Case cases[] = {{&empty, &k.ac_enc, &zero},
                        {&k.dc_enc, &empty, &zero},
                        {&k.dc_enc, &no_zrl, &run},
                        {&k.dc_enc, &k.ac_enc, &big_dc},
                        {&k.dc_enc, &k.ac_enc, &min_after_14},
                        {&k.dc_enc, &k.ac_enc, &min_after_15},
                        {&dc16, &k.ac_enc, &min_dc}};
  auto fns = encoders();
  fns.emplace_back(encode_block, "generic");
  for (const auto& [fn, name] : fns)
    for (bool to_file : {false, true})
      for (size_t room : {256, 4096})  // the checked path and the direct one
        for (const Case& c : cases) {
          SCOPED_TRACE(testing::Message() << name << " case " << (&c - cases));
          Writer w(to_file, room, fn != encode_block);
          int32_t last = 0;
          EXPECT_EQ(fn(&w.out, c.dc, c.ac, &last, c.block->data()), JPEG_ERR_HUFFMAN);
        }
}

// ---- decoders -----------------------------------------------------------------------------------------

std::vector<Block> decode_with(JpegDecodeBlockFn fn, const Tables& k, const std::vector<uint8_t>& data, size_t n,
                               JpegStream* state = nullptr) {
  JpegStream in{};
  in.buf = data.data();
  in.end = data.size();
  int32_t last = 0;
  std::vector<Block> out(n);
  for (auto& b : out) EXPECT_EQ(fn(&in, &k.dc_dec, &k.ac_dec, &last, b.data()), 0);
  if (state) *state = in;
  return out;
}

TEST(JpegVectorEntropy, DecodersGiveTheGenericCoefficients) {
  std::mt19937 rng(42);
  const auto blocks = random_blocks(rng, 800);
  const Tables std_tables(kDcLumaBits, kDcLumaVals, kAcLumaBits, kAcLumaVals);
  const Tables opt = optimal_for(blocks);
  for (const Tables* k : {&std_tables, &opt}) {
    const auto data = encode_with(encode_block, *k, std::vector<Block>(blocks.begin(), blocks.begin() + 49), false, false);
    JpegStream g{}, v{};
    const auto want = decode_with(decode_block, *k, data, 49, &g);
    for (auto fn : {decode_block_v64a, decode_block_v64}) {
      EXPECT_EQ(decode_with(fn, *k, data, 49, &v), want);
      EXPECT_EQ(v.cur, g.cur);
      EXPECT_EQ(v.bits, g.bits);
    }
    // the DC-only decoder keeps the DCs and walks the same bits
    const auto dcs = decode_with(decode_block_dc_only_v64, *k, data, 49, &v);
    for (size_t i = 0; i < dcs.size(); ++i) EXPECT_EQ(dcs[i][0], want[i][0]) << i;
    EXPECT_EQ(v.cur, g.cur);
  }
}

TEST(JpegVectorEntropy, MarkerInsideABlockLeavesZeroBits) {
  const Tables k(kDcLumaBits, kDcLumaVals, kAcLumaBits, kAcLumaVals);
  std::mt19937 rng(43);
  const auto blocks = random_blocks(rng, 6);
  const auto full = encode_with(encode_block, k, blocks, false, false);
  std::vector<uint8_t> cut(full.begin(), full.begin() + full.size() / 2);
  while (!cut.empty() && cut.back() == 0xFF) cut.pop_back();
  // the same bytes followed by zeros: what the vector decoders must read after the marker
  std::vector<uint8_t> zeros = cut;
  zeros.resize(cut.size() + 64, 0);
  std::vector<uint8_t> marked = cut;
  marked.insert(marked.end(), {0xFF, 0xD9});
  const auto want = decode_with(decode_block, k, zeros, blocks.size());
  for (auto fn : {decode_block_v64a, decode_block_v64}) {
    JpegStream st{};
    EXPECT_EQ(decode_with(fn, k, marked, blocks.size(), &st), want);
    EXPECT_EQ(st.pending_marker, 0xD9);
  }
}

// The progressive AC walks: the vector ones count and write what the generic ones do, over the
// scans of a progressive script, into memory, into a file and up to the end of a memory buffer
// (where the vector walks fall back to the byte writer). The blocks mix dense and sparse ones,
// long runs of empty ones (end-of-band runs past their cap) and refinements whose correction bits
// pile up past a flush.
struct ScanBand {
  int32_t ss, se, ah, al;
};

// One scan's statistics, or its bytes and result when out is set.
template <class First, class Refine>
int32_t walk_scan(First first, Refine refine, const ScanBand& sc, const std::vector<Block>& zz, JpegOutput* out,
                  const JpegHuffEncode* ac, uint32_t* freq) {
  int32_t rc = 0;
  if (sc.ah == 0) {
    int32_t eob = 0;
    for (size_t i = 0; !rc && i < zz.size(); ++i) rc = first(out, ac, freq, zz[i].data(), sc.ss, sc.se, sc.al, &eob);
    if (!rc && out) rc = emit_eob_run(out, ac, &eob);
    if (!out) count_eob_run(&eob, freq);
    return rc;
  }
  AcRefineState rs{};
  for (size_t i = 0; !rc && i < zz.size(); ++i) rc = refine(out, ac, freq, zz[i].data(), sc.ss, sc.se, sc.al, &rs);
  if (!rc && out) rc = flush_ac_refine(out, ac, &rs);
  if (!out) count_eob_run(&rs.eob_run, freq);
  return rc;
}

TEST(JpegVectorEntropy, ProgressiveWalksWriteTheGenericBytes) {
  std::mt19937 rng(77);
  std::vector<Block> zz;
  for (const Block& b : random_blocks(rng, 900)) {
    Block z;
    block_to_zigzag(b.data(), z.data());
    zz.push_back(z);
  }
  zz.insert(zz.begin() + 300, 0x7FFF + 40, Block{});  // an end-of-band run past its cap
  for (int i = 0; i < 400; ++i) {                     // only refinements, no newly significant coefficient
    Block z{};
    for (int k = 1; k < 64; ++k) z[k] = int16_t((k % 3 ? 6 : -7) + 4 * (i % 5));
    zz.push_back(z);
  }
  const ScanBand scans[] = {{1, 5, 0, 2},  {6, 63, 0, 2}, {1, 63, 2, 1}, {1, 63, 1, 0},
                            {1, 63, 0, 0}, {1, 63, 0, 1}, {3, 40, 1, 0}, {63, 63, 0, 0}};
  const ProgressiveWalks generic{ac_first_zigzag, ac_refine_zigzag};
  const ProgressiveWalks vector{ac_first_zigzag_v64, ac_refine_zigzag_v64};
  for (const ScanBand& sc : scans) {
    SCOPED_TRACE(testing::Message() << "scan " << sc.ss << "-" << sc.se << " ah " << sc.ah << " al " << sc.al);
    uint32_t want_freq[257] = {}, freq[257] = {};
    walk_scan(generic.ac_first, generic.ac_refine, sc, zz, nullptr, nullptr, want_freq);
    walk_scan(vector.ac_first, vector.ac_refine, sc, zz, nullptr, nullptr, freq);
    EXPECT_TRUE(std::equal(freq, freq + 257, want_freq)) << "statistics";
    uint8_t bits[16], vals[256];
    build_optimal_huffman(want_freq, bits, vals);
    JpegHuffEncode ac{};
    ASSERT_EQ(build_encode_table(bits, vals, &ac), 0);
    for (bool to_file : {false, true}) {
      Writer gw(to_file, 1400 * 300, false), vw(to_file, 1400 * 300, true);  // room for the non-empty blocks
      ASSERT_EQ(walk_scan(generic.ac_first, generic.ac_refine, sc, zz, &gw.out, &ac, nullptr), 0);
      ASSERT_EQ(walk_scan(vector.ac_first, vector.ac_refine, sc, zz, &vw.out, &ac, nullptr), 0);
      const auto want = gw.bytes();
      EXPECT_GT(want.size(), 500u);
      EXPECT_EQ(vw.bytes(), want) << (to_file ? "file" : "memory");
      if (to_file) continue;
      // a buffer a little short of the scan: the same failure at the same byte
      Writer gs(false, want.size() - 3, false), vs(false, want.size() - 3, true);
      const int32_t grc = walk_scan(generic.ac_first, generic.ac_refine, sc, zz, &gs.out, &ac, nullptr);
      EXPECT_EQ(grc, JPEG_ERR_OUTPUT_SMALL);
      EXPECT_EQ(walk_scan(vector.ac_first, vector.ac_refine, sc, zz, &vs.out, &ac, nullptr), grc);
      ASSERT_EQ(vs.out.cur, gs.out.cur);
      EXPECT_TRUE(std::equal(vs.mem.begin(), vs.mem.begin() + long(vs.out.cur), gs.mem.begin()));
    }
  }
}

// A symbol the table has no code for fails the vector walk as it fails the generic one.
TEST(JpegVectorEntropy, ProgressiveWalksRefuseASymbolWithoutACode) {
  const Tables k(kDcLumaBits, kDcLumaVals, kAcLumaBits, kAcLumaVals);
  JpegHuffEncode ac = k.ac_enc;
  Block z{};
  z[3] = 9;  // run 2, size 4
  ac.length[0x24] = 0;
  for (auto first : {ac_first_zigzag, ac_first_zigzag_v64}) {
    Writer w(false, 4096, first == ac_first_zigzag_v64);
    int32_t eob = 0;
    EXPECT_EQ(first(&w.out, &ac, nullptr, z.data(), 1, 63, 0, &eob), JPEG_ERR_HUFFMAN);
  }
}

TEST(JpegVectorEntropy, FileRefillAtTheEndIsErrorEof) {
  jt::MemFiles files;
  files.files["a"] = {1, 2, 3};
  JpegFileOps ops = files.ops();
  JpegStream in{};
  in.ops = &ops;
  in.file = ops.open_read("a", ops.ctx);
  ASSERT_NE(in.file, nullptr);
  in.buf = in.file_buffer;
  EXPECT_EQ(input_refill_file(&in), 0);
  EXPECT_EQ(in.end, 3u);
  in.cur = in.end;
  EXPECT_EQ(input_refill_file(&in), JPEG_ERR_EOF);
  ops.close(in.file, ops.ctx);
}

}  // namespace test_vector_entropy
