// Opens as on a kernel without openat2 (the file layer's own walk) while it lives.
#pragma once
#include "plat/test.h"

namespace veldra_test {

struct Openat2Missing {
  explicit Openat2Missing(bool missing) { plat::test::setOpenat2Missing(missing); }
  ~Openat2Missing() { plat::test::setOpenat2Missing(false); }
  Openat2Missing(const Openat2Missing&) = delete;
  Openat2Missing& operator=(const Openat2Missing&) = delete;
};

}  // namespace veldra_test
