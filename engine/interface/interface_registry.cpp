// The client's own interface list and the library loading helpers.
#include "engine/interface/interface_registry.h"

#include <cstring>

#include "core/reset/module_resets.h"
#include "plat/platform.h"
#include "plat/tier0.h"

// A singly linked list walked through next; nothing in this file adds to it, and the reset only
// drops the head without freeing any entry.
INTERFACE_REG* interface_list_head = nullptr;

// Returns the first entry whose name matches exactly by strcmp and calls its create; *rc, when
// given, is 0 on a match and 1 otherwise, and a null name never matches.
void* create_interface(const char* name, int* rc) {
  for (INTERFACE_REG* r = interface_list_head; r; r = r->next) {
    if (name && r->name && std::strcmp(r->name, name) == 0) {
      if (rc) *rc = 0;
      return r->create();
    }
  }
  if (rc) *rc = 1;
  return nullptr;
}

plat::CreateInterfaceFn get_own_factory() { return create_interface; }

plat::ModuleHandle module_load(const char* name) {
  if (!name) return 0;
  plat::IModuleRegistry& modules = plat::get().modules();
  plat::ModuleHandle h = modules.load(name);
  // A failed load is retried once with ".dll" appended, so "filesystem" is tried and then
  // "filesystem.dll".
  if (h == 0) {
    char with_ext[512];
    plat::vstd::Q_snprintf(with_ext, sizeof with_ext, "%s.dll", name);
    h = modules.load(with_ext);
  }
  return h;
}

plat::CreateInterfaceFn module_get_factory(plat::ModuleHandle module) {
  if (module == 0) return nullptr;
  return plat::get().modules().factory(module);
}

void interface_registry_reset() { interface_list_head = nullptr; }

MODULE_RESET("interface registry", interface_registry_reset);
