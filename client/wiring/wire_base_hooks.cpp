// The base layer's hooks, filled with the operations of the layers above it.
#include "client/wiring/game_wiring.h"

#include "base/base_hooks.h"
#include "client/game/session_state.h"
#include "client/game/task_table.h"
#include "client/startup/client_hooks.h"
#include "items/drag/drag_icon.h"
#include "items/mail/mail_requests.h"
#include "social/chat_input/chat_input_line.h"
#include "social/chat_msg/chat_msg_dispatch.h"
#include "social/macro/confirm_box_handler.h"
#include "social/macro/macro_system.h"
#include "world/battle/battle_words.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_services.h"

// Only assigns function pointers and captureless lambdas, so calling it again leaves the same
// table.
void wire_base_hooks() {
  base_hooks.scene_char_index = scene_find_char;
  base_hooks.scene_chars_clear = scene_clear_chars;
  // Both words are cleared together, so the scene's entry state and the battle leave word are
  // reset at once.
  base_hooks.scene_entry_words_clear = [] {
    scene_in_scene = 0;
    battle_leave_word = 0;
  };
  base_hooks.media_release_unless_shown = scene_release_object_unless_shown;
  base_hooks.session_reset = session_state_reset;
  base_hooks.chat_dispatch = chat_msg_dispatch;
  // The base layer supplies only the tail, which is appended to the full title of name and version
  // text; an empty tail shows the plain title.
  base_hooks.window_title_show = [](const char* tail) { client_show_window_title(client_window_title() + tail); };
  base_hooks.dragged_item_draw = item_draw_drag_icon;
  base_hooks.confirm_box_modal = confirm_box_handler;
  base_hooks.chat_line_entered = chat_input_on_line;
  base_hooks.macro_event_raise = macro_raise_event;
  base_hooks.mail_addressee_check = [] { mail_check_addressee(); };
}
