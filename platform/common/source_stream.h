// One PCM source played through a streaming voice of the audio device (the music graph's
// machinery, without a file name or events), for platform code that decodes a source of its own.
#pragma once
#include <cstdint>
#include <memory>

#include "plat/audio.h"
#include "plat/music_graph.h"

namespace plat::common {

struct SourceStream {
  virtual ~SourceStream() = default;
  virtual int32_t run() = 0;
  virtual int32_t pause() = 0;  // keeps the position
  // Bytes of the stream the device has played since it started: silence after the source's
  // end counts too, so the count goes on while the voice plays.
  virtual uint64_t heardBytes() = 0;
};

// The source's first ring is decoded before this returns (on the caller's thread); later ones on
// a named feeder thread. Null when the voice cannot be made (the source is dropped).
std::unique_ptr<SourceStream> streamSource(IAudioDevice& device, std::unique_ptr<PcmSource> source);

}  // namespace plat::common
