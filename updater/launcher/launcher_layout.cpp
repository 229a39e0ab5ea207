#include "updater/launcher/launcher_layout.h"

#include <algorithm>
#include <cstdio>

namespace updater {

plat::Rect ServerButtonRect(int k) {
  const int32_t left = 205 + 98 * (k % 4), top = 176 + 60 * (k / 4);
  return plat::Rect{left, top, left + 72, top + 28};
}

int32_t AllFilesBarWidth(int64_t finishedBytes, int64_t currentBytes, int64_t totalBytes) {
  if (totalBytes <= 0) return 0;
  const int64_t w = (finishedBytes + currentBytes) * PROGRESS_BAR_WIDTH / totalBytes;
  return static_cast<int32_t>(std::clamp<int64_t>(w, 0, PROGRESS_BAR_WIDTH));
}

int32_t FileBarWidth(int32_t percent) {
  const int64_t w = static_cast<int64_t>(percent) * 509 / 100;
  return static_cast<int32_t>(std::clamp<int64_t>(w, 0, PROGRESS_BAR_WIDTH));
}

int32_t FilePercent(int32_t fileSize, int32_t bytesDone) {
  if (fileSize <= 0) return 0;
  // The same double sum the percent was always computed with: 7 of 7 gives 99. A report of far
  // more bytes than the file's size is held to the int range rather than converted out of it.
  const double percent = bytesDone / (fileSize * 0.01);
  return static_cast<int32_t>(std::clamp(percent, 0.0, 2147483647.0));
}

int32_t TransferRate(int32_t fileSize, int32_t bytesDone, int32_t secondsLeft) {
  if (secondsLeft == 0) return 0;
  return static_cast<int32_t>((static_cast<int64_t>(fileSize) - bytesDone) / secondsLeft);
}

std::string ByteCountText(int32_t bytesDone, int32_t fileSize, int64_t finishedBytes, int64_t currentBytes) {
  char text[48];
  if (finishedBytes + currentBytes <= 1024) std::snprintf(text, sizeof text, "%d/%d", bytesDone, fileSize);
  else std::snprintf(text, sizeof text, "%dKB/%dKB", bytesDone / 1024, fileSize / 1024);
  return text;
}

}  // namespace updater
