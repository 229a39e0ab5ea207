// Film playback over the platform decoder. Each step keeps the texts the SYSTEM log has always
// shown for it, so that logs read the same whatever decodes the film.
#include "engine/video/video.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/reset/module_resets.h"
#include "engine/draw/draw.h"
#include "engine/engine_main/engine_main.h"
#include "engine/input/input.h"
#include "engine/system/system.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/bitmap/screen_buffers.h"
#include "plat/platform.h"

namespace {

VIDEO_STATE g_video;

constexpr int32_t DDERR_INVALIDRECT = static_cast<int32_t>(0x88760096u);
constexpr int32_t DDERR_INVALIDPIXELFORMAT = static_cast<int32_t>(0x88760091u);
constexpr int32_t DDERR_INVALIDSURFACETYPE = static_cast<int32_t>(0x88760250u);
constexpr int32_t E_POINTER = static_cast<int32_t>(0x80004003u);
constexpr int32_t MS_E_SAMPLEALLOC = plat::kVideoStartNoBuffers;

void release_all() {
  if (g_video.decoder) g_video.decoder->close();
  g_video.decoder.reset();
  g_video.info = plat::VideoInfo{};
}

// The failed sample's code by name.
void log_sample_failure(int32_t code) {
  switch (code) {
    case DDERR_INVALIDRECT: sys_log(1, "DDERR_INVALIDRECT"); break;
    case DDERR_INVALIDPIXELFORMAT: sys_log(1, "DDERR_INVALIDPIXELFORMAT"); break;
    case DDERR_INVALIDSURFACETYPE: sys_log(1, "DDERR_INVALIDSURFACETYPE"); break;
    case E_POINTER: sys_log(1, "E_POINTER"); break;
    case MS_E_SAMPLEALLOC: sys_log(1, "MS_E_SAMPLEALLOC"); break;
    default: sys_log_printf(1, "UNKNOWN 0x%0x(%d)", static_cast<uint32_t>(code), code);
  }
}

// 1 with the file open, 0 after a failure (logged, everything released).
int stream_open(const char* name) {
  g_video.bits = 0;
  g_video.ended = false;
  g_video.decoder = plat::makeVideoDecoder();
  if (!g_video.decoder) {
    sys_log(1, "IAMMutiMediaStream create failed");
    release_all();
    return 0;
  }
  if (!name || g_video.decoder->open(name, g_video.info) != plat::VideoOpen::Ok) {
    sys_log(1, "MMStream OpenFile failed");
    // Why, where the decoder knows (its libraries could not be loaded).
    const std::string why = g_video.decoder->takeError();
    if (!why.empty()) sys_log(1, why.c_str());
    release_all();
    return 0;
  }
  g_video.duration_ms = g_video.decoder->durationMs();
  g_video.bits = VIDEO_BIT_OPEN;
  // A sound track that will not be heard is said here, once; the film plays on silent.
  const std::string note = g_video.decoder->takeError();
  if (!note.empty()) sys_log(1, note.c_str());
  return 1;
}

// The frame centred on the screen. The decoder delivers at most 800 x 600, and the halving is
// signed and clamped, so the rectangle never leaves the screen whatever the film's size.
plat::Rect centred_rect() {
  const int32_t sw = sys_get_screen_width() > 0 ? sys_get_screen_width() : SCREEN_WIDTH;
  const int32_t sh = sys_get_screen_height() > 0 ? sys_get_screen_height() : SCREEN_HEIGHT;
  const int32_t w = std::clamp(g_video.info.width, 0, sw), h = std::clamp(g_video.info.height, 0, sh);
  plat::Rect r;
  r.left = (sw - w) / 2;
  r.top = (sh - h) / 2;
  r.right = r.left + w;
  r.bottom = r.top + h;
  return r;
}

// The sample on DRAW's memory surface; surface names the surface in the texts. 0, or -1 after a
// failure (logged, everything released).
int make_sample(const char* surface, plat::Rect* out) {
  if (!g_video.info.hasVideo) {
    sys_log(1, "MMStream GetMediaStream failed");
    release_all();
    g_video.bits = 0;
    return -1;
  }
  g_video.rect = centred_rect();
  if (out) *out = g_video.rect;
  BITMAP16* memory = draw_memory_surface();
  if (!memory) {
    sys_log_printf(1, "%s didn't initialized", surface);
    release_all();
    g_video.bits = 0;
    return -1;
  }
  const plat::Rect& r = g_video.rect;
  int32_t code = 0;
  if (r.width() <= 0 || r.height() <= 0 || r.left < 0 || r.top < 0 || r.right > static_cast<int32_t>(memory->width) ||
      r.bottom > static_cast<int32_t>(memory->height)) {
    code = DDERR_INVALIDRECT;
  } else if (!plat::videoMasksUsable(plat::get().display().masks())) {
    code = DDERR_INVALIDPIXELFORMAT;
  } else if (memory->height == 0 || !memory->rows[0]) {
    code = E_POINTER;
  } else {
    code = g_video.decoder->start();
  }
  if (code != 0) {
    log_sample_failure(code);
    release_all();
    g_video.bits = 0;
    return -1;
  }
  g_video.bits |= VIDEO_BIT_RUNNING;
  return 0;
}

int stream_start(plat::Rect* out) {
  if (!(g_video.bits & VIDEO_BIT_OPEN)) return -2;
  if (g_video.bits & VIDEO_BIT_RUNNING) return 0;
  return make_sample("lpDDSMemory7", out);
}

// The next frame into the memory surface: Ok, NoFrame or End (the end noted, any decoding
// failure logged).
plat::VideoFrame render_frame() {
  BITMAP16* memory = draw_memory_surface();
  if (!memory) return plat::VideoFrame::NoFrame;
  const plat::VideoFrame got = g_video.decoder->next(memory->rows[0], static_cast<int32_t>(memory->pitch),
                                                   plat::get().display().masks(), g_video.rect);
  if (got == plat::VideoFrame::End && !g_video.ended) {
    g_video.ended = true;
    const std::string error = g_video.decoder->takeError();
    if (!error.empty()) sys_log(1, error.c_str());
  }
  const plat::VideoTimes t = g_video.decoder->times();
  g_video.sample_start = t.startMs;
  g_video.sample_end = t.endMs;
  g_video.sample_current = t.currentMs;
  return got;
}

void reset_input() {
  input_flush();
  input_clear_key();
}

MODULE_RESET("VIDEO", video_reset);

}  // namespace

