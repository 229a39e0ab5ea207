// The writer's bytes in every processor class, with the SSE2 and (where the processor has them)
// the AVX2 members, against a table of stream digests (FNV-1a 64) taken from the writer: a change
// in any kernel of any class that moves one coefficient, one code or one byte changes a digest.
// The cases cover both transforms, the quantisers from quality 10 to 100, every sampling, restart
// intervals, the progressive walks, grey, R,G,B and four-channel streams, from B,G,R, R,G,B,
// Y,Cb,Cr (three- and two-byte) and four-channel buffers; each is written once with room to spare
// and once into a buffer of just its size.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "jpeg/jcodec_cpu.h"
#include "tests/jpeg/jpeg_test_util.h"
#include "tests/support/frame_hash.h"

namespace encode_digests_test {
namespace {

using jt::WriteOpts;

// The generic classes (0 to 2) share one set of kernels and the vector classes (3 to 6) another,
// whichever members they run, and the two sets do not write the same bytes.
struct Case {
  const char* name;
  int w, h, ch;  // the source picture
  WriteOpts o;
  uint64_t generic, vector;
};

constexpr int kGrey = JPEG_COLOR_GRAY, kRgb = JPEG_COLOR_RGB, kQuad = JPEG_COLOR_QUAD, kYcc4 = JPEG_COLOR_YCC4,
              kYcc = JPEG_COLOR_YCBCR;

// clang-format off
const Case kCases[] = {
    {"4:2:0 q75 accurate", 61, 45, 3, {.sampling = 1},
     0x1312fe424bcc8aa8, 0x3efcfc590b199076},
    {"4:2:0 q75 fast", 61, 45, 3, {.sampling = 1, .dct = 0},
     0x73663305bb3fe884, 0xe44cea97435fac23},
    {"4:2:2 q95 accurate", 61, 45, 3, {.sampling = 2, .quality = 95},
     0xe2a5b9113e8a1fe8, 0x904ae307d44f9ceb},
    {"4:4:4 q50 fast", 61, 45, 3, {.sampling = 0, .quality = 50, .dct = 0},
     0x12271bfa8cdf06c1, 0xa73ee7b1fa981e10},
    {"4:4:4 q100 accurate", 61, 45, 3, {.sampling = 0, .quality = 100},
     0x428725a273ac1377, 0xc1d40bd1d0a06c0e},
    {"4:2:0 q10 accurate", 61, 45, 3, {.quality = 10},
     0x4cb27d254842a561, 0x4cb27d254842a561},
    {"4:2:0 q75 restart 2", 61, 45, 3, {.restart = 2},
     0x131d59e994a2191a, 0x04798215fa3262e2},
    {"4:2:0 q75 accurate 9x7", 9, 7, 3, {},
     0x8a7708b394b8822f, 0x8a7708b394b8822f},
    {"4:2:0 q90 accurate 203x157", 203, 157, 3, {.quality = 90},
     0xf99d7bd6be74383d, 0xd72ea0d3b13da6a0},
    {"progressive 4:2:0 q90 accurate", 61, 45, 3, {.quality = 90, .progressive = true},
     0xa12598cbc35e601b, 0xf5959bfb79187778},
    {"progressive 4:4:4 q75 fast", 61, 45, 3, {.sampling = 0, .dct = 0, .progressive = true},
     0x9d51bb594594dae4, 0xca910bb888499096},
    {"progressive 4:2:2 q100 accurate", 61, 45, 3, {.sampling = 2, .quality = 100, .progressive = true},
     0x15b60ccc2edd755d, 0xa80f22ebfb0a9a2f},
    {"progressive 4:2:0 q30 restart 1", 61, 45, 3, {.quality = 30, .restart = 1, .progressive = true},
     0x865ce4b6ba295cef, 0x865ce4b6ba295cef},
    {"grey q75 accurate", 61, 45, 1,
     {.dib_color = kGrey, .dib_channels = 1, .jpg_color = kGrey, .jpg_channels = 1, .sampling = 0},
     0xe8d69e7da78dd91e, 0x86bf65b34183b1f6},
    {"grey q75 fast progressive", 61, 45, 1,
     {.dib_color = kGrey, .dib_channels = 1, .jpg_color = kGrey, .jpg_channels = 1, .sampling = 0, .dct = 0,
      .progressive = true},
     0x4b1d2b195d92ec90, 0x76ddbf322ec25ae1},
    {"B,G,R into grey q60", 61, 45, 3, {.jpg_color = kGrey, .jpg_channels = 1, .sampling = 0, .quality = 60},
     0x8789c8e715b098b8, 0x2f581749f8591745},
    {"R,G,B stream q85", 61, 45, 3, {.jpg_color = kRgb, .sampling = 0, .quality = 85},
     0x365f851767f9fc7d, 0xc445b8b232259ff5},
    {"Y,Cb,Cr buffer 4:2:0", 61, 45, 3, {.dib_color = kYcc},
     0x66173b01b84b6979, 0x2dfdd4107837dc1c},
    {"two-byte Y,Cb,Cr 4:2:2 buffer", 61, 45, 3, {.dib_color = kYcc, .sampling = 2, .dib_subsampling = 2},
     0x0ef5563068c53dae, 0x9375e9d485bd6405},
    {"R,G,B buffer 4:2:0", 61, 45, 3, {.dib_color = kRgb},
     0x1312fe424bcc8aa8, 0x3efcfc590b199076},
    {"R,G,B buffer 4:2:2 q90 fast", 61, 45, 3, {.dib_color = kRgb, .sampling = 2, .quality = 90, .dct = 0},
     0x1521939c755ea4cd, 0xd89692c04e4f5aad},
    {"R,G,B buffer 4:4:4 progressive", 61, 45, 3, {.dib_color = kRgb, .sampling = 0, .progressive = true},
     0xb05ce05e819cc2f1, 0x0b29bc2f5dbaa35c},
    {"four channels 4 into Y,Cb,Cr,K", 61, 45, 4,
     {.dib_color = kQuad, .dib_channels = 4, .jpg_color = kYcc4, .jpg_channels = 4, .sampling = 4},
     0xd7ff39a1dc406003, 0x42351310b1c22263},
    {"four channels 0 into Y,Cb,Cr,K q90", 61, 45, 4,
     {.dib_color = kQuad, .dib_channels = 4, .jpg_color = kYcc4, .jpg_channels = 4, .sampling = 0, .quality = 90},
     0xa2704ced4713d4a7, 0xe71e0cec5d75823c},
    {"four channels 3 q75", 61, 45, 4,
     {.dib_color = kQuad, .dib_channels = 4, .jpg_color = kYcc4, .jpg_channels = 4, .sampling = 3},
     0xbb514e2fdf1707c5, 0xa9de0cfcd075a0df},
    {"four channels 4 q80 fast progressive", 61, 45, 4,
     {.dib_color = kQuad, .dib_channels = 4, .jpg_color = kQuad, .jpg_channels = 4, .sampling = 4, .quality = 80,
      .dct = 0, .progressive = true},
     0x3b97c13604c535ad, 0x01133b568dced407},
};
// clang-format on

uint64_t digest(const jt::Bytes& jpeg) {
  return veldra_test::frame_hash(1, jpeg.size(), [&](int32_t) { return static_cast<const void*>(jpeg.data()); });
}

TEST(JpegEncoderDigests, EveryClassAndMemberSetWritesTheRecordedBytes) {
  // On a mismatch: each case's digests as this build writes them, to check against a decoder and
  // take into the table when the change of bytes is meant.
  std::string generic, vector;
  bool any_wrong = false;
  for (int cls = 0; cls <= 6; ++cls) {
    for (const jt::MemberSet set : {jt::MemberSet::Sse2, jt::MemberSet::Avx2}) {
      if (set == jt::MemberSet::Avx2 && !jpeg_avx2_available()) continue;
      const jt::ClassScope scope(cls, set);
      const std::string where = "class " + std::to_string(cls) +
                                (set == jt::MemberSet::Avx2 ? ", AVX2 members" : ", SSE2 members");
      for (const Case& c : kCases) {
        const jt::Written w = jt::write(jt::source(c.w, c.h, c.ch), c.o);
        ASSERT_EQ(w.rc, 0) << c.name << ", " << where;
        const uint64_t got = digest(w.jpeg), want = cls >= 3 ? c.vector : c.generic;
        EXPECT_EQ(got, want) << c.name << ", " << where;
        any_wrong |= got != want;
        // A buffer of just the stream's size: the blocks near its end take the one-block members.
        WriteOpts tight = c.o;
        tight.out_size = w.jpeg.size();
        const jt::Written t = jt::write(jt::source(c.w, c.h, c.ch), tight);
        EXPECT_EQ(t.rc, 0) << c.name << ", " << where << ", in a buffer of its size";
        EXPECT_EQ(digest(t.jpeg), want) << c.name << ", " << where << ", in a buffer of its size";
        if (set == jt::MemberSet::Sse2 && (cls == 0 || cls == 6)) {
          char line[160];
          std::snprintf(line, sizeof line, "%s: 0x%016" PRIx64 "\n", c.name, got);
          (cls == 0 ? generic : vector) += line;
        }
      }
    }
  }
  if (any_wrong) ADD_FAILURE() << "class 0:\n" << generic << "class 6:\n" << vector;
}

}  // namespace
}  // namespace encode_digests_test
