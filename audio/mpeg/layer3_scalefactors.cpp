
/*
 * Reads one granule's scale factors for one channel into st.sf[ch], using the sizes given in that
 * granule's side information. MPEG-1 uses a pair of bit widths and, for long blocks, the scfsi
 * reuse flags. Lower rates read four partitions whose counts and widths come from tables, filling
 * long bands first and then short bands window by window.
 */
#include "audio/mpeg/layer3_stages.h"
#include "audio/mpeg/tables/mpa_tables.h"

namespace mpa {

namespace {

void readMpeg1(Layer3State& st, int gr, int ch, BitReader& in) {
  const L3Granule& g = st.side.gr[gr][ch];
  L3ScaleFactors& sf = st.sf[ch];
  const mpa_tables::SlenMpeg1 slen = mpa_tables::slen_mpeg1(g.scalefacCompress);
  if (g.blockType == 2) {
    // Cleared first, so unread entries (long bands past 8, short bands 0 to 2 of a mixed block,
    // band 12) stay zero.
    sf = L3ScaleFactors{};
    int band = 0;
    if (g.mixed) {
      for (; band < 8; ++band) sf.l[band] = static_cast<uint8_t>(in.bits(slen.slen1));
      band = 3;
    }
    for (; band < 12; ++band) {
      // Bands 0 to 5 use slen1 and bands 6 to 11 use slen2.
      const int n = band < 6 ? slen.slen1 : slen.slen2;
      for (int w = 0; w < 3; ++w) sf.s[band][w] = static_cast<uint8_t>(in.bits(n));
    }
    return;
  }
  // Four groups of long bands; in the second granule a group with scfsi set keeps the first's.
  static constexpr int kGroupEnd[4] = {6, 11, 16, 21};
  int band = 0;
  for (int grp = 0; grp < 4; ++grp) {
    const int n = grp < 2 ? slen.slen1 : slen.slen2;
    // The long path never clears sf, so a reused group keeps the values the first granule wrote.
    const bool reuse = gr == 1 && st.side.scfsi[ch][grp];
    for (; band < kGroupEnd[grp]; ++band)
      if (!reuse) sf.l[band] = static_cast<uint8_t>(in.bits(n));
  }
  // Band 21 carries no scale factor.
  sf.l[21] = 0;
}

void readLsf(Layer3State& st, const FrameHeader& h, int gr, int ch, BitReader& in) {
  const L3Granule& g = st.side.gr[gr][ch];
  L3ScaleFactors& sf = st.sf[ch];
  sf = L3ScaleFactors{};
  // The right channel under intensity stereo selects its own width table.
  const bool intensityRight = ch == 1 && h.mode == kJointStereo && (h.modeExt & 1);
  const mpa_tables::LsfSlen ls = mpa_tables::lsf_slen(intensityRight, g.scalefacCompress);
  using mpa_tables::PartitionBlock;
  const PartitionBlock block = g.blockType == 2 ? (g.mixed ? PartitionBlock::Mixed : PartitionBlock::Short)
                                                : PartitionBlock::Long;
  const mpa_tables::LsfPartition part = mpa_tables::lsf_partition(ls.row, block);
  // The partitions fill the bands in order: long bands, or (after the long bands of a mixed
  // block) short bands window by window.
  int k = 0;
  const int longCount = block == PartitionBlock::Long ? 21 : block == PartitionBlock::Mixed ? 6 : 0;
  const int firstShort = block == PartitionBlock::Mixed ? 3 : 0;
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < part.count[p]; ++i, ++k) {
      const uint8_t v = static_cast<uint8_t>(in.bits(ls.slen[p]));
      if (k < longCount) {
        sf.l[k] = v;
      } else {
        const int j = k - longCount;
        // Example for a mixed block: k 6 gives band 3, window 0, and k 10 gives band 4, window 1.
        const int band = firstShort + j / 3;
        // Values for band 12 and above are still read, which keeps the bit position right, but
        // they are then dropped.
        if (band < 12) sf.s[band][j % 3] = v;
      }
    }
  }
}

}  // namespace

void l3_read_scalefactors(Layer3State& st, const FrameHeader& h, int gr, int ch, BitReader& in) {
  if (h.version == kMpeg1) {
    readMpeg1(st, gr, ch, in);
  } else {
    readLsf(st, h, gr, ch, in);
  }
}

}  // namespace mpa
