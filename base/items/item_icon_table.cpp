/*
 * Maps an icon number to a frame of the small or large item media file, giving null for a number
 * out of range, a file not found or a frame that is not valid.
 */
#include "base/items/item_icon_table.h"

#include "base/game/system_media.h"
#include "graphics/img256/img256.h"
#include "graphics/mda/mda.h"

namespace {

const Img256Frame* frame_of(const char* file, int32_t index) {
  if (index < 0 || index >= ITEM_ICON_COUNT) return nullptr;
  // The file is looked up on each call; a negative entry means no icon.
  const int32_t entry = mda_find_by_id(system_media_handle(file));
  if (entry < 0) return nullptr;
  const Img256Frame* f = mda_frame_image(entry, index);
  return f && f->valid() ? f : nullptr;
}

}  // namespace

const Img256Frame* item_icon_frame(int32_t index) { return frame_of("system\\item.mda", index); }
const Img256Frame* item_big_icon_frame(int32_t index) { return frame_of("system\\bigitem.mda", index); }
