#include <string>

#include "client/common/seam_calls.h"
#include "social/macro/macro_state.h"

// Until the server's macro commands are built, each is only recorded.
void macro_run_server_command(int32_t result, const uint8_t* payload, uint32_t length) {
  seam_call("macro_run_server_command", result, length, 0,
            payload ? std::string(reinterpret_cast<const char*>(payload), length) : std::string());
}
