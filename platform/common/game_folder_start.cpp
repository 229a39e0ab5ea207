// The updater's process start: the game folder as the working folder.
#include <unistd.h>

#include "plat/platform.h"

namespace plat {

bool enterGameFolder() { return chdir(get().files().gameDir().c_str()) == 0; }

}  // namespace plat
