// Whether anyone can see the program's windows.
#pragma once

namespace plat {

// False where SDL found no display and fell back to its off-screen or dummy driver: a box then
// says its text on stderr and takes its default answer at once. True on the headless backend,
// whose boxes the tests answer.
bool windowsSeen();

}  // namespace plat
