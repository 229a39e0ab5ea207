// A game folder whose subfolder acts as another mount: a move between it and the rest fails as
// the kernel's EXDEV does. It can also refuse the Nth move of a run (the disk refusing a rename),
// or every move from the Nth on (a disk gone read-only), and lack the one-step exchange (file
// systems without it). Header-only, like the wrapper it
// derives from.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/forwarding_files.h"

namespace veldra_test {

class MountFiles : public ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;
  std::optional<plat::FileIdentity> identity(std::string_view p) override {
    auto id = ForwardingFiles::identity(p);
    if (id && !subHost.empty()) id->mount = mountOf(p);
    return id;
  }
  bool rename(std::string_view a, std::string_view b) override {
    return allowed(a, b) && ForwardingFiles::rename(a, b);
  }
  bool replaceFile(std::string_view a, std::string_view b) override {
    return allowed(a, b) && ForwardingFiles::replaceFile(a, b);
  }
  bool exchange(std::string_view a, std::string_view b) override {
    return canExchange && allowed(a, b) && ForwardingFiles::exchange(a, b);
  }

  std::string subHost;  // the host path of the other mount's folder; "" for the disk's own mounts
  bool canExchange = true;
  int refuseMove = 0;  // the move (counted from 1) that fails; 0 none
  int refuseFrom = 0;  // the first move of those that all fail; 0 none
  int moves = 0;
  int crossings = 0;  // moves refused as crossing mounts

 private:
  int mountOf(std::string_view p) {
    const std::string host = resolve(p, plat::Access::Read).value_or("");
    return !subHost.empty() && (host == subHost || host.rfind(subHost + "/", 0) == 0) ? 2 : 1;
  }
  bool allowed(std::string_view a, std::string_view b) {
    ++moves;
    if (mountOf(a) != mountOf(b)) return ++crossings, false;
    return moves != refuseMove && (refuseFrom == 0 || moves < refuseFrom);
  }
};

}  // namespace veldra_test
