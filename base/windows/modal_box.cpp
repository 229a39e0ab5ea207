/*
 * Holds the single modal handler pointer; the module reset clears it.
 */
#include "base/windows/modal_box.h"

#include "core/reset/module_resets.h"

ModalBoxHandler MODAL_BOX_HANDLER = nullptr;

MODULE_RESET("modal box", [] { MODAL_BOX_HANDLER = nullptr; });
