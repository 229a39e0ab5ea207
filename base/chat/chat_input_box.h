// The chat line: the edit box the player types chat into and what Enter does with a line.
#pragma once
#include <cstdint>

#include "engine/edit/edit_box.h"

constexpr int32_t CHAT_LINE_MAX_LENGTH = 160;
// The chat line on the 800 x 600 screen, right of the channel button; a click in it (both ends
// inside) focuses it.
constexpr CTL_RECT CHAT_LINE_RECT{61, 567, 406, 588};
constexpr size_t CHAT_INPUT_BUFFER_SIZE = 2048;

constexpr const char* CHAT_TRADE_LEVEL_TEXT = "You should reach level 30 to use Trade channel.";
constexpr const char* CHAT_WORLD_LEVEL_TEXT = "You should reach level 6 and pay 500 gold to use World channel.";
constexpr const char* CHAT_FLOOD_TEXT = "#R#S Please do not fllod!#N";
constexpr const char* CHAT_EMOTIONS_TEXT = "Messages are allowed to have more than 3 emotions.";
constexpr const char* CHAT_NO_TARGET_TEXT = "#R#S You have no target to whisper. #N";
constexpr int32_t CHAT_TRADE_LEVEL = 30, CHAT_WORLD_LEVEL = 6, CHAT_WORLD_GOLD = 500;
constexpr uint32_t CHAT_INTERVAL_TRADE = 30000, CHAT_INTERVAL_WORLD = 10000, CHAT_INTERVAL_GM = 30000,
                   CHAT_INTERVAL_OTHER = 2000;

class CChatInputBox : public CEditBox {
 public:
  CChatInputBox() : CEditBox(nullptr, 0) {
    max_length = CHAT_LINE_MAX_LENGTH;
    base_rect = CHAT_LINE_RECT;
  }
  int32_t on_enter() override;
  int32_t on_esc() override {
    clear_text();
    return CTL_OK;
  }
};

extern CChatInputBox chat_input_box;

// The one box as at program start (empty, 160 bytes at most, at its place) and emptied at its end.
void chat_input_box_init();
void chat_input_box_destroy();
