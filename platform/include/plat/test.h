// Hooks for tests: a replaceable process exit, the forced end from outside, the frame budget's
// failure, a folder the process may not write, the room of writable file mappings, the files that
// reads did not find and the macro runs' deadline.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::test {

// Thrown by IProcess::exit once setExitHandler(true) is in force, after the exit hooks ran.
// Not a std::exception, so guards that catch std::exception let it pass.
struct ExitCalled {
  int code;
};

// Thrown by the headless pump in tests when the frame budget runs out.
struct FrameBudgetExceeded {
  std::string report;
};

// true: IProcess::exit runs the hooks and throws ExitCalled; false: the real _exit.
void setExitHandler(bool throwInstead);
bool exitHandlerSet();

// Makes every file or folder creation whose host path starts with hostPrefix fail with errno
// err, as a folder the user may not write does (also for root, whom permissions do not stop).
// An empty prefix lifts it.
void setCreateFailure(std::string hostPrefix, int err);
// The file system asks before it creates: the errno to fail with, 0 to go ahead.
int createFailure(const std::string& hostPath);
// The same for the name `name` in the folder `hostDir`.
int createFailure(std::string_view hostDir, std::string_view name);
// true: the file system acts as on a kernel without openat2, where its own walk from the game
// folder's descriptor keeps opens inside the game folder.
void setOpenat2Missing(bool missing);
bool openat2Missing();
// Writable file mappings act as on a file system with no room past byte `bytes` of a file:
// mapWrite finds none at 0, and a mapping refuses storage that reaches past it. -1 lifts it.
void setMappingRoom(int64_t bytes);
int64_t mappingRoom();
// Files answer inMemory() with this (0 or 1) whatever their file system; -1 lifts it.
void setFilesInMemory(int inMemory);
int filesInMemory();
// The forced end of an end from outside, as the signal watcher takes it after a second signal or
// its grace time: unless an EndHold lives, IProcess::exit(status) (under setExitHandler(true) its
// hooks run and ExitCalled is thrown); false when a hold lives.
bool forceEndFromOutside(int status);
// Permissions do not stop root: a test of a read-only folder skips itself.
bool runningAsRoot();

// Under the headless backend: the game paths (as the game spelled them) whose open for reading
// found no regular file, in order, each once. A fresh headless platform starts an empty list;
// a batch run prints it on stderr at its end, one "[read miss] path" line each.
std::vector<std::string> readMisses();
void clearReadMisses();

// How many folder listings the path resolvers have read from the disk so far.
size_t folderReads();

// The CPU-time deadline of an outermost macro run, in ms; 0 puts back kMacroRunDeadlineMs.
// Tests of what a heavy but bounded script does lengthen it, so that a slow (sanitizer) build
// or a busy machine does not end their runs first.
void setMacroRunDeadlineMs(uint32_t ms);
uint32_t macroRunDeadlineMs();

}  // namespace plat::test
