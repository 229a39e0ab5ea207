// libav*'s text for one of its error codes, for the log lines of the film decoder and its sound
// track. Built with libav* only.
#pragma once
#include <string>

#include "common/libav_library.h"

namespace plat::common {

inline std::string avErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  lav().av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace plat::common