VIDEO_STATE& video_state() { return g_video; }

int video_open(const char* name, plat::Rect* rect) {
  if (!stream_open(name)) return -2;
  return stream_start(rect);
}

int video_update(BITMAP16* target, int mode) {
  if (!(g_video.bits & VIDEO_BIT_RUNNING) || !g_video.decoder) return -2;
  if (render_frame() != plat::VideoFrame::Ok) return -2;
  const plat::Rect& r = g_video.rect;
  draw_copy_memory_surface(target, r.left, r.top, r.right, r.bottom, mode);
  return 0;
}

int video_at_end() { return g_video.ended ? 1 : 0; }

int video_close() {
  release_all();
  g_video.bits = 0;
  return 0;
}

void video_seek(int64_t ms) {
  if (!(g_video.bits & VIDEO_BIT_RUNNING) || !g_video.decoder) return;
  if (ms < 0) ms = 0;
  if (ms >= g_video.duration_ms) ms = std::max<int64_t>(g_video.duration_ms - 1, 0);
  g_video.ended = false;
  g_video.decoder->seekMs(ms);
}

void video_set_overlay(VideoOverlayFn overlay) { g_video.overlay = overlay; }

int video_play_modal(int32_t, int32_t, int32_t, int32_t, const char* name, int abortable) {
  reset_input();
  if (!stream_open(name)) return -2;
  if (make_sample("lpDDSPrimary7", nullptr) != 0) {
    reset_input();
    return -1;
  }
  while (render_frame() == plat::VideoFrame::Ok) {
    sys_pump_messages();
    if (abortable && (static_cast<int8_t>(input_get_scan_code()) == -101 || input_get_event() == -8)) break;
    bitmap16_clear(screen_back);
    const plat::Rect& r = g_video.rect;
    draw_copy_memory_surface(screen_back, r.left, r.top, r.right, r.bottom, 1);
    if (g_video.overlay) g_video.overlay(screen_back);
    if (draw_present_slot) draw_present_slot(screen_back);
  }
  video_close();
  reset_input();
  return 0;
}

void video_reset() {
  video_close();
  g_video = VIDEO_STATE{};
}
