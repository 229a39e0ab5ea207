// The game screen's system windows in the sample, with their words drawn into the pictures: the
// system menu, the settings window and the missions window.
#include <string>
#include <vector>

#include "tools/mkgame/media_builder.h"
#include "tools/mkgame/mkgame.h"
#include "tools/mkgame/panels.h"

namespace mkgame {

namespace {

const mdaw::Rgba kWindowFill = rgb(0x203050), kButtonFill = rgb(0x30405A), kHoverFill = rgb(0x5060A0),
                 kPressedFill = rgb(0x8080D0), kBoxFill = rgb(0x101828), kText = rgb(0xF0E6C8), kBright = rgb(0xFFFFFF);

// A window's background: the panel, its title at the top.
mdaw::Picture windowPicture(int w, int h, const std::string& title) {
  mdaw::Picture p = panel(w, h, kWindowFill, kText, "");
  label(p, (w - labelWidth(title, 3)) / 2, 12, title, kText, 3);
  return p;
}

// A button's three looks (normal, hovered, pressed) as commands n, n + 1, n + 2 at (x, y).
void buttonLooks(Media& m, int n, int looks, int x, int y, int w, int h, const std::string& text) {
  const mdaw::Rgba fills[3] = {kButtonFill, kHoverFill, kPressedFill};
  const int first = looks == 3 ? 0 : 1;  // two looks: hovered and pressed
  for (int k = 0; k < looks; ++k) m.command(n + k, at(panel(w, h, fills[first + k], k ? kBright : kText, text), x, y));
}

// The system menu (242,186): its four buttons, drawn only while hovered, stand in the background
// with their words so that a player finds them without hovering.
MediaFile systemMenu() {
  constexpr int kX = 242, kY = 186, kButtonX = 40, kButtonW = 160, kButtonH = 30;
  struct Button {
    int command, top;
    const char* text;
  };
  const Button buttons[] = {{7, 64, "SWITCH LINE"}, {1, 106, "LOGIN SCREEN"}, {3, 145, "QUIT"}, {5, 210, "CLOSE"}};
  // Taller than the buttons' lowest edge (210 + 30).
  mdaw::Picture back = windowPicture(316, 252, "SYSTEM");
  Media m;
  for (const Button& b : buttons) {
    panelOn(back, kButtonX, b.top, kButtonW, kButtonH, kButtonFill, kText, b.text);
    buttonLooks(m, b.command, 2, kX + kButtonX, kY + b.top, kButtonW, kButtonH, b.text);
  }
  m.command(0, at(back, kX, kY));
  return {"system/c1meu074.mda", m.file};
}

// The settings window (215,110): the words of its sixteen ticks, the volume and its buttons.
MediaFile settings() {
  constexpr int kX = 215, kY = 110, kTick = 21;
  const int rows[] = {81, 111, 171, 201, 231, 261, 291, 321};
  // Left and right column of each row (the right one of row 201 is the macro reset's tick).
  const char* const words[8][2] = {{"WINDOW", "FULL SCREEN"}, {"MUSIC", "SOUND"},       {"RECORD", "BATTLE VIEW"},
                                   {"OPTION 1", "RESET MACROS"}, {"OPTION 2", "BUBBLES"}, {"OPTION 3", "OPTION 6"},
                                   {"OPTION 4", "DISPLAY 1"},   {"OPTION 5", "DISPLAY 2"}};
  mdaw::Picture back = windowPicture(370, 380, "SETTINGS");
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 2; ++c) {
      const int x = c ? 187 : 17;
      panelOn(back, x, rows[r], kTick, kTick, kBoxFill, kText, "");
      // The macro reset's box (a 32-pixel picture of the menu file) is wider than a tick.
      const int gap = r == 3 && c == 1 ? 36 : kTick + 4;
      label(back, x + gap, rows[r] + 6, words[r][c], kText, 2);
    }
  }
  label(back, 17, 147, "VOLUME", kText, 2);
  panelOn(back, 172, 134, 120, 10, kBoxFill, kBoxFill, "");
  panelOn(back, 142, 141, kTick, kTick, kButtonFill, kText, "-");
  panelOn(back, 288, 141, kTick, kTick, kButtonFill, kText, "+");
  panelOn(back, 333, 35, 28, 27, kButtonFill, kText, "X");
  Media m;
  m.command(0, at(back, kX, kY));
  // Close, lower and raise the volume: drawn where the window puts them, each with its pressed look.
  const char* const small[3] = {"X", "-", "+"};
  for (int i = 0; i < 3; ++i) buttonLooks(m, 2 + 2 * i, 2, 0, 0, kTick, kTick, small[i]);
  const char* const names[4] = {"OK", "HOME", "FORUM", "MENU"};
  for (int i = 0; i < 4; ++i) buttonLooks(m, 8 + 3 * i, 3, 40 + 80 * i, 345, 63, 21, names[i]);
  return {"system/c1meu026.mda", m.file};
}

// The missions window's two tabs and its two buttons, commands of the map buttons drawn at the
// window's places: the second tab 165 to 167 (normal, hovered, current), the first 168 to 170,
// the request button 161 and 162 (hovered, pressed) and the other one 163 and 164.
MediaFile missionButtons() {
  Media m;
  buttonLooks(m, 161, 2, 0, 0, 96, 22, "REQUEST");
  buttonLooks(m, 163, 2, 0, 0, 96, 22, "OK");
  buttonLooks(m, 165, 3, 0, 0, 54, 29, "TWO");
  buttonLooks(m, 168, 3, 0, 0, 54, 29, "ONE");
  return {"system/MapButton.MDA", m.file};
}

}  // namespace

std::vector<MediaFile> gameWindowMedia() { return {systemMenu(), settings(), missionButtons()}; }

std::vector<MediaFrame> gameWindowFrames() {
  // The missions window (175,100), object 8 of the map menu file: its list, texts and buttons.
  mdaw::Picture back = windowPicture(450, 400, "MISSIONS");
  panelOn(back, 407, 10, 28, 28, kButtonFill, kText, "X");
  panelOn(back, 24, 103, 157, 164, kBoxFill, kText, "");
  panelOn(back, 221, 88, 213, 143, kBoxFill, kText, "");
  panelOn(back, 221, 249, 213, 49, kBoxFill, kText, "");
  label(back, 227, 301, "REWARDS", kText, 2);
  panelOn(back, 193, 298, 21, 21, kButtonFill, kText, "-");
  panelOn(back, 193, 320, 21, 21, kButtonFill, kText, "+");
  panelOn(back, 55, 357, 96, 22, kButtonFill, kText, "REQUEST");
  panelOn(back, 278, 357, 96, 22, kButtonFill, kText, "OK");
  mdaw::FrameGeometry g;
  g.box_x = 175;
  g.box_y = 100;
  return {{"system/mapmenu.mda", "f8", mdaw::img256_encode(back, g)}};
}

}  // namespace mkgame
