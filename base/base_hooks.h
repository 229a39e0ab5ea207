// What the game base needs of the features above it. The app fills the table once at start
// (client/wiring/wire_base_hooks.cpp); a member left unset does nothing or answers neutrally, so a
// program that links only the base still runs.
#pragma once
#include <cstdint>

#include "base/hook_fields.h"

class CChatInputBox;

struct BASE_HOOKS {
  // The map scene. The index of the scene character with that id (-2 when absent or unset).
  int32_t (*scene_char_index)(uint32_t id);
  // Releases every character look and empties the scene's character table.
  void (*scene_chars_clear)();
  // Clears the scene entry's in-scene and battle-leave words, so a later entry starts clean.
  void (*scene_entry_words_clear)();
  // Releases a media object unless a scene character still shows it.
  void (*media_release_unless_shown)(int32_t media);

  // Every session table back to empty (the record reader starts a replay with it).
  void (*session_reset)();
  // The chat link's receive dispatcher, which the replay feeds (0 when unset).
  int (*chat_dispatch)(uint32_t id, int32_t arg, const uint8_t* payload, uint32_t len, bool do_not_record);

  // The main window's title: shows the game's name and version with the text after it.
  void (*window_title_show)(const char* tail);

  // Windows: the dragged item's icon is drawn above every window.
  void (*dragged_item_draw)();
  // The confirm box's modal handler: draws the box and takes its answer.
  void (*confirm_box_modal)();
  // Edit boxes: Enter in the chat line (CTL_OK when unset), a macro event with its value (typing
  // into the chat box raises one), and the mail compose's addressee check when Enter ends an
  // amount.
  int32_t (*chat_line_entered)(CChatInputBox* box);
  void (*macro_event_raise)(int32_t event, int32_t value);
  void (*mail_addressee_check)();
};

extern BASE_HOOKS base_hooks;

// Every member, for the wiring check.
inline constexpr auto base_hooks_fields = hook_fields<BASE_HOOKS>(
    HookField{"scene_char_index", &BASE_HOOKS::scene_char_index},
    HookField{"scene_chars_clear", &BASE_HOOKS::scene_chars_clear},
    HookField{"scene_entry_words_clear", &BASE_HOOKS::scene_entry_words_clear},
    HookField{"media_release_unless_shown", &BASE_HOOKS::media_release_unless_shown},
    HookField{"session_reset", &BASE_HOOKS::session_reset}, HookField{"chat_dispatch", &BASE_HOOKS::chat_dispatch},
    HookField{"window_title_show", &BASE_HOOKS::window_title_show},
    HookField{"dragged_item_draw", &BASE_HOOKS::dragged_item_draw},
    HookField{"confirm_box_modal", &BASE_HOOKS::confirm_box_modal},
    HookField{"chat_line_entered", &BASE_HOOKS::chat_line_entered},
    HookField{"macro_event_raise", &BASE_HOOKS::macro_event_raise},
    HookField{"mail_addressee_check", &BASE_HOOKS::mail_addressee_check});
