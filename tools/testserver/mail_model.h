// What the mailbox model of profile "game" keeps during a run: the box of the character the
// client plays (newest last), the mails it sent, and the scripted answers still to come.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/testserver/mail_items.h"

namespace testserver {

struct MailModel {
  bool loaded = false;
  uint32_t owner = 0;
  std::vector<WorldMailEntry> box;
  std::vector<WorldMailEntry> sent;
  uint32_t nextId = 0;
  struct Due {
    uint64_t atMs;
    WorldMailEntry mail;
  };
  std::vector<Due> due;
  std::vector<bool> replied;  // by `world reply` line
};

}  // namespace testserver
