// The login reply, the login queue and the account's end messages.
#include <cstdio>

#include "base/game/frame_input.h"
#include "base/handlers/client_handlers.h"
#include "base/net/net_link.h"
#include "base/state/core_state.h"
#include "base/state/login_state.h"
#include "base/windows/message_box.h"
#include "plat/platform.h"

namespace {

// Refusal texts, chosen by login_on_result from the status.
constexpr const char* kInvalid = "Invalid account name or password, please enter again";
// The curly quotes are double-byte characters of the game's code page.
constexpr const char* kNotActivated =
    "The account has not yet been activated. Click \xA1\xB0"
    "Confirm\xA1\xB1 to close the game client and open the "
    "website to activate it. Click \xA1\xB0"
    "Cancel\xA1\xB1 to enter other account.";
constexpr const char* kClosed = "The account has been closed, please contact GM";
constexpr const char* kIpBlocked = "The IP has been blocked, unable to log in";
constexpr const char* kCapitals = "Invalid account name, please note capitallization";
constexpr const char* kLocked = "The account ID has been locked.";

}  // namespace

// Status 0 accepts the login unless a queue wait is pending. Statuses 1 to 3 share the
// invalid-credentials text, 5 and 7 exit the process after their box, 8 uses a system message, and
// any other status is ignored.
void login_on_result(uint32_t, int32_t status, net_msg::Payload payload) {
  switch (status) {
    case 0: {
      const uint32_t value = payload.u32(0);
      const uint32_t server_seconds = payload.u32(4);
      plat::get().debugOut("CHECK OK");
      // While a wait is recorded, the accept is dropped; a later wait message of 0 is needed
      // before one can count.
      if (login_state.wait_seconds != 0) return;
      login_state.done = 1;
      server_clock.valid = 1;
      server_clock.login_value = value;
      // The offset is the server's seconds minus the local seconds; e.g. server 5000 at frame time
      // 12000 ms gives 4988.
      server_clock.offset = static_cast<int32_t>(server_seconds - frame_input.frame_time / 1000);
      // After accepting, sends 0x30007 with no payload on the world link.
      net_send_world(0x30007, 0, nullptr, 0);
      return;
    }
    case 1:
    case 2:
    case 3: show_message_box(kInvalid, 1); return;
    case 4: show_message_box(kNotActivated, 1); return;
    case 5:
      show_message_box(kClosed, 1);
      plat::get().process().exit(0);
      return;
    case 6: show_message_box(kIpBlocked, 1); return;
    case 7:
      show_message_box(kCapitals, 1);
      plat::get().process().exit(0);
      return;
    case 8: show_system_message(kLocked, 1); return;
    default: return;
  }
}

// Stores the queue wait and the position from the payload's first word, and clears done so that
// the login counts as unfinished again.
void login_on_wait(uint32_t, int32_t wait_seconds, net_msg::Payload payload) {
  const int32_t position = payload.i32(0);
  char line[64];
  std::snprintf(line, sizeof line, "wait login,%d-%d", wait_seconds, position);
  plat::get().debugOut(line);
  login_state.wait_seconds = wait_seconds;
  login_state.queue_position = position;
  login_state.done = 0;
}

void login_on_other_char_in_game(uint32_t, int32_t, net_msg::Payload) {
  // own_disconnect is set before the box is shown.
  net_link.own_disconnect = 1;
  show_message_box("Other character of the same account is still in game, the program will be closed", 1);
}

void login_on_account_in_use(uint32_t, int32_t, net_msg::Payload) {
  // own_disconnect is set before the box is shown, as for the other character in game.
  net_link.own_disconnect = 1;
  show_message_box("The account is being used by other player", 1);
}
