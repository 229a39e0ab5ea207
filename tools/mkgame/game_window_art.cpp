// The game screen's windows in the sample, with their words drawn into the pictures: the system
// menu, the settings window, the missions window, the friend list, the emote pictures and the bag.
#include <sstream>
#include <string>
#include <vector>

#include "base/chat/friend_table.h"
#include "base/items/slot_code.h"
#include "items/windows/bag_window.h"
#include "tools/mkgame/media_builder.h"
#include "tools/mkgame/mkgame.h"
#include "tools/mkgame/panels.h"
#include "ui/windows/emote_picker.h"
#include "ui/windows/friend_list_window.h"

namespace mkgame {

namespace {

const mdaw::Rgba kWindowFill = rgb(0x203050), kHoverFill = rgb(0x5060A0), kBoxFill = rgb(0x101828);

// A window's background: the panel, its title at the top.
mdaw::Picture windowPicture(int w, int h, const std::string& title) {
  mdaw::Picture p = panel(w, h, kWindowFill, kText, "");
  label(p, (w - labelWidth(title, 3)) / 2, 12, title, kText, 3);
  return p;
}

// A button's three looks (normal, hovered, pressed) as commands n, n + 1, n + 2 at (x, y), drawn
// left of the point they are run at by left columns.
void buttonLooks(Media& m, int n, int looks, int x, int y, int w, int h, const std::string& text, int scale = 2,
                 int left = 0) {
  const mdaw::Rgba fills[3] = {kButtonFill, kHoverFill, kPressedFill};
  const int first = looks == 3 ? 0 : 1;  // two looks: hovered and pressed
  for (int k = 0; k < looks; ++k)
    m.command(n + k, Frame{panel(w, h, fills[first + k], k ? kBright : kText, text, scale), x, y, left, 0});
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

// The friend list (20,60): its title, the frame of its rows, the close box and four of the five
// small buttons (drawn only while hovered) in the background; the first only sounds, so the
// background shows no button there. The buttons reach a column past their hit areas (21 pixels,
// 5 apart) on each side, which leaves a column between the widest word (DOWN) and its frame. The
// three tabs, always drawn, carry their kinds in each look (normal, hovered, current), at the
// screen places the client reads from them, in the size that fits FRIEND.
MediaFile friendList() {
  constexpr int kX = 20, kY = 60, kW = 180, kH = 420, kButtonY = 383, kButton = 21, kButtonW = kButton + 2;
  const int buttonX[] = {24, 50, 76, 102, 128};
  const char* const buttons[] = {"", "FIND", "ADD", "UP", "DOWN"};  // the first only sounds
  const char* const tabs[FRIEND_KINDS] = {"FRIEND", "GUEST", "BLOCK"};
  mdaw::Picture back = windowPicture(kW, kH, "FRIENDS");
  panelOn(back, 136, 10, 27, 27, kButtonFill, kText, "X");
  panelOn(back, 15, 75, 145, FRIEND_LIST_ROWS * 21 + 4, kBoxFill, kText, "");
  for (int i = 1; i < 5; ++i)
    panelOn(back, buttonX[i] - 1, kButtonY, kButtonW, kButton, kButtonFill, kText, buttons[i], 1);
  Media m;
  m.command(0, at(back, kX, kY));
  for (int k = 0; k < FRIEND_KINDS; ++k) buttonLooks(m, 1 + 3 * k, 3, kX + 17 + 50 * k, kY + 45, 50, 25, tabs[k], 1);
  buttonLooks(m, 10, 2, 0, 0, 27, 27, "X");
  for (int i = 0; i < 5; ++i) buttonLooks(m, 12 + 2 * i, 2, 0, 0, kButtonW, kButton, buttons[i], 1, 1);
  return {"system/c1meu031.mda", m.file};
}

// The bag (420,40), object 60 of the map menu file: its title, the close box, the gear places, the
// gold and bank fields with their names, the lock's name, the stall button (drawn only while
// hovered) and the grid of its 24 cells. The page tabs are drawn over it.
MediaFrame bag() {
  constexpr int kW = 370, kH = 430, kIcon = BAG_ICON;
  // The places of the seven worn items, as the bag's hit table has them.
  const int places[7][2] = {{90, 73}, {90, 117}, {34, 155}, {34, 208}, {150, 92}, {150, 134}, {150, 176}};
  mdaw::Picture back = windowPicture(kW, kH, "BAG");
  panelOn(back, 333, 34, 28, 28, kButtonFill, kText, "X");
  label(back, 34, 58, "GEAR", kText, 2);
  for (const auto& p : places) panelOn(back, p[0], p[1], kIcon, kIcon, kBoxFill, kText, "");
  label(back, 214, 108, "GOLD", kText, 2);
  panelOn(back, 210, 119, 140, 20, kBoxFill, kText, "");
  label(back, 214, 197, "BANK", kText, 2);
  panelOn(back, 210, 208, 140, 20, kBoxFill, kText, "");
  label(back, 305, 279, "LOCK", kText, 2);
  panelOn(back, 292, 370, 63, 21, kButtonFill, kText, "STALL");
  for (int slot = 0; slot < ITEM_BAG_SLOTS; ++slot)
    panelOn(back, BAG_SLOT_X + BAG_CELL * (slot % 6), BAG_SLOT_Y + BAG_CELL * (slot / 6), kIcon, kIcon, kBoxFill, kText,
            "");
  mdaw::FrameGeometry g;
  g.box_x = 420;
  g.box_y = 40;
  return {"system/mapmenu.mda", "f60", mdaw::img256_encode(back, g)};
}

// The message entry (190,240), object 11 of the map menu file: its buttons, drawn only while
// hovered, named in the background (send, close, and the group message window's opener).
MediaFrame messageEntry() {
  mdaw::Picture back = panel(420, 115, rgb(0x28303C), kText, "");
  panelOn(back, 251, 83, 64, 22, kButtonFill, kText, "SEND");
  panelOn(back, 337, 83, 64, 22, kButtonFill, kText, "CLOSE");
  label(back, 374 - labelWidth("GROUP", 1), 34, "GROUP", kText, 1);
  panelOn(back, 380, 26, 22, 22, kButtonFill, kText, "+", 2);
  mdaw::FrameGeometry g;
  g.box_x = 190;
  g.box_y = 240;
  return {"system/mapmenu.mda", "f11", mdaw::img256_encode(back, g)};
}

// The message reader (230,150), object 10 of the map menu file: its title, the names of the
// sender's fields, the text's box and its buttons, drawn only while hovered, named in the
// background (close, next, reply and the two adds).
MediaFrame messageReader() {
  mdaw::Picture back = windowPicture(335, 305, "MESSAGE");
  label(back, 14, 58, "FROM", kText, 2);
  label(back, 239 - 6 - labelWidth("ID", 2), 58, "ID", kText, 2);
  label(back, 14, 91, "TIME", kText, 2);
  panelOn(back, 30, 122, 272, 136, kBoxFill, kText, "");
  panelOn(back, 295, 11, 28, 28, kButtonFill, kText, "X");
  panelOn(back, 223, 85, 96, 22, kButtonFill, kText, "NEXT");
  panelOn(back, 254, 274, 63, 21, kButtonFill, kText, "REPLY");
  panelOn(back, 132, 273, 96, 22, kButtonFill, kText, "ADD FRIEND", 1);
  panelOn(back, 13, 273, 96, 21, kButtonFill, kText, "ADD GUEST", 1);
  mdaw::FrameGeometry g;
  g.box_x = 230;
  g.box_y = 150;
  return {"system/mapmenu.mda", "f10", mdaw::img256_encode(back, g)};
}

}  // namespace

std::vector<MediaFile> gameWindowMedia() { return {systemMenu(), settings(), missionButtons(), friendList()}; }

// The emote pictures (command n is the code #n): each picker cell's emote with its name in up to
// three lines, the codes without a cell with their number; two steps, the second darker. One size
// for all: the client takes every picture's size from the file's first frame.
MediaFile emoteMedia() {
  constexpr int kW = 44, kH = 24, kCodes = 100, kLine = kW - 1;
  std::vector<std::string> words(kCodes);
  for (int n = 0; n < kCodes; ++n) words[n] = std::to_string(n);
  for (int i = 0; i < EMOTE_CELL_COUNT; ++i) words[std::stoi(EMOTE_CELLS[i].code + 1)] = EMOTE_NAMES[i];
  const auto fits = [](const std::string& line) { return labelWidth(line, 1) <= kLine; };
  Media m;
  for (int n = 0; n < kCodes; ++n) {
    // Word by word into lines that fit the picture; a wider word is broken with a hyphen.
    std::vector<std::string> pieces;
    std::istringstream in(words[n]);
    for (std::string word; in >> word;) {
      while (!fits(word)) {
        size_t cut = word.size() - 1;
        while (cut > 1 && !fits(word.substr(0, cut) + "-")) --cut;
        pieces.push_back(word.substr(0, cut) + "-");
        word = word.substr(cut);
      }
      pieces.push_back(word);
    }
    std::vector<std::string> lines;
    for (const std::string& word : pieces) {
      if (!lines.empty() && fits(lines.back() + " " + word)) lines.back() += " " + word;
      else if (lines.size() < 3) lines.push_back(word);
      else break;
    }
    const int top = (kH - (static_cast<int>(lines.size()) * 7 - 2)) / 2;
    std::vector<Frame> steps;
    for (uint32_t fillColour : {0xE0C040u, 0xC0A020u}) {
      mdaw::Picture p = mdaw::picture_fill(kW, kH, rgb(fillColour));
      for (size_t l = 0; l < lines.size(); ++l)
        label(p, (kW - labelWidth(lines[l], 1)) / 2, top + 7 * static_cast<int>(l), lines[l], rgb(0x302010), 1);
      steps.push_back(at(p, 0, 0));
    }
    m.command(n, steps);
  }
  return {"system/phiz.mda", m.file};
}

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
  return {{"system/mapmenu.mda", "f8", mdaw::img256_encode(back, g)}, bag(), messageEntry(), messageReader()};
}

}  // namespace mkgame
