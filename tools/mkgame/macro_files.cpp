// The macro scripts' files: the game screen's help script (Lua text), its icon and panel media
// and a help text of three sections.
#include <cstdio>
#include <string>

#include "tools/mdawriter/mdapack.h"
#include "tools/mkgame/mkgame.h"

namespace mkgame {

namespace {

// Run every frame on the game screen. Event 10 is the first character typed into the chat line:
// a help box explains the line until its close button is clicked.
constexpr const char* kMainMap =
    "-- The game screen's help, run once a frame.\n"
    "if marco_get_state_var(10) == 1 then\n"
    "  if marco_show_message_text(\"Chat\", \"Type a line and press Enter.\", 0, 250, 150) == -1 then\n"
    "    marco_set_state_var(10, 0)\n"
    "  end\n"
    "end\n";

// The icon button's file: one command of seven steps (step 6 the highlighted face).
std::vector<uint8_t> iconFile() {
  std::string m;
  for (int i = 0; i < 7; ++i) {
    const int shade = 0x30 + 0x20 * i;
    char colour[8];
    std::snprintf(colour, sizeof colour, "%02X%02X40", shade, shade);
    m += "image i" + std::to_string(i) + " fill=32x32:#" + colour + " alpha=255 box=0,0 hot=0,0\n";
  }
  m += "command MainCommand0\n";
  for (int i = 0; i < 7; ++i) m += "step i" + std::to_string(i) + "\n";
  return mdaw::mda_build(mdaw::parse_manifest(m, "."));
}

// The help panel's background: 342 x 390.
std::vector<uint8_t> panelFile() {
  const std::string m =
      "image panel fill=342x390:#2A3A52 alpha=230 box=0,0 hot=0,0\ncommand MainCommand0\nstep panel\n";
  return mdaw::mda_build(mdaw::parse_manifest(m, "."));
}

}  // namespace

std::vector<GameFile> macroFiles() {
  std::vector<GameFile> out;
  out.push_back({"system/main_map.mda", bytesOf(kMainMap)});
  out.push_back({"system/MacroIcon.MDA", iconFile()});
  out.push_back({"system/c1meu005c.MDA", panelFile()});
  out.push_back({"system/macro_help.txt",
                 bytesOf("Walking: click the ground where you want to go.\r\n"
                         "*Chat: type a line and press Enter.\r\n"
                         "*Bag: the bag button shows what you carry.\r\n")});
  return out;
}

}  // namespace mkgame
