/*
 * Keeps the NPC dialogue frame's origin and size, loading the frame file once and taking the size
 * from its first button; the module reset releases the media, forgets the attempt and puts the
 * frame back at its start.
 */
#include "base/windows/npc_dialog_frame.h"

#include "core/reset/module_resets.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/mda/mda.h"

NPC_DIALOG_FRAME npc_dialog_frame{100, 380, 0, 0, -1};

namespace {

constexpr NPC_DIALOG_FRAME kStart{100, 380, 0, 0, -1};

struct FrameMedia {
  int32_t handle = -1;
  bool tried = false;
};
FrameMedia g_media;

void reset() {
  if (g_media.handle >= 0) mda_object_release(&g_media.handle);
  g_media = FrameMedia{};
  npc_dialog_frame = kStart;
}

MODULE_RESET("npc dialog frame", reset);

}  // namespace

int32_t npc_dialog_media() {
  if (g_media.tried) return g_media.handle;
  g_media.tried = true;
  int32_t handle = -1;
  if (mda_load_file(NPC_DIALOG_FILE, &handle) != 0) handle = -1;
  g_media.handle = handle;
  MDA_BUTTON frame{};
  // Button 0's rectangle gives the size, e.g. left 10 and right 410 make width 400; when the load
  // or the button read fails, width and height keep their values.
  if (handle >= 0 && mda_init_button(handle, 0, &frame, "", 0) == 0) {
    npc_dialog_frame.width = frame.right - frame.left;
    npc_dialog_frame.height = frame.bottom - frame.top;
  }
  return g_media.handle;
}

// The NPC table is not kept yet; only the empty record -1 is ever shown.
const char* npc_dialog_npc_name() { return ""; }
