#include <cstring>

#include "audio/mpeg/mpa_layer12.h"
#include "audio/mpeg/mpa_window_bits.h"

namespace mpa {

namespace {

// One layer I frame into 12 slots starting at `slot0`.
void decode_frame(FrameSource& src, SubbandFrame& out, int slot0) {
  const FrameHeader& h = src.header();
  if (h.bitrateIndex == 0) {
    for (int ch = 0; ch < 2; ++ch) std::memset(out.s[ch][slot0], 0, sizeof(float) * 12 * kSubbands);
    return;
  }
  const Layer12Tables& t = layer12_tables();
  // the frame is read through a local copy of the position, which stays in a register
  BitReader& shared = src.reader();
  int64_t position = shared.position();
  BitReader rd{shared.base, &position, shared.held};
  const int64_t start = rd.position();
  const int nch = header_channels(h);
  const int bound = stereo_bound(h, kSubbands);

  int alloc[2][kSubbands];
  for (int sb = 0; sb < kSubbands; ++sb) {
    if (sb < bound) {
      for (int ch = 0; ch < nch; ++ch) alloc[ch][sb] = static_cast<int>(rd.bits(4));
    } else {
      alloc[0][sb] = alloc[1][sb] = static_cast<int>(rd.bits(4));
    }
  }
  float factor[2][kSubbands] = {};
  for (int sb = 0; sb < kSubbands; ++sb) {
    for (int ch = 0; ch < nch; ++ch) {
      if (alloc[ch][sb] != 0) factor[ch][sb] = t.scale[rd.bits(6)] * t.step1[alloc[ch][sb]];
    }
  }
  // The fields of one slot in reading order, those with no allocation left out (their samples
  // are zero): where the value goes, relative to the left channel's row, and with what factor.
  // A field above the bound feeds both channels.
  struct Field {
    int bits, offset, at;
    float f0, f1;
    bool both;
  };
  Field fields[2 * kSubbands];
  int count = 0;
  for_each_field(kSubbands, bound, nch, [&](int ch, int sb, bool both) {
    const int a = alloc[ch][sb];
    if (a != 0)
      fields[count++] = {a + 1, (1 << a) - 1, ch * kRightRows + sb, factor[ch][sb], both ? factor[1][sb] : 0.0f, both};
  });
  // the samples, the bulk of the frame, through a window of bits
  WindowBits in(rd);
  for (int s = 0; s < 12; ++s) {
    float* l = out.s[0][slot0 + s];
    std::memset(l, 0, sizeof(float) * kSubbands);
    std::memset(l + kRightRows, 0, sizeof(float) * kSubbands);
    for (int i = 0; i < count; ++i) {
      const Field& f = fields[i];
      const float v = static_cast<float>(static_cast<int>(in.bits(f.bits)) - f.offset);
      l[f.at] = v * f.f0;
      if (f.both) l[f.at + kRightRows] = v * f.f1;
    }
  }
  const int64_t bits = 32LL * (header_bitrate_kbps(h) * 12000LL / header_sample_rate(h));
  *shared.pos = start - header_bits(h) + (h.padding ? 32 : 0) + bits;
}

}  // namespace

void layer1_decode(FrameSource& src, SubbandFrame& out) {
  for (int f = 0; f < 3; ++f) {
    if (f > 0) src.nextHeader();
    decode_frame(src, out, 12 * f);
  }
}

}  // namespace mpa
