// The PAK layer against its anchors: LZO decoding from memory, fread of raw bytes, fread of a
// disk file, and random reads over nine entries sharing the block cache; then a game-like archive
// of 201 mixed entries read whole, its LZO entries alone, and opened once per 4 KB read, each
// against decoding the same stored blocks from memory (LZO, or memcpy for raw blocks).
// Ends with the interleaved figures (ours and the anchor in turns in this process).
#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/bench_rounds.h"
#include "core/pak/pak.h"
#include "plat/bytes.h"
#include "plat/headless.h"
#include "tools/mkpak/mkpak.h"

namespace {

// 16 << 20 is 16,777,216 bytes, exactly 256 blocks of kBlock, so no entry built from it ends in a
// partial block.
constexpr size_t kEntrySize = 16u << 20;
// 1 << 20 bytes is 16 blocks of kBlock; BM_PakRandomReads picks one of those 16 blocks for each
// read.
constexpr size_t kSmallEntry = 1u << 20;
// The block size the parsers here assume. A stored length of 0 stands for a whole kBlock of bytes
// kept as they are, since 65536 does not fit the u16 length.
constexpr size_t kBlock = 65536;

// Built once by fixture() and never freed; main removes only its folder.
struct Fixture {
  std::filesystem::path dir;
  std::vector<uint8_t> text, noise;
  // Parsed from a one-entry archive built in memory, so the LZO anchor decodes the same blocks the
  // text entry holds in data.pak.
  std::vector<std::vector<uint8_t>> packedBlocks;  // the text entry's stored blocks
  PAK_ARCHIVE* archive = nullptr;
};

// Deterministic per seed: the same n and seed always give the same bytes, made of whole words with
// the last word cut off at n.
std::vector<uint8_t> textBytes(size_t n, uint32_t seed) {
  static const char* const words[] = {"sword ", "shield ", "potion ", "dragon ", "castle ", "gold ", "\r\n"};
  std::mt19937 gen(seed);
  std::vector<uint8_t> out;
  out.reserve(n + 8);
  // The inner loop stops mid-word once n bytes are out, so the result is exactly n long.
  while (out.size() < n)
    for (const char* w = words[gen() % 7]; *w && out.size() < n;) out.push_back(static_cast<uint8_t>(*w++));
  return out;
}

// The stored blocks of the first entry of an archive with one entry.
std::vector<std::vector<uint8_t>> storedBlocks(const std::vector<uint8_t>& archive) {
  plat::ByteReader r(archive.data(), archive.size());
  // The table starts at byte 20 with 12-byte rows of hash, offset and size, as parseStored reads
  // them; 24 skips the first row's hash.
  r.seek(24);
  const uint32_t offset = r.u32(), size = r.u32();
  // Rounded up: a 100,000-byte entry gives (100,000 + 65,535) / 65,536 = 2 blocks.
  const size_t blocks = (size + kBlock - 1) / kBlock;
  r.seek(offset);
  std::vector<uint16_t> lengths;
  // Every block's u16 length comes before any block data, so all lengths are read before the first
  // block.
  for (size_t b = 0; b < blocks; ++b) lengths.push_back(r.u16());
  std::vector<std::vector<uint8_t>> out;
  for (uint16_t l : lengths) {
    // A zero length is read as a raw block of kBlock bytes; any other length is that many LZO
    // bytes.
    auto s = r.bytes(l ? l : kBlock);
    out.emplace_back(s.begin(), s.end());
  }
  return out;
}

// A folder of this run's own under the temporary folder; main removes it.
std::filesystem::path freshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "veldra-bench-pak-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why pattern's own buffer is passed and then
  // returned. Nothing can run without the folder, so failure exits.
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

Fixture& fixture() {
  // The lambda runs once, on the first call. Any benchmark, mixed() and main may each be the first
  // caller.
  static Fixture* f = [] {
    auto* fx = new Fixture;
    // The folder is made and handed to the headless setup as gameDir before anything is written
    // there; later opens pass bare names such as data.pak.
    fx->dir = freshFolder();
    plat::HeadlessOptions o;
    o.gameDir = fx->dir.string();
    o.watchdog = false;
    plat::installHeadless(o);
    fx->text = textBytes(kEntrySize, 1);
    std::mt19937 gen(2);
    fx->noise.resize(kEntrySize);
    // Each noise byte is the top 8 bits of one 32-bit draw from seed 2.
    for (uint8_t& b : fx->noise) b = static_cast<uint8_t>(gen() >> 24);
    std::string error;
    std::vector<uint8_t> one;
    // This in-memory archive exists only for storedBlocks; the archive that is actually read is
    // written below.
    mkpak::build({{"text.bin", fx->text}}, false, one, error);
    fx->packedBlocks = storedBlocks(one);
    std::vector<mkpak::Item> items{{"text.bin", fx->text}, {"raw.bin", fx->noise}};
    // Nine 1 MiB text entries with seeds 10 to 18, giving data.pak eleven entries in all.
    for (int i = 0; i < 9; ++i) items.push_back({"small" + std::to_string(i), textBytes(kSmallEntry, 10 + i)});
    mkpak::write((fx->dir / "data.pak").string(), items, false, error);
    // plain.bin holds the same noise bytes as raw.bin, so both the fread anchors and the raw-entry
    // read cover identical data.
    std::ofstream((fx->dir / "plain.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(fx->noise.data()), static_cast<std::streamsize>(kEntrySize));
    // Opened once and kept; each pass makes it current again.
    fx->archive = pak_open_archive("data.pak");
    return fx;
  }();
  return *f;
}

// One entry read whole in `chunk`-byte calls; the bytes read.
size_t entryPass(const char* name, size_t chunk, std::vector<uint8_t>& out) {
  // Set on every pass because the mixed passes make mixed.pak current, and the figures run both
  // kinds in turn.
  pak_set_current_archive(fixture().archive);
  PAK_FILE* f = pak_fopen(name, "rb");
  size_t at = 0;
  // Each call asks for at most the room left in out. A 16 MiB entry takes 256 calls of 64 KB, and
  // then one call returning 0 ends the loop.
  for (size_t n; (n = pak_fread(out.data() + at, 1, std::min(chunk, kEntrySize - at), f)) > 0;) at += n;
  pak_fclose(f);
  benchmark::DoNotOptimize(out.data());
  return at;
}

void readEntry(benchmark::State& state, const char* name, size_t chunk) {
  std::vector<uint8_t> out(kEntrySize);
  for (auto _ : state)
    if (entryPass(name, chunk, out) != kEntrySize) state.SkipWithError("short read");
  // Counts a whole entry per iteration; a short read is flagged through SkipWithError instead.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntrySize));
}

void BM_PakReadCompressed(benchmark::State& state) { readEntry(state, "text.bin", kBlock); }
BENCHMARK(BM_PakReadCompressed)->UseRealTime()->Unit(benchmark::kMillisecond);

void lzoFromMemoryPass(std::vector<uint8_t>& out) {
  Fixture& fx = fixture();
  for (size_t b = 0; b < fx.packedBlocks.size(); ++b) {
    const auto& s = fx.packedBlocks[b];
    lzo_uint n = kBlock;
    // n goes in as the room for the block and comes back as the decoded length. Block b lands at b
    // × 65536, so the 256 blocks fill the 16 MiB buffer.
    lzo1x_decompress_safe(s.data(), s.size(), out.data() + b * kBlock, &n, nullptr);
  }
  benchmark::DoNotOptimize(out.data());
}

void BM_AnchorLzoFromMemory(benchmark::State& state) {
  // The LZO library must be initialised before lzo1x_decompress_safe is called.
  lzo_init();
  std::vector<uint8_t> out(kEntrySize);
  for (auto _ : state) lzoFromMemoryPass(out);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_AnchorLzoFromMemory)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PakReadRaw(benchmark::State& state) { readEntry(state, "raw.bin", kBlock); }
BENCHMARK(BM_PakReadRaw)->UseRealTime()->Unit(benchmark::kMillisecond);

void freadPass(size_t chunk, std::vector<uint8_t>& out) {
  const std::string path = (fixture().dir / "plain.bin").string();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  size_t at = 0;
  // Writing at at % out.size() makes a 4 KB buffer take every chunk at offset 0, while a 16 MiB
  // buffer holds the file whole at its true offsets. Reading stops at end of file.
  for (size_t n; (n = std::fread(out.data() + (at % out.size()), 1, chunk, f)) > 0;) at += n;
  std::fclose(f);
  benchmark::DoNotOptimize(out.data());
}

void freadFile(benchmark::State& state, size_t chunk, size_t destSize) {
  std::vector<uint8_t> out(destSize);
  for (auto _ : state) freadPass(chunk, out);
  // plain.bin is kEntrySize bytes, so every pass moves exactly that many.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntrySize));
}

void BM_AnchorFreadRaw(benchmark::State& state) { freadFile(state, kBlock, kEntrySize); }
BENCHMARK(BM_AnchorFreadRaw)->UseRealTime()->Unit(benchmark::kMillisecond);

size_t diskFilePass(std::vector<uint8_t>& out) {
  // Called only for its side effects: the folder, the headless setup and plain.bin all exist
  // before pak_fopen looks up the name.
  fixture();
  PAK_FILE* f = pak_fopen("plain.bin", "rb");
  size_t total = 0;
  // Each call refills the same 4 KB from offset 0, so only the total counts. 16 MiB takes 4,096
  // calls.
  for (size_t n; (n = pak_fread(out.data(), 1, out.size(), f)) > 0;) total += n;
  pak_fclose(f);
  benchmark::DoNotOptimize(out.data());
  return total;
}

void BM_PakReadDiskFile4K(benchmark::State& state) {
  std::vector<uint8_t> out(4096);
  for (auto _ : state)
    if (diskFilePass(out) != kEntrySize) state.SkipWithError("short read");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_PakReadDiskFile4K)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_AnchorFread4K(benchmark::State& state) { freadFile(state, 4096, 4096); }
BENCHMARK(BM_AnchorFread4K)->UseRealTime()->Unit(benchmark::kMillisecond);

// Random 4 KB reads, each inside one block, over nine entries that share eight cache slots.
void BM_PakRandomReads(benchmark::State& state) {
  pak_set_current_archive(fixture().archive);
  PAK_FILE* files[9];
  // The nine handles are opened before the timed loop, so opening is not timed.
  for (int i = 0; i < 9; ++i) files[i] = pak_fopen(("small" + std::to_string(i)).c_str(), "rb");
  std::mt19937 gen(7);
  std::vector<uint8_t> out(4096);
  // Taken after the opens, so the count covers only the reads in the loop.
  const PakDecodeStats before = pak_decode_stats();
  for (auto _ : state) {
    PAK_FILE* f = files[gen() % 9];
    // A block index from 0 to 15 times 65536, plus an offset from 0 to 61,440. The largest case
    // ends at 61,440 + 4,096 = 65,536, so a read never crosses into the next block.
    const long pos = static_cast<long>((gen() % (kSmallEntry / kBlock)) * kBlock + gen() % (kBlock - 4096 + 1));
    // Origin 0 is SEEK_SET: pos is an absolute offset.
    pak_fseek(f, pos, 0);
    benchmark::DoNotOptimize(pak_fread(out.data(), 1, 4096, f));
  }
  const double decodes = static_cast<double>(pak_decode_stats().decodes - before.decodes);
  // 1.0 means every read decoded a block; lower figures mean some reads found their block already
  // in the cache.
  state.counters["decodes_per_read"] = decodes / static_cast<double>(state.iterations());
  for (PAK_FILE* f : files) pak_fclose(f);
}
BENCHMARK(BM_PakRandomReads)->UseRealTime()->Unit(benchmark::kMicrosecond);


// The game-like archive: 201 entries of 100 KB to 1 MB (most not a whole number of blocks),
// every fourth incompressible (stored raw), the others text (LZO).
constexpr int kMixedEntries = 201;
constexpr size_t kMixedMax = 1u << 20;

struct StoredEntry {
  std::string name;
  size_t size = 0;
  // Cleared by parseStored as soon as any block has a stored length of 0.
  bool lzo = true;  // every block compressed
  std::vector<std::vector<uint8_t>> blocks;  // as stored; an empty one is a raw block
  // These point into Mixed::archiveBytes, which is filled once and never changed afterwards, so
  // the pointers stay valid.
  std::vector<const uint8_t*> raw;            // per block: its raw bytes in the archive, or null
};

struct Mixed {
  std::vector<uint8_t> archiveBytes;
  std::vector<StoredEntry> entries;
  PAK_ARCHIVE* archive = nullptr;
};

// Every entry's stored blocks, parsed from the archive bytes (entry i of the table, by name).
void parseStored(Mixed& m, const std::vector<std::string>& names, const std::vector<size_t>& sizes) {
  plat::ByteReader head(m.archiveBytes.data(), m.archiveBytes.size());
  for (size_t i = 0; i < names.size(); ++i) {
    // Entries are found by name hash. The table is scanned in full for each name, 201 × 201 rows
    // once, and the last matching row wins.
    const uint32_t hash = pak_name_hash(names[i].c_str());
    head.seek(20);
    uint32_t offset = 0;
    for (size_t e = 0; e < names.size(); ++e) {
      const uint32_t h = head.u32(), o = head.u32();
      // The third word of each row is the entry's size, which is taken from sizes instead.
      head.u32();
      if (h == hash) offset = o;
    }
    StoredEntry s;
    s.name = names[i];
    s.size = sizes[i];
    const size_t blocks = (s.size + kBlock - 1) / kBlock;
    plat::ByteReader r(m.archiveBytes.data(), m.archiveBytes.size());
    r.seek(offset);
    std::vector<uint16_t> lengths;
    for (size_t b = 0; b < blocks; ++b) lengths.push_back(r.u16());
    for (uint16_t l : lengths) {
      // Taken before bytes() advances, so it is where a raw block starts within archiveBytes.
      const size_t at = r.position();
      auto bytes = r.bytes(l ? l : kBlock);
      s.lzo = s.lzo && l != 0;
      s.blocks.emplace_back(l ? std::vector<uint8_t>(bytes.begin(), bytes.end()) : std::vector<uint8_t>{});
      s.raw.push_back(l ? nullptr : m.archiveBytes.data() + at);
    }
    m.entries.push_back(std::move(s));
  }
}

Mixed& mixed() {
  static Mixed* m = [] {
    // Called first so the folder and the headless setup exist before mixed.pak is written into
    // fx.dir.
    Fixture& fx = fixture();
    auto* mx = new Mixed;
    std::mt19937 gen(11);
    std::vector<mkpak::Item> items;
    std::vector<std::string> names;
    std::vector<size_t> sizes;
    for (int i = 0; i < kMixedEntries; ++i) {
      // Sizes run from 102,400 to 1,048,576 bytes. Noise entries also draw from gen, so every
      // later size depends on the earlier noise, yet all of it is fixed by seed 11.
      const size_t size = 100u * 1024 + gen() % (kMixedMax - 100u * 1024 + 1);
      std::vector<uint8_t> data;
      // Entries 0, 4, …, 200 are noise: 51 of them, with 150 text entries.
      if (i % 4 == 0) {
        data.resize(size);
        for (uint8_t& b : data) b = static_cast<uint8_t>(gen() >> 24);
      } else {
        data = textBytes(size, 100 + i);
      }
      char name[32];
      std::snprintf(name, sizeof name, "media\\m%03d.mda", i);
      names.push_back(name);
      sizes.push_back(size);
      items.push_back({name, std::move(data)});
    }
    std::string error;
    mkpak::build(items, false, mx->archiveBytes, error);
    // The same bytes are written to disk and parsed, so the anchor decodes exactly what pak_fread
    // reads.
    std::ofstream((fx.dir / "mixed.pak"), std::ios::binary)
        .write(reinterpret_cast<const char*>(mx->archiveBytes.data()), static_cast<std::streamsize>(mx->archiveBytes.size()));
    parseStored(*mx, names, sizes);
    mx->archive = pak_open_archive("mixed.pak");
    return mx;
  }();
  return *m;
}

// Decodes one stored block from memory, as the anchor does.
size_t anchorBlock(const StoredEntry& e, size_t b, uint8_t* out) {
  // The last block may be partial: for size 150,000 and b = 2, whole = 150,000 − 131,072 = 18,928.
  const size_t whole = std::min(kBlock, e.size - b * kBlock);
  if (e.raw[b]) {
    std::memcpy(out, e.raw[b], whole);
  } else {
    lzo_uint n = whole;
    lzo1x_decompress_safe(e.blocks[b].data(), e.blocks[b].size(), out, &n, nullptr);
  }
  return whole;
}

// Every entry (or the LZO ones) read whole in 64 KB calls; the bytes read, 0 on a short read.
size_t mixedPass(bool lzoOnly, std::vector<uint8_t>& out) {
  Mixed& m = mixed();
  pak_set_current_archive(m.archive);
  size_t bytes = 0;
  for (const StoredEntry& e : m.entries) {
    if (lzoOnly && !e.lzo) continue;
    PAK_FILE* f = pak_fopen(e.name.c_str(), "rb");
    size_t at = 0;
    // out holds kMixedMax bytes, at least the size of any entry, and each call asks for at most 64
    // KB of what remains.
    for (size_t n; (n = pak_fread(out.data() + at, 1, std::min(kBlock, e.size - at), f)) > 0;) at += n;
    pak_fclose(f);
    // One short read gives up the whole pass; readMixed turns that 0 into an error.
    if (at != e.size) return 0;
    bytes += at;
  }
  benchmark::DoNotOptimize(out.data());
  return bytes;
}

size_t anchorMixedPass(bool lzoOnly, std::vector<uint8_t>& out) {
  Mixed& m = mixed();
  size_t bytes = 0;
  for (const StoredEntry& e : m.entries) {
    if (lzoOnly && !e.lzo) continue;
    // The whole values add up to e.size for each entry, so on success this total equals
    // mixedPass's and the byte rates compare.
    for (size_t b = 0; b < e.blocks.size(); ++b) bytes += anchorBlock(e, b, out.data() + b * kBlock);
  }
  benchmark::DoNotOptimize(out.data());
  return bytes;
}

void readMixed(benchmark::State& state, bool lzoOnly) {
  std::vector<uint8_t> out(kMixedMax);
  // Summed from the passes, not iterations × a constant, because the set of entries depends on
  // lzoOnly.
  size_t bytes = 0;
  for (auto _ : state) {
    const size_t n = mixedPass(lzoOnly, out);
    if (n == 0) state.SkipWithError("short read");
    bytes += n;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void anchorMixed(benchmark::State& state, bool lzoOnly) {
  lzo_init();
  std::vector<uint8_t> out(kMixedMax);
  size_t bytes = 0;
  for (auto _ : state) bytes += anchorMixedPass(lzoOnly, out);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_PakMixedSequential(benchmark::State& state) { readMixed(state, false); }
BENCHMARK(BM_PakMixedSequential)->UseRealTime()->Unit(benchmark::kMillisecond);
void BM_AnchorMixedSequential(benchmark::State& state) { anchorMixed(state, false); }
BENCHMARK(BM_AnchorMixedSequential)->UseRealTime()->Unit(benchmark::kMillisecond);
void BM_PakMixedLzo(benchmark::State& state) { readMixed(state, true); }
BENCHMARK(BM_PakMixedLzo)->UseRealTime()->Unit(benchmark::kMillisecond);
void BM_AnchorMixedLzo(benchmark::State& state) { anchorMixed(state, true); }
BENCHMARK(BM_AnchorMixedLzo)->UseRealTime()->Unit(benchmark::kMillisecond);

// 1,000 reads of 4 KB at random places of random entries, each through its own open and close;
// the anchor decodes the block holding the bytes from memory and copies them out.
constexpr int kOpenReads = 1000;
constexpr size_t kSmallRead = 4096;

struct RandomRead {
  // entry indexes Mixed::entries; at is a byte offset in [0, size − 4096], so each read fits
  // inside its entry.
  size_t entry, at;
};

std::vector<RandomRead> randomReads() {
  const Mixed& m = mixed();
  // Fixed seed 13: the benchmarks and the figures all replay the same 1,000 reads.
  std::mt19937 gen(13);
  std::vector<RandomRead> reads;
  for (int i = 0; i < kOpenReads; ++i) {
    const size_t e = gen() % m.entries.size();
    reads.push_back({e, gen() % (m.entries[e].size - kSmallRead + 1)});
  }
  return reads;
}

// The reads, each through its own open and close; false on a short read.
bool openPerReadPass(const std::vector<RandomRead>& reads, std::vector<uint8_t>& out) {
  Mixed& m = mixed();
  pak_set_current_archive(m.archive);
  bool whole = true;
  for (const RandomRead& r : reads) {
    PAK_FILE* f = pak_fopen(m.entries[r.entry].name.c_str(), "rb");
    pak_fseek(f, static_cast<long>(r.at), 0);
    // pak_fread comes first in the condition so that it still runs after an earlier failure; the
    // pass keeps its full cost and only the result turns false.
    whole = pak_fread(out.data(), 1, kSmallRead, f) == kSmallRead && whole;
    pak_fclose(f);
    benchmark::DoNotOptimize(out.data());
  }
  return whole;
}

void anchorOpenPerReadPass(const std::vector<RandomRead>& reads, std::vector<uint8_t>& block, std::vector<uint8_t>& out) {
  Mixed& m = mixed();
  for (const RandomRead& r : reads) {
    // A read may straddle two blocks: decode each block it touches.
    const StoredEntry& e = m.entries[r.entry];
    // For at = 63,000: first = 0 and last = 67,095 / 65,536 = 1, so two blocks are decoded. block
    // holds 2 × kBlock bytes to take them side by side.
    const size_t first = r.at / kBlock, last = (r.at + kSmallRead - 1) / kBlock;
    for (size_t b = first; b <= last; ++b) anchorBlock(e, b, block.data() + (b - first) * kBlock);
    // r.at % kBlock is the read's place within the first decoded block; the copy runs on into the
    // second block when it straddles.
    std::memcpy(out.data(), block.data() + r.at % kBlock, kSmallRead);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_PakOpenPerRead(benchmark::State& state) {
  // Generated before the timed loop.
  const std::vector<RandomRead> reads = randomReads();
  std::vector<uint8_t> out(kSmallRead);
  for (auto _ : state)
    if (!openPerReadPass(reads, out)) state.SkipWithError("short read");
}
BENCHMARK(BM_PakOpenPerRead)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_AnchorOpenPerRead(benchmark::State& state) {
  lzo_init();
  const std::vector<RandomRead> reads = randomReads();
  std::vector<uint8_t> block(2 * kBlock), out(kSmallRead);
  for (auto _ : state) anchorOpenPerReadPass(reads, block, out);
}
BENCHMARK(BM_AnchorOpenPerRead)->UseRealTime()->Unit(benchmark::kMillisecond);

// The figures, ours and the anchor in turns. A short read ends the program: a figure of a
// broken read would mean nothing.
std::vector<bench_rounds::Figure> figures() {
  // The anchors here run outside any benchmark, so LZO is initialised again.
  lzo_init();
  auto check = [](bool ok) {
    if (!ok) {
      std::fprintf(stderr, "short read\n");
      std::exit(1);
    }
  };
  // Static storage lets the capture-less anchor lambdas use these buffers, and keeps them alive
  // after figures() returns.
  static std::vector<uint8_t> entry(kEntrySize), chunk(4096), mixedOut(kMixedMax), block(2 * kBlock),
      small(kSmallRead);
  static const std::vector<RandomRead> reads = randomReads();
  return {
      {"pak-mixed-sequential", [=] { check(mixedPass(false, mixedOut) != 0); },
       [] { anchorMixedPass(false, mixedOut); }, 0.98},
      {"pak-lzo-only", [=] { check(mixedPass(true, mixedOut) != 0); }, [] { anchorMixedPass(true, mixedOut); }, 0.98},
      {"pak-open-per-read", [=] { check(openPerReadPass(reads, small)); },
       [] { anchorOpenPerReadPass(reads, block, small); }, 0.95},
      {"pak-compressed-entry", [=] { check(entryPass("text.bin", kBlock, entry) == kEntrySize); },
       [] { lzoFromMemoryPass(entry); }, 0.90},
      {"pak-raw-entry-over-fread", [=] { check(entryPass("raw.bin", kBlock, entry) == kEntrySize); },
       [] { freadPass(kBlock, entry); }, 0.90},
      {"pak-disk-file-4k-over-fread", [=] { check(diskFilePass(chunk) == kEntrySize); }, [] { freadPass(4096, chunk); },
       0.95},
  };
}

}  // namespace

int main(int argc, char** argv) {
  // The interleaved rounds run only when the benchmark stage returns 0.
  const int rc = bench_ratio::run(argc, argv, {});
  if (rc == 0) bench_rounds::run(figures());
  std::error_code ec;
  // Calling fixture() here builds it if no benchmark did, so the folder removed, together with
  // data.pak, plain.bin and mixed.pak inside it, is this run's own. The error_code form keeps a
  // failed removal from throwing.
  std::filesystem::remove_all(fixture().dir, ec);
  return rc;
}
