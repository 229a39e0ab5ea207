// The host functions over the macro state, the keys, the battle command and the windows.
#include <cstring>
#include <string_view>

#include "base/game/frame_input.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "social/macro/macro_host_args.h"
#include "social/macro/macro_hosts.h"
#include "social/macro/macro_state.h"
#include "social/macro/macro_system.h"
#include "world/battle/battle_command_state.h"
#include "world/battle/fight_units.h"

namespace {

// Inclusive on both ends; with lo 0 and hi count - 1 it rejects negatives and indexes past the
// table, so in(5, 0, 4) is false.
bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The setters of the script's integer tables: (index, value), stored when the index is in the
// table; nothing pushed.
int32_t set_indexed(plat::MacroCallContext* ctx, int32_t* table, int32_t count) {
  const MacroArgs a = macro_args_of(ctx);
  int32_t iv[2] = {};
  // Both arguments must read as numbers from argument 1 on. A call with one or three arguments, or
  // an index of count or more, changes nothing, and in every case the script gets no value back.
  if (a.count() == 2 && a.numbers(1, iv) && in(iv[0], 0, count - 1)) table[iv[0]] = iv[1];
  return 1;
}

// Rows 19 to 22: a value of the running window's rectangle while the asked window is open.
int32_t window_value(plat::MacroCallContext* ctx, int which_value) {
  // Pushed whenever any check below fails, so each call of these getters returns exactly one
  // number to the script.
  constexpr int32_t kNone = 9999;
  const MacroArgs a = macro_args_of(ctx);
  int32_t which = -1;
  int32_t value = kNone;
  // Argument 0 asks about the attributes window and 1 about the pet window. With no running window
  // (window_current_id -1) the answer stays kNone.
  if (a.count() == 1 && a.number(1, which) && (which == 0 || which == 1) && window_current_id != -1) {
    // The asked window's slot only gates the answer: the rectangle read below belongs to the
    // running window, not to the slot's window.
    const int32_t id = window_slots[which == 0 ? WindowKind::Attributes : WindowKind::Pet];
    int32_t rect[4];
    // Mode 0 is tried first and mode 1 only when it fails. The four callers at the end pass
    // which_value 0 to 3 to pick one of the four rect values.
    if (id >= 0 && (window_get_rect(window_current_id, rect, nullptr, 0) == 0 ||
                    window_get_rect(window_current_id, rect, nullptr, 1) == 0)) {
      value = rect[which_value];
    }
  }
  a.push(value);
  return 1;
}

}  // namespace

// A malformed call pushes -1 and an index 0 to 62 pushes its flag as 0 or 1. A well-formed index
// outside that range pushes nothing at all.
int32_t marco_get_state_var(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  int32_t n = 0;
  if (a.count() != 1 || !a.number(1, n)) {
    a.push(-1);
  } else if (in(n, 0, MACRO_FLAG_COUNT - 1)) {
    a.push(macro_state.flags[n] ? 1 : 0);
  }
  return 1;
}

int32_t marco_set_state_var(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  int32_t nv[2] = {};
  if (a.count() == 2 && a.numbers(1, nv) && in(nv[0], 0, MACRO_FLAG_COUNT - 1)) {
    // Any value other than exactly 1 clears the flag, so 2 stores 0. The script gets 0 on success
    // and -1 for a bad call or index.
    macro_state.flags[nv[0]] = nv[1] == 1 ? 1 : 0;
    a.push(0);
  } else {
    a.push(-1);
  }
  return 1;
}

int32_t marco_get_int_var(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  int32_t i = -1;
  // Unlike the flag getter, every call pushes a number, so a -1 here may be a bad call or a
  // variable still at the -1 that macro_state_init gives it.
  const bool ok = a.count() == 1 && a.number(1, i) && in(i, 0, MACRO_INT_COUNT - 1);
  a.push(ok ? macro_state.ints[i] : -1);
  return 1;
}

