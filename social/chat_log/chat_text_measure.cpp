/*
 * Lays the text out in the given width, in a box 600 tall, and returns the height the emote
 * renderer's layout leaves in it.
 */
#include "social/chat_log/chat_text_measure.h"

#include "engine/emote/emote_text.h"
#include "plat/types.h"

namespace {
constexpr int32_t kMeasureHeight = 600;
}  // namespace

int32_t chat_text_height(const char* text, int32_t x, int32_t y, int32_t width) {
  plat::Rect r{x, y, x + width, y + kMeasureHeight};
  emote_text->emote_text_layout(text, &r, 0, nullptr, 0);
  return r.height();
}
