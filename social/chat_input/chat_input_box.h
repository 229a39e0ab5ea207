// The chat line: the edit box the player types chat into and its Enter action.
#pragma once
#include <cstdint>

#include "engine/edit/edit_box.h"

constexpr int32_t CHAT_LINE_MAX_LENGTH = 160;

class CChatInputBox : public CEditBox {
 public:
  CChatInputBox() : CEditBox(nullptr, 0) { max_length = CHAT_LINE_MAX_LENGTH; }
  int32_t on_enter() override;
  int32_t on_esc() override {
    clear_text();
    return CTL_OK;
  }
};

extern CChatInputBox chat_input_box;

// The chat line's Enter: until the chat is built it only clears the line.
int32_t chat_input_on_line(CChatInputBox* box);

