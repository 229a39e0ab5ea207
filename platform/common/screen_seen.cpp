// Whether anyone can see the installed platform's windows.
#include "plat/screen_seen.h"

#include <string_view>

#include "plat/headless.h"
#include "plat/platform.h"

namespace plat {
namespace sdl {
bool windowsSeen();
}

bool windowsSeen() {
  if (!installed() || headless()) return true;
  if (std::string_view(get().name()) == "sdl") return sdl::windowsSeen();
  return true;
}

}  // namespace plat
