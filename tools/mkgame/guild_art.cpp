// The guild windows' art in the interface media, and the NPC dialogue frames.
#include <cstdio>
#include <string>

#include "social/guild/guild_art.h"
#include "tools/mdawriter/mdapack.h"
#include "tools/mkgame/mkgame.h"

namespace mkgame {

namespace {

// One command of one filled image.
std::string plain(const std::string& frame, int command, int w, int h, const char* colour) {
  char line[160];
  std::snprintf(line, sizeof line, "image %s fill=%dx%d:#%s alpha=255 box=0,0 hot=0,0\ncommand MainCommand%d\nstep %s\n",
                frame.c_str(), w, h, colour, command, frame.c_str());
  return line;
}

}  // namespace

std::vector<MediaFile> guildMedia() {
  std::string m;
  for (const GUILD_ART_SIZE& a : GUILD_ART_TABLE) {
    m += plain("guild" + std::to_string(a.command), a.command, a.width, a.height,
               a.command == GUILD_ART_BUTTON + 1 ? "806040" : "2C3E56");
  }
  // The management button greyed and pressed, the officer buttons and leaving (pressed: + 1).
  struct Button {
    int command, w, h;
  } buttons[] = {{96, 100, 25}, {97, 100, 25}, {102, 45, 23}, {103, 45, 23}, {104, 47, 25}, {105, 47, 25},
                 {106, 49, 25}, {107, 49, 25}, {108, 51, 27}, {109, 51, 27}, {112, 96, 22}, {113, 96, 22}};
  for (const Button& b : buttons) {
    m += plain("guildb" + std::to_string(b.command), b.command, b.w, b.h, b.command % 2 ? "A08040" : "607080");
  }
  std::vector<MediaFile> out;
  out.push_back({"system/c1meu018b.mda", mdaw::parse_manifest(m, ".")});
  // The NPC dialogue frame and the command input's frame.
  const std::string npc = plain("talk", 0, 600, 180, "203048") + plain("command", 1, 480, 130, "302848");
  out.push_back({"system/npctalk.mda", mdaw::parse_manifest(npc, ".")});
  return out;
}

}  // namespace mkgame
