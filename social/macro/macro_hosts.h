// The host functions the macro scripts call, in table order (macro_host_table.cpp). Each returns 1
// and reports through the bound interface's pushNumber.
#pragma once
#include <cstdint>

#include "plat/macrosystem.h"

int32_t marco_get_button_item_result(plat::MacroCallContext* ctx);
int32_t marco_get_state_var(plat::MacroCallContext* ctx);
int32_t marco_set_state_var(plat::MacroCallContext* ctx);
int32_t marco_get_int_var(plat::MacroCallContext* ctx);
int32_t marco_set_int_var(plat::MacroCallContext* ctx);
int32_t marco_show_message_text(plat::MacroCallContext* ctx);
int32_t marco_show_message_text_ext(plat::MacroCallContext* ctx);
int32_t marco_get_key(plat::MacroCallContext* ctx);
int32_t marco_get_fast_key(plat::MacroCallContext* ctx);
int32_t marco_set_fight_command(plat::MacroCallContext* ctx);
int32_t marco_get_button_result(plat::MacroCallContext* ctx);
int32_t marco_exec_file(plat::MacroCallContext* ctx);
int32_t marco_set_exec_result(plat::MacroCallContext* ctx);
int32_t marco_get_exec_result(plat::MacroCallContext* ctx);
int32_t marco_draw_box(plat::MacroCallContext* ctx);
int32_t marco_draw_text(plat::MacroCallContext* ctx);
int32_t marco_draw_icon(plat::MacroCallContext* ctx);
int32_t marco_draw_hint_message(plat::MacroCallContext* ctx);
int32_t marco_get_window_x(plat::MacroCallContext* ctx);
int32_t marco_get_window_y(plat::MacroCallContext* ctx);
int32_t marco_get_window_x_len(plat::MacroCallContext* ctx);
int32_t marco_get_window_y_len(plat::MacroCallContext* ctx);

// Mouse events of the frame the host functions test.
constexpr uint8_t MACRO_EVENT_PRESS = 244;
// On a left click, the hovered buttons push 1 and the help box closes.
constexpr uint8_t MACRO_EVENT_CLICK = 245;
// marco_draw_hint_message tests this for its mode 2, and tests 244 for mode 1.
constexpr uint8_t MACRO_EVENT_247 = 247;
// A right release inside the help panel closes it with -1.
constexpr uint8_t MACRO_EVENT_RIGHT = 248;
