// Until the notices step sends it, the request is only stored.
#include "core/reset/module_resets.h"
#include "ui/windows/link_request.h"

LINK_REQUEST_STATE link_request_state = {};

static const ModuleReset k_reset("link request", [] { link_request_state = {}; });
