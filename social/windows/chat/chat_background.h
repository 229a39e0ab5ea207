// The chat window's background images: 24-bit BMP files read through the BMP head layout.
#pragma once
#include <memory>
#include <string>

#include "plat/canvas24.h"

enum class ChatBackgroundResult { Ok, Missing, NotTrueColour };

// Reads the image into out (top row first); out is untouched unless the result is Ok. A head or
// pixel block that does not fit the file counts as missing.
ChatBackgroundResult chat_background_load(const std::string& path, std::unique_ptr<plat::Canvas24>& out);
