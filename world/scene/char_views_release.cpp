// The character views' looks go back to the media table, then their frames are freed.
#include "graphics/mda/mda.h"
#include "world/ani/char_view_data.h"
#include "world/scene/scene_helpers.h"
#include "world/scene/view_frames_free.h"

void char_views_release() {
  for (CHAR_VIEW_DATA& v : char_view_data)
    if (v.media >= 0) mda_object_release(&v.media);
  view_frames_free();
}
