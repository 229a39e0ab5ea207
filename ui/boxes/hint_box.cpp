#include "ui/boxes/hint_box.h"

void hint_box_draw(const char* /*text*/, HINT_RECT* /*rect*/, uint8_t /*follow_mouse*/, int32_t /*icon_object*/,
                   int32_t /*icon_frame*/) {}
