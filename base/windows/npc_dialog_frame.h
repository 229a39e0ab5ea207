// The frame the NPC dialogues are drawn in: its origin on the screen, its two frame images of
// "system\npctalk.mda" and the NPC record whose name is shown when no character talks.
#pragma once
#include <cstdint>

constexpr const char* NPC_DIALOG_FILE = "system\\npctalk.mda";
constexpr const char* NPC_DIALOG_FRAME_COMMAND = "MainCommand0";  // dialogue and question boxes
constexpr const char* NPC_DIALOG_COMMAND_FRAME = "MainCommand1";  // the command input's frame

struct NPC_DIALOG_FRAME {
  int32_t x, y;           // origin
  int32_t width, height;  // of the dialogue frame image, 0 until loaded
  int32_t npc_index;      // the NPC record shown without a talking character, -1 none
};
extern NPC_DIALOG_FRAME npc_dialog_frame;

// The media handle of the frame file, loaded at first use; -1 when it cannot be loaded (not tried
// again until the reset, so a missing file shows its box once).
int32_t npc_dialog_media();
// The name of the NPC record shown without a talking character: empty for -1.
const char* npc_dialog_npc_name();
