// Message sequences over the mail replies (group 0x17 and the addressee check's 0xf000b) through
// the real dispatcher, with the compose, mailbox and mail windows open as the switch byte says,
// the send's bounded wait for the addressee, and one frame of the window lists after the
// messages: any payload and any count leave the mail list and the windows consistent.
//
// Input: as fuzz/fuzz_dispatch.h gives it; switch bit 2 opens the compose window (its boxes
// filled), bit 3 the mailbox, bit 4 presses Send before the messages, bit 5 runs a frame of the
// window lists after them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "base/net/net_msg_table.h"
#include "base/windows/window_manager.h"
#include "fuzz/fuzz_dispatch.h"
#include "items/handlers/items_handlers.h"
#include "items/mail/mail_compose.h"
#include "items/mail/mail_list.h"
#include "items/windows/mail_box_window.h"

namespace {

constexpr net_msg::Handler kMailHandlers[] = {
    mail_on_send_result,     mail_on_count,         mail_on_list,   mail_on_body,
    mail_on_withdraw_result, mail_on_attachments,   mail_on_delete_result, mail_on_new,
    mail_on_withdraw_fail,   mail_on_addressee,
};
constexpr uint32_t kComposeToggle = 0x17000b;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint32_t> rows = [] {
    fuzz_dispatch::setUp("mail_market");
    std::vector<uint32_t> ids{kComposeToggle};
    for (const NET_MSG_ROW& row : net_msg_table())
      if (std::find(std::begin(kMailHandlers), std::end(kMailHandlers), row.handler) != std::end(kMailHandlers))
        ids.push_back(static_cast<uint32_t>(row.id));
    if (ids.size() < 2) std::abort();
    return ids;
  }();
  const uint8_t switches = size > 0 ? data[0] : 0;
  return fuzz_dispatch::runGuarded(data, size, [&](plat::ByteReader& in) {
    if (switches & 4) {
      mail_open_compose_window();
      mail_id_box().insert_text("1002");
      mail_name_box().insert_text("Trader");
      mail_title_box().insert_text("Hi");
    }
    if (switches & 8) mail_box_toggle();
    if (switches & 16) mail_compose_send();
    fuzz_dispatch::runSequence(in, rows);
    if (switches & 32) window_lists_run(0);
    // The list holds each id once.
    const MAIL_LIST& list = mail_list();
    for (int32_t i = 0; i < list.mails.count; ++i)
      for (int32_t j = i + 1; j < list.mails.count; ++j)
        if (list.mails.data[i].id == list.mails.data[j].id) std::abort();
  });
}