// Integer variables 0 to 99 go through the shared setter, which pushes nothing.
int32_t marco_set_int_var(plat::MacroCallContext* ctx) { return set_indexed(ctx, macro_state.ints, MACRO_INT_COUNT); }

int32_t marco_get_key(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  // The key is reported only while the spell list window is closed. With no key (code 0) or with
  // the spell list open, the call pushes nothing.
  if (frame_input.key_code != 0 && window_slots[WindowKind::SpellList] < 0) a.push(frame_input.key_code);
  return 1;
}

int32_t marco_get_fast_key(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  const uint8_t key = frame_input.scan_code;
  // Only codes 0x30 to 0x39 map to digits, so 0x35 pushes 5; any other code pushes -1.
  a.push(key >= 0x30 && key <= 0x39 ? key - 0x30 : -1);
  return 1;
}

int32_t marco_set_fight_command(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  const char* word = a.count() == 3 ? a.string(1) : nullptr;
  int32_t id_side[2] = {};
  // Needs exactly a word, an id and a side. Outside battle, with a wrong argument count or with a
  // non-number, nothing happens, and this function never pushes a value.
  if (!word || !a.numbers(2, id_side) || !in_battle_flag) return 1;
  const int32_t id = id_side[0], side = id_side[1];
  struct Word {
    const char* text;
    BattleCommandKind kind;
    bool takes_id;
  };
  static constexpr Word kWords[] = {
      {"attack", BATTLE_KIND_ATTACK, false},  {"skill", BATTLE_KIND_SKILL, true},      {"item", BATTLE_KIND_ITEM, true},
      {"protect", BATTLE_KIND_PROTECT, true}, {"defence", BATTLE_KIND_DEFENCE, false}, {"run", BATTLE_KIND_RUN, false},
  };
  // Any non-zero side means the pet.
  const bool pet = side != 0;
  for (const Word& w : kWords) {
    if (std::strcmp(word, w.text) != 0) continue;
    // The pet has no run command: a pet "run" returns without touching the state.
    if (pet && w.kind == BATTLE_KIND_RUN) return 1;
    // Only skill, item and protect keep the id, cut to 16 bits, so 70000 stores 4464. The other
    // words store 0.
    const uint16_t value = w.takes_id ? static_cast<uint16_t>(id) : 0;
    if (pet) {
      battle_command_state.pet_kind = w.kind;
      battle_command_state.pet_id = value;
    } else {
      battle_command_state.player_kind = w.kind;
      battle_command_state.player_id = value;
    }
    // Records which of the two commands was set most recently. An unknown word falls out of the
    // loop and changes nothing.
    battle_command_state.last_side = pet ? 1 : 0;
    return 1;
  }
  return 1;
}

int32_t marco_exec_file(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  const char* file = a.count() == 1 ? a.string(1) : nullptr;
  // The file runs at once with argument 0, and the byte it returns is discarded.
  if (file) macro_exec_file(file, 0);
  return 1;
}

int32_t marco_set_exec_result(plat::MacroCallContext* ctx) {
  // Result slots 0 to 31 go through the same setter as the integer variables.
  return set_indexed(ctx, macro_state.results, MACRO_RESULT_COUNT);
}

int32_t marco_get_exec_result(plat::MacroCallContext* ctx) {
  const MacroArgs a = macro_args_of(ctx);
  int32_t i = -1;
  // Unlike the integer getter, an invalid call here pushes nothing.
  if (a.count() == 1 && a.number(1, i) && in(i, 0, MACRO_RESULT_COUNT - 1)) a.push(macro_state.results[i]);
  return 1;
}

// The four rectangle getters differ only in which of the four rect values they read.
int32_t marco_get_window_x(plat::MacroCallContext* ctx) { return window_value(ctx, 0); }
int32_t marco_get_window_y(plat::MacroCallContext* ctx) { return window_value(ctx, 1); }
int32_t marco_get_window_x_len(plat::MacroCallContext* ctx) { return window_value(ctx, 2); }
int32_t marco_get_window_y_len(plat::MacroCallContext* ctx) { return window_value(ctx, 3); }
