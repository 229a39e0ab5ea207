#include <cstring>

#include "audio/mpeg/mpa_layer12.h"
#include "audio/mpeg/mpa_window_bits.h"

namespace mpa {

using mpa_tables::Layer2Table;

Layer2Table layer2_table(const FrameHeader& h) {
  if (h.version != kMpeg1) return Layer2Table::Lsf;
  const int b = header_bitrate_kbps(h) / header_channels(h);
  const bool k48 = h.rateIndex == 1;
  const bool k32 = h.rateIndex == 2;
  if ((k48 && b > 55) || (b > 55 && b < 81)) return Layer2Table::A;
  if (k48 || b < 96) return (k32 || b > 48) ? Layer2Table::D : Layer2Table::C;
  return Layer2Table::B;
}

namespace {

// How one field of three samples is read: `bits` at once, then split by the group table or, for
// plain values, in `width`-bit parts (a wider value is read a pair and then one).
struct Reading {
  const float (*group)[4];
  int bits, width, offset;
};

Reading reading_of(const QuantClass& q) {
  if (q.group != nullptr) return {q.group, q.bits, 0, 0};
  return {nullptr, q.bits <= 10 ? 3 * q.bits : 2 * q.bits, q.bits, q.offset};
}

// Three samples of one sub-band in one granule, before scaling.
inline void read_triple(WindowBits& in, const Reading& r, float v[3]) {
  const uint32_t w = in.bits(r.bits);
  if (r.group != nullptr) {
    const float* g = r.group[w];
    v[0] = g[0], v[1] = g[1], v[2] = g[2];
    return;
  }
  const uint32_t mask = (1u << r.width) - 1;
  const uint32_t last = r.width <= 10 ? w & mask : in.bits(r.width);
  const uint32_t pair = r.width <= 10 ? w >> r.width : w;
  v[0] = static_cast<float>(static_cast<int>(pair >> r.width) - r.offset);
  v[1] = static_cast<float>(static_cast<int>(pair & mask) - r.offset);
  v[2] = static_cast<float>(static_cast<int>(last) - r.offset);
}

}  // namespace

void layer2_decode(FrameSource& src, SubbandFrame& out) {
  const FrameHeader& h = src.header();
  if (h.bitrateIndex == 0) {
    std::memset(out.s, 0, sizeof out.s);
    return;
  }
  const Layer12Tables& t = layer12_tables();
  // the frame is read through a local copy of the position, which stays in a register
  BitReader& shared = src.reader();
  int64_t position = shared.position();
  BitReader rd{shared.base, &position, shared.held};
  const int64_t start = rd.position();
  const int64_t end = start - header_bits(h) + 8LL * (header_bitrate_kbps(h) * 144000LL / header_sample_rate(h)) +
                      (h.padding ? 8 : 0);
  const Layer2Table table = layer2_table(h);
  const int tab = static_cast<int>(table);
  const int limit = mpa_tables::layer2_subbands(table);
  const int nch = header_channels(h);
  const int bound = stereo_bound(h, limit);

  int cls[2][kSubbands];  // -1: no allocation
  for (int sb = 0; sb < limit; ++sb) {
    const int nbal = mpa_tables::layer2_allocation(table, sb).nbal;
    if (sb < bound) {
      for (int ch = 0; ch < nch; ++ch) cls[ch][sb] = t.classOf[tab][sb][rd.bits(nbal) & 15];
    } else {
      cls[0][sb] = cls[1][sb] = t.classOf[tab][sb][rd.bits(nbal) & 15];
    }
  }
  int scfsi[2][kSubbands] = {};
  for (int sb = 0; sb < limit; ++sb) {
    for (int ch = 0; ch < nch; ++ch) {
      if (cls[ch][sb] >= 0) scfsi[ch][sb] = static_cast<int>(rd.bits(2));
    }
  }
  float sf[2][kSubbands][3] = {};
  for (int sb = 0; sb < limit; ++sb) {
    for (int ch = 0; ch < nch; ++ch) {
      if (cls[ch][sb] < 0) continue;
      const float step = t.classes[cls[ch][sb]].step;
      float* f = sf[ch][sb];
      switch (scfsi[ch][sb]) {
        case 0:
          for (int i = 0; i < 3; ++i) f[i] = t.scale[rd.bits(6)] * step;
          break;
        case 1:
          f[0] = f[1] = t.scale[rd.bits(6)] * step;
          f[2] = t.scale[rd.bits(6)] * step;
          break;
        case 2: f[0] = f[1] = f[2] = t.scale[rd.bits(6)] * step; break;
        default:
          f[0] = t.scale[rd.bits(6)] * step;
          f[1] = f[2] = t.scale[rd.bits(6)] * step;
          break;
      }
    }
  }
  // The fields of one granule in reading order, those with no allocation left out (their
  // samples are zero): where the values go, relative to the left channel's row, and their scale
  // per part of the frame. A field above the bound feeds both channels.
  struct Field {
    Reading r;
    int at;
    float f0[3], f1[3];
    bool both;
  };
  Field fields[2 * kSubbands];
  int count = 0;
  for_each_field(limit, bound, nch, [&](int ch, int sb, bool both) {
    if (cls[ch][sb] < 0) return;
    Field& f = fields[count++];
    f.r = reading_of(t.classes[cls[ch][sb]]);
    f.at = ch * kRightRows + sb;
    f.both = both;
    for (int i = 0; i < 3; ++i) {
      f.f0[i] = sf[ch][sb][i];
      f.f1[i] = both ? sf[1][sb][i] : 0.0f;
    }
  });
  // the samples, the bulk of the frame, through a window of bits
  WindowBits in(rd);
  for (int gr = 0; gr < 12; ++gr) {
    const int part = gr / 4;
    float* l = out.s[0][3 * gr];  // three rows in a row
    std::memset(l, 0, sizeof(float) * 3 * kSubbands);
    std::memset(l + kRightRows, 0, sizeof(float) * 3 * kSubbands);
    for (int k = 0; k < count; ++k) {
      const Field& f = fields[k];
      float v[3];
      read_triple(in, f.r, v);
      for (int i = 0; i < 3; ++i) l[i * kSubbands + f.at] = v[i] * f.f0[part];
      if (f.both) {
        for (int i = 0; i < 3; ++i) l[i * kSubbands + f.at + kRightRows] = v[i] * f.f1[part];
      }
    }
  }
  *shared.pos = end;
}

}  // namespace mpa
