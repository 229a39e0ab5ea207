// Where the launcher draws: the server grid's rectangles and the progress figures, as numbers
// the painting and its tests share.
#pragma once
#include <cstdint>
#include <string>

#include "plat/types.h"

namespace updater {

constexpr int32_t LAUNCHER_WIDTH = 800;
constexpr int32_t LAUNCHER_HEIGHT = 600;
constexpr int32_t PROGRESS_BAR_WIDTH = 509;

// The k-th entry (from 0) of the current group: column k mod 4, row k / 4, 72 x 28.
plat::Rect ServerButtonRect(int k);

// The all-files bar: (finished + current) x 509 / total in 64 bits, 0..509, 0 for no total.
int32_t AllFilesBarWidth(int64_t finishedBytes, int64_t currentBytes, int64_t totalBytes);
// The current file's bar: percent x 5.09, 0..509.
int32_t FileBarWidth(int32_t percent);
// done / (size x 0.01), truncated (so a whole file may still give 99) and held within 0 to the
// int maximum; 0 for no size.
int32_t FilePercent(int32_t fileSize, int32_t bytesDone);
// The remaining bytes over the seconds left; 0 when no seconds are left.
int32_t TransferRate(int32_t fileSize, int32_t bytesDone, int32_t secondsLeft);
// "%d/%d" of the current file's bytes while finished and current bytes are at most 1,024
// together, else "%dKB/%dKB".
std::string ByteCountText(int32_t bytesDone, int32_t fileSize, int64_t finishedBytes, int64_t currentBytes);

}  // namespace updater
