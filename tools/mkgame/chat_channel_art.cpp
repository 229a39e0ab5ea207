// The chat channel's pictures in the sample, with their words: the channel button left of the chat
// line (a frame of "system/mend.mda" for each channel, "MainCommand3" for GM) and the channel
// menu's background with the six choices' words and the choices with their pressed looks (commands 1
// to 12 of "system/c1meu018b.mda").
#include <string>
#include <vector>

#include "tools/mkgame/mkgame.h"
#include "tools/mkgame/panels.h"

namespace mkgame {

namespace {

const mdaw::Rgba kButtonFill = rgb(0x30405A), kPressedFill = rgb(0x8080D0), kGmFill = rgb(0xA02828),
                 kText = rgb(0xF0E6C8), kBright = rgb(0xFFFFFF);

// The largest of the block font's scales whose words fit inside the border.
int fittingScale(const std::string& text, int w) { return labelWidth(text, 2) <= w - 6 ? 2 : 1; }

std::vector<uint8_t> button(int w, int h, mdaw::Rgba fill, mdaw::Rgba ink, const std::string& text, int x, int y) {
  mdaw::FrameGeometry g;
  g.box_x = static_cast<uint16_t>(x);
  g.box_y = static_cast<uint16_t>(y);
  return mdaw::img256_encode(panel(w, h, fill, ink, text, fittingScale(text, w)), g);
}

}  // namespace

std::vector<MediaFrame> chatChannelFrames() {
  // Channels 6 and 7 send nothing, as 8 (no channel chosen): each asks for a choice.
  const char* const names[] = {"LOCAL", "PARTY", "WHISPER", "GUILD", "TRADE", "WORLD", "CHANNEL", "CHANNEL", "CHANNEL"};
  std::vector<MediaFrame> out;
  for (int c = 0; c < 9; ++c)
    out.push_back({"system/mend.mda", "c" + std::to_string(c), button(50, 20, kButtonFill, kText, names[c], 0, 0)});
  out.push_back({"system/mend.mda", "gm", button(44, 20, kGmFill, kBright, "GM", 0, 0)});
  // The menu's choices stand at the manifest's places: Local lowest, 21 pixels apart. The menu's
  // background (frame "f3" of "system/c1meu018a.mda", 120 x 130 at (0, 435)) carries their words
  // too: the client draws a choice's own picture only under the pointer.
  constexpr int kMenuTop = 435;
  mdaw::Picture menu = panel(120, 130, rgb(0x304050), kText, "");
  for (int j = 0; j < 6; ++j)
    panelOn(menu, 4, 545 - 21 * j - kMenuTop, 53, 20, kButtonFill, kText, names[j], fittingScale(names[j], 53));
  mdaw::FrameGeometry menuPlace;
  menuPlace.box_y = kMenuTop;
  out.push_back({"system/c1meu018a.mda", "f3", mdaw::img256_encode(menu, menuPlace)});
  for (int j = 0; j < 6; ++j) {
    const int y = 545 - 21 * j;
    out.push_back(
        {"system/c1meu018b.mda", "b" + std::to_string(2 * j + 1), button(53, 20, kButtonFill, kText, names[j], 4, y)});
    out.push_back({"system/c1meu018b.mda", "b" + std::to_string(2 * j + 2),
                   button(53, 20, kPressedFill, kBright, names[j], 4, y)});
  }
  return out;
}

}  // namespace mkgame
