// A film's sound track decoded front to back on whichever thread reads it (the voice's feeder).
#include "common/film_sound_track.h"

#if VELDRA_HAVE_LIBAV

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/libav_error.h"
#include "common/libav_file_input.h"
#include "common/libav_library.h"
#include "plat/audio.h"

namespace plat::common {
namespace {

constexpr uint32_t kFrameBytes = 4;  // one stereo 16-bit frame
// Silence put before a track that starts late is bounded, so a wild time stamp costs little.
constexpr int64_t kMaxLeadFrames = int64_t{10} * kMixRate;

class LibavSoundTrack final : public PcmSource {
 public:
  explicit LibavSoundTrack(std::shared_ptr<TrackNote> note) : note_(std::move(note)) {}
  ~LibavSoundTrack() override {
    lav().swr_free(&swr_);
    lav().av_frame_free(&frame_);
    lav().av_packet_free(&pkt_);
    lav().avcodec_free_context(&ctx_);
    if (fmt_) lav().avformat_close_input(&fmt_);
  }

  // True with the track ready; false with none (why stays empty) or one that cannot be decoded.
  bool open(IFileSystem& fs, const std::string& winPath, std::string& why) {
    if (!input_.open(fs, winPath) || !(fmt_ = input_.openFormat(winPath))) return false;
    if (lav().avformat_find_stream_info(fmt_, nullptr) < 0) return false;
    stream_ = lav().av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream_ < 0) return false;
    for (unsigned i = 0; i < fmt_->nb_streams; ++i)
      if (static_cast<int>(i) != stream_) fmt_->streams[i]->discard = AVDISCARD_ALL;
    AVStream* s = fmt_->streams[stream_];
    const AVCodec* codec = lav().avcodec_find_decoder(s->codecpar->codec_id);
    if (!codec) {
      why = "no decoder for its format (tag 0x" + hex(s->codecpar->codec_tag) + ")";
      return false;
    }
    ctx_ = lav().avcodec_alloc_context3(codec);
    if (!ctx_ || lav().avcodec_parameters_to_context(ctx_, s->codecpar) < 0) {
      why = "its decoder cannot be made";
      return false;
    }
    if (const int rc = lav().avcodec_open2(ctx_, codec, nullptr); rc < 0) {
      why = "its decoder refuses it: " + avErrorText(rc);
      return false;
    }
    if (ctx_->sample_rate <= 0 || ctx_->ch_layout.nb_channels <= 0) {
      why = "it has no sample rate or no channels";
      return false;
    }
    pkt_ = lav().av_packet_alloc();
    frame_ = lav().av_frame_alloc();
    if (!pkt_ || !frame_) {
      why = "out of memory";
      return false;
    }
    timeBase_ = s->time_base;
    firstPts_ = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    return true;
  }

  WaveFormat format() const override { return pcmFormat(2, kMixRate, 16); }

  int32_t read(uint8_t* dst, uint32_t bytes) override {
    bytes -= bytes % kFrameBytes;
    uint32_t done = 0;
    while (done < bytes) {
      if (pendingAt_ < pending_.size()) {
        const size_t n = std::min<size_t>(bytes - done, pending_.size() - pendingAt_);
        std::memcpy(dst + done, pending_.data() + pendingAt_, n);
        pendingAt_ += n;
        done += static_cast<uint32_t>(n);
        continue;
      }
      if (ended_ || failed_) break;
      decodeMore();
    }
    if (done == 0 && failed_) return -1;
    return static_cast<int32_t>(done);
  }

  bool rewind() override { return seek(0); }

