// The battle screen's art: labelled panels for every frame and command the battle reads.
#include <cstdio>
#include <string>

#include "tools/mkgame/mkgame.h"
#include "tools/mkgame/panels.h"

namespace mkgame {

namespace {

// A labelled panel in the given fill colour, always with the light ink 0xF0E0A0.
mdaw::Picture box(int w, int h, uint32_t colour, const std::string& text, int scale = 1) {
  return panel(w, h, rgb(colour), rgb(0xF0E0A0), text, scale);
}

// The box position and hot spot are narrowed to the frame geometry's 16-bit fields.
void frameAt(mdaw::MdaFile& f, const std::string& name, const mdaw::Picture& p, int box_x = 0, int box_y = 0,
             int hot_x = 0, int hot_y = 0) {
  mdaw::FrameGeometry g;
  g.box_x = static_cast<uint16_t>(box_x);
  g.box_y = static_cast<uint16_t>(box_y);
  g.hot_x = static_cast<int16_t>(hot_x);
  g.hot_y = static_cast<int16_t>(hot_y);
  f.frame(name, mdaw::img256_encode(p, g));
}

// Frames 0..9 the digits, 48 x 64.
mdaw::MdaFile digits(const std::string& prefix, uint32_t colour) {
  mdaw::MdaFile f;
  // The digits are drawn at scale 3 and named prefix plus digit, "na0" to "na9" for example.
  for (int d = 0; d < 10; ++d) frameAt(f, prefix + std::to_string(d), box(48, 64, colour, std::to_string(d), 3));
  return f;
}

// One command of one or more labelled frames.
mdaw::MdaFile animation(const std::string& prefix, int steps, int w, int h, uint32_t colour, const std::string& text,
                        int command = 0) {
  mdaw::MdaFile f;
  // Each frame's hot spot is at its bottom centre (w / 2, h). Commands MainCommand0 up to
  // MainCommandN, with N equal to command and included, each step through the same frames, so
  // command = 12 gives 13 commands.
  for (int s = 0; s < steps; ++s) frameAt(f, prefix + std::to_string(s), box(w, h, colour, text), 0, 0, w / 2, h);
  for (int c = 0; c <= command; ++c) {
    f.command("MainCommand" + std::to_string(c));
    for (int s = 0; s < steps; ++s) f.step(prefix + std::to_string(s));
  }
  return f;
}

mdaw::MdaFile menu() {
  mdaw::MdaFile f;
  // The log line's strip is a middle tone: its names come in the text colours blue (~C4) and black
  // (~C1) beside white, and each must read on it.
  mdaw::Picture panel = box(800, 150, 0x302418, "BATTLE");
  // The strip covers x 474..797 and y 3..45 of the panel.
  fill(panel, 474, 3, 324, 43, rgb(0xA09A8C));
  // Placed at y 450, the 150-row panel ends at the 600-row screen's bottom.
  frameAt(f, "panel", panel, 0, 450);
  // The HP and MP figures are written over their bars from a row above them: a dark border keeps
  // the figures' top rows readable.
  const mdaw::Rgba edge = rgb(0x181008);
  frameAt(f, "hpbar", mkgame::panel(100, 8, rgb(0xC03030), edge, ""));
  frameAt(f, "mpbar", mkgame::panel(100, 8, rgb(0x3050C0), edge, ""));
  frameAt(f, "timebar", box(100, 8, 0xC0C040, ""));
  static const char* kIcons[14] = {"A", "S", "I", "P", "D", "E", "C", "H", "M", "Q", "X", "Y", "Z", "W"};
  for (int i = 0; i < 14; ++i) frameAt(f, std::string("icon") + std::to_string(i), box(24, 24, 0x405060, kIcons[i]));
  // The spare names continue the count of frames added before them: panel and three bars make 4,
  // plus 14 icons makes 18. That gives 17 spares, spare18 to spare34.
  for (int i = 18; i < 35; ++i) frameAt(f, "spare" + std::to_string(i), box(8, 8, 0x202020, ""));
  return f;
}

mdaw::MdaFile items() {
  // The digit frames "it0" to "it9" come first, followed by the six named marks.
  mdaw::MdaFile f = digits("it", 0x604020);
  frameAt(f, "praise", box(60, 40, 0x40A040, "OK"));
  frameAt(f, "danger", box(60, 40, 0xC02020, "!"));
  frameAt(f, "badge", box(100, 100, 0xC0A040, "WIN"));
  frameAt(f, "blank", box(8, 8, 0x202020, ""));
  frameAt(f, "retreat", box(40, 40, 0x8080C0, "R", 2));
  frameAt(f, "downmark", box(40, 24, 0x606060, "X", 2));
  return f;
}

mdaw::MdaFile missBanner() {
  mdaw::MdaFile f;
  // Both frames are stored, but only "full" is stepped in MainCommand0; "miss" belongs to no
  // command.
  frameAt(f, "full", box(40, 40, 0x40C040, "F", 2));
  frameAt(f, "miss", box(40, 40, 0xC0C0C0, "M", 2));
  f.command("MainCommand0");
  f.step("full");
  return f;
}

}  // namespace

std::vector<MediaFile> battleArtMedia() {
  std::vector<MediaFile> out;
  out.push_back({"system/fightmenu.mda", menu()});
  out.push_back({"system/fightitem.mda", items()});
  out.push_back({"system/number0.mda", digits("na", 0x806040)});
  out.push_back({"system/number1.mda", digits("nb", 0xA04040)});
  out.push_back({"system/number2.mda", digits("nc", 0x4040A0)});
  out.push_back({"system/double.mda", animation("dbl", 1, 200, 40, 0xA06020, "DOUBLE")});
  out.push_back({"system/fullmiss.mda", missBanner()});
  out.push_back({"system/hit.mda", animation("hit", 2, 40, 40, 0xF0F080, "H")});
  out.push_back({"system/fightaction.mda", animation("flash", 2, 24, 24, 0xF0F0F0, "")});
  out.push_back({"system/fighthead.mda", animation("bhead", 1, 20, 20, 0xC0C0C0, "", 12)});
  out.push_back({"npc/Npc136a.MDA", animation("crate", 1, 40, 40, 0x806030, "BOX", 1)});
  // Nine effect files, skl003 to skl011. The colour steps by 0x800 a number: n = 3 gives 0x40B8A0
  // and n = 11 gives 0x40F8A0, so the red byte never changes.
  for (int n = 3; n <= 11; ++n) {
    char path[32];
    std::snprintf(path, sizeof path, "ani/skl%03d.mda", n);
    out.push_back({path, animation("ov" + std::to_string(n), 2, 30, 30, 0x40A0A0 + 0x0800 * static_cast<uint32_t>(n),
                                   std::to_string(n))});
  }
  return out;
}

std::vector<GameFile> battleArtFiles() {
  // A 1600 x 900 field with a lighter band over its lower 300 rows and the label drawn at scale 4.
  mdaw::Picture field = mdaw::picture_fill(1600, 900, rgb(0x283018));
  fill(field, 0, 600, 1600, 300, rgb(0x384020));
  label(field, 700, 100, "BATTLE FIELD", rgb(0xE0D0A0), 4);
  // Stored as a JPEG through jpegPicture rather than as frames of a media file.
  return {{"system/fightback.mda", jpegPicture(field)}};
}

}  // namespace mkgame
