// The launcher's pictures: JPEG files compiled into the program as a table by name, and their
// decode into upright 24-bit bottom-up bitmaps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "plat/canvas24.h"

namespace updater {

struct JpgResource {
  const char* name;  // "IDR_GB1_JPG"
  const uint8_t* bytes;
  size_t size;
};

// The table compiled into the program (generated at build time by tools/mkupdres).
std::span<const JpgResource> builtinJpgResources();

// A 24-bit bottom-up bitmap of the picture, upright; null when the bytes are no JPEG the codec
// reads, or the picture has other than one or three channels.
std::unique_ptr<plat::Canvas24> DecodeJpgToDib(const uint8_t* bytes, size_t count);

// The named resource's bytes copied and decoded; null when it is missing or empty.
std::unique_ptr<plat::Canvas24> LoadJpgResource(std::string_view name);
std::unique_ptr<plat::Canvas24> LoadJpgResource(std::span<const JpgResource> table, std::string_view name);

}  // namespace updater
