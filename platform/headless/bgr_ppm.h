// Pictures of a headless run as binary PPM files, from rows of B,G,R bytes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace plat::headless_impl {

// Writes width x height pixels, row(y) giving row y's B,G,R bytes (top-down); false when the file
// cannot be written.
bool writeBgrPpm(const std::string& hostPath, int32_t width, int32_t height,
                 const std::function<const uint8_t*(int32_t)>& row);

}  // namespace plat::headless_impl
