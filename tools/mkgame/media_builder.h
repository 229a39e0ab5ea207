// A media file being built from pictures: commands "MainCommand<n>", one frame per step, each
// frame placed at its box (hot spot 0 unless given, so a frame is drawn where its box is).
#pragma once
#include <string>
#include <vector>

#include "tools/mdawriter/mdapack.h"

namespace mkgame {

struct Frame {
  mdaw::Picture picture;
  int x = 0, y = 0;
  int hotX = 0, hotY = 0;
};

Frame at(mdaw::Picture p, int x, int y);

struct Media {
  mdaw::MdaFile file;
  void command(int n, const std::vector<Frame>& steps);
  void command(int n, const Frame& f) { command(n, std::vector<Frame>{f}); }
};

}  // namespace mkgame
