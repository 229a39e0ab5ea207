// The macro library binding: loading "macrosystem.dll", binding its "macrosystem_001" interface
// and the host functions the scripts call.
#pragma once
#include <cstdint>

#include "plat/macrosystem.h"

// The last step of the client's start-up: the file system started, the library loaded and its
// hooks installed. 1 when loaded; 0 when the file system does not start (the first bind then
// writes one error.txt line). A missing library or factory is a fatal error.
int macro_system_load();
// The client's interface factory: its own, then the file system's, then the macro library's;
// the first non-null interface.
void* macro_create_interface(const char* name, int* rc);
// Fresh script state and the 23 host functions: 0, or -1 without an interface.
int32_t macro_bind_system();
// Runs a macro file (the name cut to 127 bytes on a character boundary): the library's byte, 0
// when unbound.
uint8_t macro_exec_file(const char* name, int32_t arg);
// The bound interface, null until macro_bind_system succeeds.
plat::IMacroSystem* macro_bound_system();

struct MACRO_HOST_FUNC {
  const char* name;
  plat::MacroHostFn fn;
};
constexpr int32_t MACRO_HOST_COUNT = 23;
// The 23 rows in registration order, then the end row {null, null}.
extern const MACRO_HOST_FUNC macro_host_funcs[MACRO_HOST_COUNT + 1];
int32_t macro_host_count();
// Row i for 0 <= i < 23, else null.
const MACRO_HOST_FUNC* macro_host_get(int32_t i);

// Raises macro event n (0..63) with a value: see macro_state.h.
void macro_raise_event(int32_t event, int32_t value);
