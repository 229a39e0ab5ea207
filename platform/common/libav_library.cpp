#if VELDRA_HAVE_LIBAV

#include "common/libav_library.h"

#include <dlfcn.h>

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/macros.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

namespace plat::common {
namespace {

// Each library by the name its package installs, of the major version built against.
constexpr const char* kAvutil = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kAvcodec = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvformat = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* kSwresample = "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);
constexpr const char* kSwscale = "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);

struct Loaded {
  LibAv fns;
  std::string why;  // empty once every function was found
};

// Opened for the process's life: the decoders' contexts hold their code.
void* openLibrary(const char* name, std::string& why) {
  if (!why.empty()) return nullptr;
  void* lib = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* error = dlerror();
    why = error ? error : std::string(name) + ": cannot open";
  }
  return lib;
}

Loaded load() {
  Loaded out;
  void* const avutil = openLibrary(kAvutil, out.why);
  void* const avcodec = openLibrary(kAvcodec, out.why);
  void* const avformat = openLibrary(kAvformat, out.why);
  void* const swresample = openLibrary(kSwresample, out.why);
  void* const swscale = openLibrary(kSwscale, out.why);
  if (!out.why.empty()) return out;
#define VELDRA_LIBAV_FIND(lib, name)                                            \
  if (out.why.empty()) {                                                       \
    out.fns.name = reinterpret_cast<decltype(out.fns.name)>(dlsym(lib, #name)); \
    if (!out.fns.name) out.why = std::string(#name) + " missing from lib" #lib; \
  }
  VELDRA_LIBAV_FUNCTIONS(VELDRA_LIBAV_FIND)
#undef VELDRA_LIBAV_FIND
  // libav*'s own notes (format guesses, converter remarks) would go to stderr.
  if (out.why.empty()) out.fns.av_log_set_level(AV_LOG_ERROR);
  return out;
}

}  // namespace

const LibAv* libAv(std::string* why) {
  static const Loaded loaded = load();
  if (why) *why = loaded.why;
  return loaded.why.empty() ? &loaded.fns : nullptr;
}

}  // namespace plat::common

#endif
