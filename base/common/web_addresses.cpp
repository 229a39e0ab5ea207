/*
 * Looks up a web address in the local machine's registry, falls back to its built-in default, and
 * opens the result in the browser.
 */
#include "base/common/web_addresses.h"

#include <optional>

#include "base/common/web_pages.h"
#include "plat/platform.h"

std::string web_address(const WEB_ADDRESS& address) {
  const std::optional<std::string> url = plat::get().registry().readString(plat::Hive::LocalMachine, WEB_ADDRESS_KEY,
                                                                           address.value);
  // A missing value and an empty string both give the default.
  return url && !url->empty() ? *url : address.fallback;
}

int open_web_address(const WEB_ADDRESS& address) { return open_web_page(web_address(address).c_str()); }
