/*
 * Turns a list of placed pictures into one numbered command of a media file: each picture becomes
 * its own frame, encoded with its box and hot spot, and then a step of that command.
 */
#include "tools/mkgame/media_builder.h"

namespace mkgame {

Frame at(mdaw::Picture p, int x, int y) { return Frame{std::move(p), x, y, 0, 0}; }

void Media::command(int n, const std::vector<Frame>& steps) {
  file.command("MainCommand" + std::to_string(n));
  for (size_t s = 0; s < steps.size(); ++s) {
    // Frame names join the command and step numbers, e.g. command 3's second step is "mk3s1".
    const std::string name = "mk" + std::to_string(n) + "s" + std::to_string(s);
    mdaw::FrameGeometry g;
    g.box_x = static_cast<uint16_t>(steps[s].x);
    g.box_y = static_cast<uint16_t>(steps[s].y);
    g.hot_x = static_cast<int16_t>(steps[s].hotX);
    g.hot_y = static_cast<int16_t>(steps[s].hotY);
    file.frame(name, mdaw::img256_encode(steps[s].picture, g));
    file.step(name);
  }
}

}  // namespace mkgame
