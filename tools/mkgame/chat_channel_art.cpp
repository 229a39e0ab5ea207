// The chat channel's pictures in the sample, with their words: the channel button left of the chat
// line (a frame of "system/mend.mda" for each channel, "MainCommand3" for GM), the channel menu's
// background with the six choices' words, the chat log window's background with its seven tabs'
// words, and the choices' own looks (commands 1 to 12 of "system/c1meu018b.mda").
#include <string>
#include <vector>

#include "tools/mkgame/mkgame.h"
#include "tools/mkgame/panels.h"

namespace mkgame {

namespace {

const mdaw::Rgba kGmFill = rgb(0xA02828), kClear = rgb(0, 0);

const char* const kChannels[] = {"LOCAL", "PARTY", "WHISPER", "GUILD", "TRADE", "WORLD", "SYSTEM"};

// The largest of the block font's scales whose words fit inside the border.
int fittingScale(const std::string& text, int w) { return labelWidth(text, 2) <= w - 6 ? 2 : 1; }

std::vector<uint8_t> placed(const mdaw::Picture& p, int x, int y) {
  mdaw::FrameGeometry g;
  g.box_x = static_cast<uint16_t>(x);
  g.box_y = static_cast<uint16_t>(y);
  return mdaw::img256_encode(p, g);
}

std::vector<uint8_t> button(int w, int h, mdaw::Rgba fill, mdaw::Rgba ink, const std::string& text, int x, int y) {
  return placed(panel(w, h, fill, ink, text, fittingScale(text, w)), x, y);
}

}  // namespace

std::vector<MediaFrame> chatChannelFrames() {
  // Channels 6 and 7 send nothing, as 8 (no channel chosen): each asks for a choice.
  const char* const names[] = {"LOCAL", "PARTY", "WHISPER", "GUILD", "TRADE", "WORLD", "CHANNEL", "CHANNEL", "CHANNEL"};
  std::vector<MediaFrame> out;
  for (int c = 0; c < 9; ++c)
    out.push_back({"system/mend.mda", "c" + std::to_string(c), button(50, 20, kButtonFill, kText, names[c], 0, 0)});
  out.push_back({"system/mend.mda", "gm", button(44, 20, kGmFill, kBright, "GM", 0, 0)});
  // The menu's choices stand at the manifest's places: Local lowest, 21 pixels apart. The client
  // draws a choice's own look only under the pointer, so the menu's background (frame "f3" of
  // "system/c1meu018a.mda", 120 x 130 at (0, 435)) carries their words.
  constexpr int kMenuTop = 435;
  mdaw::Picture menu = panel(120, 130, rgb(0x304050), kText, "");
  for (int j = 0; j < 6; ++j)
    panelOn(menu, 4, 545 - 21 * j - kMenuTop, 53, 20, kButtonFill, kText, kChannels[j], fittingScale(kChannels[j], 53));
  out.push_back({"system/c1meu018a.mda", "f3", placed(menu, 0, kMenuTop)});
  // The chat log window (frame "f3" of "system/mapmenu.mda", 450 x 320 at (175, 120)): its title,
  // the close box and the seven tabs, a channel each, whose looks too are drawn only under the
  // pointer.
  mdaw::Picture log = panel(450, 320, rgb(0x28303C), kText, "");
  label(log, (450 - labelWidth("CHAT LOG", 3)) / 2, 12, "CHAT LOG", kText, 3);
  panelOn(log, 406, 10, 28, 28, kButtonFill, kText, "X");
  for (int k = 0; k < 7; ++k)
    panelOn(log, 23 + 58 * k, 46, 53, 20, kButtonFill, kText, kChannels[k], fittingScale(kChannels[k], 53));
  out.push_back({"system/mapmenu.mda", "f3", placed(log, 175, 120)});
  // The choices' looks, hovered (odd) and pressed (even), are also the help boxes' close button
  // (1 and 2), their check box (6) and the dialogue's arrow (7): a frame without words, open in
  // the middle so that the word under it shows.
  for (int j = 0; j < 6; ++j) {
    const int y = 545 - 21 * j;
    for (int pressed = 0; pressed < 2; ++pressed) {
      mdaw::Picture look = panel(53, 20, kClear, pressed ? kPressedFill : kBright, "");
      out.push_back({"system/c1meu018b.mda", "b" + std::to_string(2 * j + 1 + pressed), placed(look, 4, y)});
    }
  }
  return out;
}

}  // namespace mkgame
