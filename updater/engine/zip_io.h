// minizip's file callbacks over the platform's file layer, so that archives are opened through
// the one path resolver like every other game file.
#pragma once
#include <ioapi.h>

namespace updater {

// Callbacks for unzOpen2_64, for reading; the archive name passed to it is a game path. The
// reader asks for a few bytes at a time (headers, names, 16 KiB of data), alternating between
// the central directory and the entries: the reads are served from two cached windows of the
// file, so a system call reads a block, not a header.
zlib_filefunc64_def PlatformZipIo();

}  // namespace updater