  // The next read starts at film time ms.
  bool seek(int64_t ms) {
    if (ms > 0) {
      const int64_t ts = lav().av_rescale_q(ms, AVRational{1, 1000}, timeBase_) + firstPts_;
      if (lav().av_seek_frame(fmt_, stream_, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
    } else if (started_ && lav().av_seek_frame(fmt_, stream_, firstPts_, AVSEEK_FLAG_BACKWARD) < 0) {
      return false;
    }
    lav().avcodec_flush_buffers(ctx_);
    lav().swr_free(&swr_);
    pending_.clear();
    pendingAt_ = 0;
    ended_ = draining_ = false;
    fromFrame_ = ms * kMixRate / 1000;
    aligning_ = true;
    return true;
  }

 private:
  static std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", v);
    return text;
  }

  void fail(const std::string& what) {
    failed_ = true;
    note_->set("film sound track failed: " + what);
  }

  // Refills pending_ with the next decoded frame's PCM, or notes the end or a failure.
  void decodeMore() {
    started_ = true;
    pending_.clear();
    pendingAt_ = 0;
    for (;;) {
      const int rc = lav().avcodec_receive_frame(ctx_, frame_);
      if (rc == 0) {
        const bool ok = convert(frame_);
        lav().av_frame_unref(frame_);
        if (!ok || !pending_.empty()) return;
        continue;
      }
      if (rc == AVERROR_EOF || (rc == AVERROR(EAGAIN) && draining_)) {
        if (swr_) convert(nullptr);  // what the resampler still holds
        ended_ = true;
        return;
      }
      if (rc != AVERROR(EAGAIN)) return fail("decode: " + avErrorText(rc));
      const int got = lav().av_read_frame(fmt_, pkt_);
      if (got == AVERROR_EOF) {
        lav().avcodec_send_packet(ctx_, nullptr);
        draining_ = true;
        continue;
      }
      if (got < 0) return fail("read: " + avErrorText(got));
      if (pkt_->stream_index == stream_) {
        const int sent = lav().avcodec_send_packet(ctx_, pkt_);
        // A damaged packet is skipped, as the picture's are.
        if (sent < 0 && sent != AVERROR_INVALIDDATA) {
          lav().av_packet_unref(pkt_);
          return fail("decode: " + avErrorText(sent));
        }
      }
      lav().av_packet_unref(pkt_);
    }
  }

  // A frame (null: the resampler's tail) into pending_ as stereo 16-bit frames; false on failure.
  bool convert(const AVFrame* f) {
    if (f && !sameInput(f)) {
      lav().swr_free(&swr_);
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      AVChannelLayout in{};
      if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || f->ch_layout.nb_channels <= 0)
        lav().av_channel_layout_default(&in, std::max(1, f->ch_layout.nb_channels));
      else if (lav().av_channel_layout_copy(&in, &f->ch_layout) < 0) return fail("out of memory"), false;
      const int rc = lav().swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(kMixRate), &in,
                                         static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
      lav().av_channel_layout_uninit(&in);
      if (rc < 0 || lav().swr_init(swr_) < 0) {
        lav().swr_free(&swr_);
        return fail("the resampler refuses the track's format"), false;
      }
      inFormat_ = f->format;
      inRate_ = f->sample_rate;
      inChannels_ = f->ch_layout.nb_channels;
    }
    if (!swr_) return true;
    const int room = lav().swr_get_out_samples(swr_, f ? f->nb_samples : 0);
    if (room <= 0) return true;
    out_.resize(static_cast<size_t>(room) * kFrameBytes);
    uint8_t* planes[1] = {out_.data()};
    const int n = lav().swr_convert(swr_, planes, room, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                              f ? f->nb_samples : 0);
    if (n < 0) return fail("resampling: " + avErrorText(n)), false;
    size_t skip = 0;
    if (aligning_ && f) {
      // The first frame after a start or a seek lands at its own time: earlier samples are
      // dropped, a gap before it is silence.
      const int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
      if (pts == AV_NOPTS_VALUE) {
        aligning_ = false;
      } else {
        const int64_t at = lav().av_rescale_q(pts - firstPts_, timeBase_, AVRational{1, static_cast<int>(kMixRate)});
        if (at + n <= fromFrame_) return true;  // wholly before the start: the next frame aligns
        if (at < fromFrame_) skip = static_cast<size_t>(fromFrame_ - at);
        else pending_.assign(static_cast<size_t>(std::min(at - fromFrame_, kMaxLeadFrames)) * kFrameBytes, 0);
        aligning_ = false;
      }
    }
    pending_.insert(pending_.end(), out_.begin() + static_cast<std::ptrdiff_t>(skip * kFrameBytes),
                    out_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(n) * kFrameBytes));
    return true;
  }

  bool sameInput(const AVFrame* f) const {
    return swr_ && f->format == inFormat_ && f->sample_rate == inRate_ && f->ch_layout.nb_channels == inChannels_;
  }

  std::shared_ptr<TrackNote> note_;
  FileInput input_;  // the bytes fmt_ reads; outlives it
  AVFormatContext* fmt_ = nullptr;
  AVCodecContext* ctx_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVPacket* pkt_ = nullptr;
  AVFrame* frame_ = nullptr;
  int stream_ = -1;
  AVRational timeBase_{1, 1000};
  int64_t firstPts_ = 0;
  int inFormat_ = -1, inRate_ = 0, inChannels_ = 0;
  std::vector<uint8_t> out_;      // the resampler's output
  std::vector<uint8_t> pending_;  // PCM not yet read
  size_t pendingAt_ = 0;
  int64_t fromFrame_ = 0;  // the output frame the track starts at
  bool aligning_ = true, started_ = false, draining_ = false, ended_ = false, failed_ = false;
};

}  // namespace

std::unique_ptr<PcmSource> openFilmSoundTrack(IFileSystem& fs, const std::string& winPath, int64_t fromMs,
                                              const std::shared_ptr<TrackNote>& note) {
  std::string why;
  // Its destructor calls libav*: made only once the libraries are there.
  if (!libAv(&why)) {
    note->set("film sound track not played: " + why);
    return nullptr;
  }
  auto track = std::make_unique<LibavSoundTrack>(note);
  if (!track->open(fs, winPath, why)) {
    if (!why.empty()) note->set("film sound track not played: " + why);
    return nullptr;
  }
  if (!track->seek(std::max<int64_t>(fromMs, 0))) {
    note->set("film sound track not played: it cannot be moved to " + std::to_string(fromMs) + " ms");
    return nullptr;
  }
  return track;
}

}  // namespace plat::common

#endif
