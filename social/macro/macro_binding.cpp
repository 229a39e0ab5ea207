// Loading the macro library and binding its interface.
#include <cstdio>
#include <optional>
#include <string>

#include "core/log/log.h"
#include "core/pak/pak.h"
#include "core/reset/module_resets.h"
#include "engine/engine_main/engine_main.h"
#include "engine/interface/filesystem_binding.h"
#include "engine/interface/interface_registry.h"
#include "plat/cp936.h"
#include "plat/platform.h"
#include "social/macro/macro_system.h"

namespace {

// macro_exec_file cuts names to 127 bytes plus the NUL.
constexpr size_t kNameBuffer = 128;
constexpr long kMacroFileMax = 1 << 24;  // larger files are not scripts

// This holds process-wide state: the library handle, its factory and the bound interface. The
// reset below returns all of it to empty.
struct MacroBinding {
  plat::ModuleHandle module = 0;
  plat::CreateInterfaceFn factory = nullptr;
  plat::IMacroSystem* system = nullptr;
  // The file system did not start when the library should have loaded: the first bind says so
  // in error.txt (the log is not open yet at load time).
  bool load_failed = false;
};
MacroBinding g_binding;

MODULE_RESET("macro binding", [] { g_binding = MacroBinding{}; });

// Macro files come from the disk first, then the current archive.
std::optional<std::string> read_macro_file(const char* name) {
  // The result is nullopt when the file does not open or its size is negative or above 16 MiB. A
  // short read keeps only the bytes actually read, and the file is closed on every path after it
  // opens.
  PAK_FILE* f = pak_fopen(name, "rb");
  if (!f) return std::nullopt;
  const long size = pak_fsize(f);
  std::optional<std::string> text;
  if (size >= 0 && size <= kMacroFileMax) {
    text.emplace(static_cast<size_t>(size), '\0');
    const size_t got = size > 0 ? pak_fread(text->data(), 1, static_cast<size_t>(size), f) : 0;
    text->resize(got);
  }
  pak_fclose(f);
  return text;
}

}  // namespace

// The steps run in order: file system, library, factory, interface. A missing library or factory
// is fatal, but a file system that does not start only sets load_failed and returns 0. Hooks are
// set only when the factory yields the interface.
int macro_system_load() {
  filesystem_load();
  if (!filesystem_start()) {
    plat::get().debugOut("macro system: the file system did not start; macros are off");
    g_binding.load_failed = true;
    return 0;
  }
  g_binding.module = filesystem_load_module(plat::kMacroSystemModule);
  if (g_binding.module == 0) sys_fatal_error("Unable to load macrosystem.dll");
  g_binding.factory = module_get_factory(g_binding.module);
  if (!g_binding.factory) sys_fatal_error("Unable to get macrosystem factory");
  auto* system = static_cast<plat::IMacroSystem*>(g_binding.factory(plat::kMacroSystemInterface, nullptr));
  if (system) {
    plat::MacroHooks hooks;
    hooks.reader = read_macro_file;
    hooks.log = [](const char* line) { sys_log(1, line); };
    system->setHooks(std::move(hooks));
  }
  return 1;
}

// Factories are tried in this order: the executable's own, then the file system module's, then the
// macro library's. Null factories are skipped (g_binding.factory stays null until the load), and
// the first non-null result wins.
void* macro_create_interface(const char* name, int* rc) {
  const plat::CreateInterfaceFn factories[] = {get_own_factory(), module_get_factory(filesystem_get_module()),
                                               g_binding.factory};
  for (plat::CreateInterfaceFn factory : factories) {
    if (!factory) continue;
    if (void* found = factory(name, rc)) return found;
  }
  return nullptr;
}

// The library factory is found only after macro_system_load, and the result is -1 when no factory
// knows the interface. After init and start, the first MACRO_HOST_COUNT entries of
// macro_host_funcs are registered, which leaves out the null terminator.
int32_t macro_bind_system() {
  if (g_binding.load_failed) {
    // The flag is cleared so the note is logged once.
    g_binding.load_failed = false;
    sys_log(1, "macro system: the file system did not start; macros are off");
  }
  g_binding.system = static_cast<plat::IMacroSystem*>(macro_create_interface(plat::kMacroSystemInterface, nullptr));
  if (!g_binding.system) return -1;
  g_binding.system->init(macro_create_interface);
  g_binding.system->start();
  for (int32_t i = 0; i < MACRO_HOST_COUNT; ++i) {
    g_binding.system->registerHost(macro_host_funcs[i].name, macro_host_funcs[i].fn);
  }
  return 0;
}

uint8_t macro_exec_file(const char* name, int32_t arg) {
  // The result is 0 when no system is bound.
  if (!g_binding.system) return 0;
  char buffer[kNameBuffer];
  std::snprintf(buffer, sizeof buffer, "%s", name ? name : "");
  // The length is cut back to the last whole double-byte character within 127 bytes, so a lead
  // byte in the 127th place is dropped.
  buffer[plat::cp936::wholeLength(name ? name : "", kNameBuffer - 1)] = '\0';  // no half character
  return g_binding.system->runFile(buffer, arg);
}

plat::IMacroSystem* macro_bound_system() { return g_binding.system; }
