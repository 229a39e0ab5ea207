// RIFF "AVI ": hdrl (avih, one strl per stream), movi (00db frames, 01wb sound), idx1.
#include "tools/aviwrite/aviwrite.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "plat/bytes.h"

namespace aviwrite {
namespace {

// Audio is mono 16-bit PCM at this many samples a second, so its byte rate is kRate * 2 wherever
// the headers need one.
constexpr uint32_t kRate = 22050;

void fourcc(plat::ByteWriter& w, const char* id) { w.bytes(id, 4); }

// One chunk: id, size, payload, padded to an even size.
void chunk(plat::ByteWriter& w, const char* id, const std::vector<uint8_t>& payload) {
  fourcc(w, id);
  w.u32(static_cast<uint32_t>(payload.size()));
  w.bytes(payload.data(), payload.size());
  // The pad byte is not counted in the size field, so readers and the index offsets in write()
  // must round each chunk up to an even length themselves.
  if (payload.size() % 2) w.u8(0);
}

// A LIST (or RIFF) of the given type around the payload.
void list(plat::ByteWriter& w, const char* id, const char* type, const std::vector<uint8_t>& payload) {
  fourcc(w, id);
  // The size covers the four-byte type word as well as the payload.
  w.u32(static_cast<uint32_t>(payload.size() + 4));
  fourcc(w, type);
  w.bytes(payload.data(), payload.size());
}

// Fields go in the strh order; rate / scale gives units a second (video: fps frames; audio: kRate
// * 2 / 2 = kRate samples), and the frame rectangle keeps left and top at zero with w and h as
// right and bottom.
std::vector<uint8_t> streamHeader(const char* type, const char* handler, uint32_t scale, uint32_t rate,
                                  uint32_t length, uint32_t bufferSize, uint32_t sampleSize, int32_t w, int32_t h) {
  plat::ByteWriter s;
  fourcc(s, type);
  s.bytes(handler, 4);
  s.u32(0);  // flags
  s.u16(0);  // priority
  s.u16(0);  // language
  s.u32(0);  // initial frames
  s.u32(scale);
  s.u32(rate);
  s.u32(0);  // start
  s.u32(length);
  s.u32(bufferSize);
  s.u32(0xFFFFFFFFu);  // quality: default
  s.u32(sampleSize);
  s.u16(0);
  s.u16(0);
  s.u16(static_cast<uint16_t>(w));
  s.u16(static_cast<uint16_t>(h));
  return s.take();
}

// The samples of frame k's time span (the rounding of each span's ends keeps the total exact).
uint32_t samplesBefore(int64_t k, int32_t fps) { return static_cast<uint32_t>(k * kRate / fps); }

}  // namespace

// Returns 0xRRGGBB, each channel stepping by 24 and wrapping at 256: red with the frame, green per
// 16-pixel column band, blue per 16-pixel row band; frame 11 gives red 264 & 0xFF = 8.
uint32_t patternColour(int32_t k, int32_t x, int32_t y) {
  const auto r = static_cast<uint32_t>(k * 24) & 0xFF;
  const auto g = static_cast<uint32_t>(x / 16 * 24) & 0xFF;
  const auto b = static_cast<uint32_t>(y / 16 * 24) & 0xFF;
  return r << 16 | g << 8 | b;
}

std::vector<uint8_t> write(const Options& o) { return write(o, ColourFn()); }

std::vector<uint8_t> write(const Options& o, const ColourFn& colour) {
  if (o.width < 1 || o.height < 1 || o.width > 4096 || o.height > 4096) throw std::invalid_argument("film size");
  if (o.fps < 1 || o.fps > 1000) throw std::invalid_argument("frame rate");
  if (o.frames < 1 || o.frames > 100000) throw std::invalid_argument("frame count");
  if (o.soundFrames < 0 || o.soundFrames > 100000) throw std::invalid_argument("sound length");
  // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up to 16.
  const uint32_t stride = (static_cast<uint32_t>(o.width) * 3 + 3) & ~3u;
  const uint32_t frameBytes = stride * static_cast<uint32_t>(o.height);
  const uint32_t streams = o.audio ? 2 : 1;
  // Bytes in the largest sound chunk: one frame's samples plus one for the floor rounding, two
  // bytes each; at 25 fps (882 + 1) * 2 = 1766.
  const uint32_t maxSound = (samplesBefore(1, o.fps) + 1) * 2;

  // movi and its index (offsets from the "movi" type word).
  plat::ByteWriter movi, idx;
  // idx1 offsets count from the "movi" type word, so the first chunk sits 4 bytes in.
  uint32_t offset = 4;
  auto add = [&](const char* id, const std::vector<uint8_t>& payload) {
    fourcc(idx, id);
    idx.u32(0x10);  // key frame
    idx.u32(offset);
    idx.u32(static_cast<uint32_t>(payload.size()));
    chunk(movi, id, payload);
    // Eight header bytes plus the payload rounded up to even, matching the pad that chunk()
    // writes.
    offset += 8 + static_cast<uint32_t>((payload.size() + 1) & ~size_t{1});
  };
  // A sound length of 0 means sound as long as the film; when sound runs longer, the loop keeps
  // going with only 01wb chunks and the pixel rows are left alone.
  const int32_t soundFrames = o.soundFrames > 0 ? o.soundFrames : o.frames;
  std::vector<uint8_t> pixels(frameBytes);
  for (int32_t k = 0; k < std::max(o.frames, soundFrames); ++k) {
    for (int32_t y = 0; y < o.height && k < o.frames; ++y) {
      // Picture row y is stored at height - 1 - y because the DIB rows run bottom-up.
      uint8_t* row = pixels.data() + static_cast<size_t>(o.height - 1 - y) * stride;  // bottom-up
      for (int32_t x = 0; x < o.width; ++x) {
        const uint32_t c = colour ? colour(k, x, y) : patternColour(k, x, y);
        // Pixels are stored blue, green, red from the 0xRRGGBB value.
        row[3 * x] = c & 0xFF;
        row[3 * x + 1] = (c >> 8) & 0xFF;
        row[3 * x + 2] = (c >> 16) & 0xFF;
      }
    }
    if (k < o.frames) add("00db", pixels);
    if (o.audio && k < soundFrames) {
      plat::ByteWriter pcm;
      // Each span runs from one floored boundary to the next, so spans tile without gaps: at 30
      // fps frame 0 holds samples 0 to 734 and frame 1 holds 735 to 1469.
      for (uint32_t n = samplesBefore(k, o.fps); n < samplesBefore(k + 1, o.fps); ++n)
        pcm.i16(static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * o.toneHz * n / kRate)));
      add("01wb", pcm.take());
    }
  }

  plat::ByteWriter avih;
  // Microseconds a frame, floored: 30 fps gives 33333.
  avih.u32(static_cast<uint32_t>(1000000 / o.fps));
  avih.u32(frameBytes * static_cast<uint32_t>(o.fps) + (o.audio ? kRate * 2 : 0));
  avih.u32(0);
  avih.u32(0x10);  // has an index
  avih.u32(static_cast<uint32_t>(o.frames));
  avih.u32(0);
  avih.u32(streams);
  avih.u32(frameBytes);
  avih.u32(static_cast<uint32_t>(o.width));
  avih.u32(static_cast<uint32_t>(o.height));
  avih.zeros(16);

  plat::ByteWriter vstrl;
  chunk(vstrl, "strh", streamHeader("vids", "DIB ", 1, static_cast<uint32_t>(o.fps), static_cast<uint32_t>(o.frames),
                                    frameBytes, 0, o.width, o.height));
  plat::ByteWriter bih;
  bih.u32(40);
  bih.i32(o.width);
  bih.i32(o.height);  // positive: bottom-up rows
  bih.u16(1);
  bih.u16(24);
  bih.u32(0);  // BI_RGB
  bih.u32(frameBytes);
  bih.zeros(16);
  chunk(vstrl, "strf", bih.take());

  plat::ByteWriter hdrl;
  chunk(hdrl, "avih", avih.take());
  list(hdrl, "LIST", "strl", vstrl.take());
  if (o.audio) {
    plat::ByteWriter astrl;
    // Length counts samples over all sound frames, and the suggested buffer is maxSound.
    chunk(astrl, "strh", streamHeader("auds", "\0\0\0\0", 2, kRate * 2, samplesBefore(soundFrames, o.fps), maxSound, 2, 0, 0));
    plat::ByteWriter wf;
    // WAVEFORMATEX: the caller's format tag, one channel, kRate, the byte rate, block align 2, 16
    // bits and no extra bytes.
    wf.u16(o.audioTag);
    wf.u16(1);
    wf.u32(kRate);
    wf.u32(kRate * 2);
    wf.u16(2);
    wf.u16(16);
    wf.u16(0);
    chunk(astrl, "strf", wf.take());
    list(hdrl, "LIST", "strl", astrl.take());
  }

  plat::ByteWriter body;
  list(body, "LIST", "hdrl", hdrl.take());
  list(body, "LIST", "movi", movi.take());
  chunk(body, "idx1", idx.take());
  plat::ByteWriter file;
  list(file, "RIFF", "AVI ", body.take());
  return file.take();
}

bool writeFile(const std::string& hostPath, const Options& options) {
  // Bad options throw from write() before the file is opened, so nothing is created for them.
  const std::vector<uint8_t> bytes = write(options);
  std::ofstream out(hostPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace aviwrite
