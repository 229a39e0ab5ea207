// A film's sound track as PCM for a streaming voice: its own demuxer on the file (the picture's
// packets skipped), its decoder and libswresample to the mixer's 22,050 Hz 16-bit stereo, so the
// track never waits on the picture's queue. Built with libav* only.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "plat/files.h"
#include "plat/music_graph.h"

namespace plat::common {

// Why a film's track is not heard, set once by whichever thread finds out and taken once by the
// film's caller (so that one film gives at most one line).
class TrackNote {
 public:
  void set(std::string text) {
    std::lock_guard<std::mutex> lock(m_);
    if (!said_) text_ = std::move(text);
    said_ = true;
  }
  std::string take() {
    std::lock_guard<std::mutex> lock(m_);
    std::string t;
    t.swap(text_);
    return t;
  }

 private:
  std::mutex m_;
  std::string text_;
  bool said_ = false;
};

// The best sound track of the film at winPath in fs, from film time fromMs on (silence first when the
// track starts later). Null when the film has none, or when it has one that cannot be decoded
// (the note says why). A decoding failure later ends the track there, noted the same way.
std::unique_ptr<PcmSource> openFilmSoundTrack(IFileSystem& fs, const std::string& winPath, int64_t fromMs,
                                              const std::shared_ptr<TrackNote>& note);

}  // namespace plat::common
