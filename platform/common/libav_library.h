// libav*'s functions as the film decoder and its sound track call them, from libraries loaded at
// the first film. Linked in, libavcodec and the rest brought some 130 shared libraries into every
// program that carries the platform, and loading them took each start of a program (every test
// process's too) about a fifth of a second of processor. Built with libav* only.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

// Each function the platform calls, with the library that holds it.
#define VELDRA_LIBAV_FUNCTIONS(X)                                                                      \
  X(avutil, av_channel_layout_copy)                                                                    \
  X(avutil, av_channel_layout_default)                                                                 \
  X(avutil, av_channel_layout_uninit)                                                                  \
  X(avutil, av_frame_alloc)                                                                            \
  X(avutil, av_frame_free)                                                                             \
  X(avutil, av_frame_move_ref)                                                                         \
  X(avutil, av_frame_unref)                                                                            \
  X(avutil, av_free)                                                                                   \
  X(avutil, av_freep)                                                                                  \
  X(avutil, av_log_set_level)                                                                          \
  X(avutil, av_malloc)                                                                                 \
  X(avutil, av_rescale)                                                                                \
  X(avutil, av_rescale_q)                                                                              \
  X(avutil, av_strerror)                                                                               \
  X(avcodec, av_packet_alloc)                                                                          \
  X(avcodec, av_packet_free)                                                                           \
  X(avcodec, av_packet_unref)                                                                          \
  X(avcodec, avcodec_alloc_context3)                                                                   \
  X(avcodec, avcodec_find_decoder)                                                                     \
  X(avcodec, avcodec_flush_buffers)                                                                    \
  X(avcodec, avcodec_free_context)                                                                     \
  X(avcodec, avcodec_open2)                                                                            \
  X(avcodec, avcodec_parameters_to_context)                                                            \
  X(avcodec, avcodec_receive_frame)                                                                    \
  X(avcodec, avcodec_send_packet)                                                                      \
  X(avformat, av_find_best_stream)                                                                     \
  X(avformat, av_guess_frame_rate)                                                                     \
  X(avformat, av_read_frame)                                                                           \
  X(avformat, av_seek_frame)                                                                           \
  X(avformat, avformat_alloc_context)                                                                  \
  X(avformat, avformat_close_input)                                                                    \
  X(avformat, avformat_find_stream_info)                                                               \
  X(avformat, avformat_open_input)                                                                     \
  X(avformat, avio_alloc_context)                                                                      \
  X(avformat, avio_context_free)                                                                       \
  X(swresample, swr_alloc_set_opts2)                                                                   \
  X(swresample, swr_convert)                                                                           \
  X(swresample, swr_free)                                                                              \
  X(swresample, swr_get_out_samples)                                                                   \
  X(swresample, swr_init)                                                                              \
  X(swscale, sws_freeContext)                                                                          \
  X(swscale, sws_getCachedContext)                                                                     \
  X(swscale, sws_scale)

namespace plat::common {

struct LibAv {
#define VELDRA_LIBAV_POINTER(lib, name) decltype(&::name) name = nullptr;
  VELDRA_LIBAV_FUNCTIONS(VELDRA_LIBAV_POINTER)
#undef VELDRA_LIBAV_POINTER
};

// The functions, the libraries loaded at the first call (from any thread); null where a library or
// one of its functions is missing, with why ("libavcodec.so.59: cannot open ...", the same at
// every call) when asked.
const LibAv* libAv(std::string* why = nullptr);

// The functions once libAv() has answered with them: the film decoder and its track call them only
// after an open that asked.
inline const LibAv& lav() { return *libAv(); }

}  // namespace plat::common
