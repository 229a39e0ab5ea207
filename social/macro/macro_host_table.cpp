/*
 * This pairs the script-visible names with their host functions. macro_bind_system registers the
 * first MACRO_HOST_COUNT pairs of macro_host_funcs with the script system, and macro_host_get
 * gives access to them by index.
 */
#include "social/macro/macro_hosts.h"
#include "social/macro/macro_state.h"
#include "social/macro/macro_system.h"

// Scripts call these exact strings as spelled here. The closing null pair lies outside the
// MACRO_HOST_COUNT entries that are registered.
const MACRO_HOST_FUNC macro_host_funcs[MACRO_HOST_COUNT + 1] = {
    {"marco_get_button_item_result", marco_get_button_item_result},
    {"marco_get_state_var", marco_get_state_var},
    {"marco_set_state_var", marco_set_state_var},
    {"macro_get_last_taskid", macro_get_last_taskid},
    {"marco_get_int_var", marco_get_int_var},
    {"marco_set_int_var", marco_set_int_var},
    {"marco_show_message_text", marco_show_message_text},
    {"marco_show_message_text_ext", marco_show_message_text_ext},
    {"marco_get_key", marco_get_key},
    {"marco_get_fast_key", marco_get_fast_key},
    {"marco_set_fight_command", marco_set_fight_command},
    {"marco_get_button_result", marco_get_button_result},
    {"marco_exec_file", marco_exec_file},
    {"marco_set_exec_result", marco_set_exec_result},
    {"marco_get_exec_result", marco_get_exec_result},
    {"marco_draw_box", marco_draw_box},
    {"marco_draw_text", marco_draw_text},
    {"marco_draw_icon", marco_draw_icon},
    {"marco_draw_hint_message", marco_draw_hint_message},
    {"marco_get_window_x", marco_get_window_x},
    {"marco_get_window_y", marco_get_window_y},
    {"marco_get_window_x_len", marco_get_window_x_len},
    {"marco_get_window_y_len", marco_get_window_y_len},
    {nullptr, nullptr},
};

int32_t macro_host_count() { return MACRO_HOST_COUNT; }

const MACRO_HOST_FUNC* macro_host_get(int32_t i) {
  // Any index outside 0..MACRO_HOST_COUNT - 1, including the terminator's, gives null.
  if (i < 0 || i >= MACRO_HOST_COUNT) return nullptr;
  return &macro_host_funcs[i];
}
