// The modal dialogs of the server's macro commands: the NPC dialogue box (0x20, 0x27), the option
// box (0x21, 0x28), the text input (0x50) and the command input (0x52). Each runs on the modal
// slot one frame at a time and answers the server when it closes.
#pragma once
#include <cstdint>

struct MACRO_DIALOG_STATE {
  uint32_t talking_object;  // the scene character speaking, 0 none (the NPC record's name then)
  uint8_t code;             // the command that opened the dialog
};
extern MACRO_DIALOG_STATE macro_dialog;

// Prepares and installs the dialog of a dialogue command (the slots hold its arguments).
void macro_dialog_open(uint8_t code);

void macro_dialogue_box();
void macro_option_box();
void macro_text_input();
void macro_command_input();

// The option box's layout: options from (x + 168, top) downwards, each measured_w x measured_h;
// one reaching 20 pixels above frame_bottom starts a second column at x + 361 from top.
struct MacroOptionSize {
  int32_t w, h;
};
void macro_options_layout(int32_t x, int32_t top, int32_t frame_bottom, const MacroOptionSize* sizes, int32_t count);
