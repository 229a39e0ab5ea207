// The interface media object whose commands draw the common buttons ("MainCommand1" and
// "MainCommand2" close, "MainCommand6" the check box, "MainCommand7" the arrow). -1 until the
// interface media are loaded; a handle of -1 draws nothing.
#pragma once
#include <cstdint>

extern int32_t system_mda;
