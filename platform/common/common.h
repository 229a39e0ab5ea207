// Pieces both backends are built from. Not part of the public interface: only platform/ sources
// include this.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "plat/platform.h"

namespace plat::common {

// The registry file's text over the built-in defaults; set() adds in-memory values. fileName
// names the file in the lines about skipped entries.
class IniRegistry : public IRegistry {
 public:
  virtual void set(Hive hive, const std::string& key, const std::string& value, const std::string& data) = 0;
};
std::unique_ptr<IniRegistry> makeIniRegistry(std::string_view iniText, const std::string& fileName = "registry.ini");

// The registry file, read once at start: VELDRA_REGISTRY when set (a host path the user chose,
// links followed), else registry.ini through files (the resolver; the name itself no link). Only a
// regular file of at most kRegistryFileCap bytes is read. Anything else there (a FIFO, a device,
// a folder, a link, a larger file) gets one line on stderr and reads as no file: the defaults.
constexpr size_t kRegistryFileCap = 64 * 1024;
struct RegistryFile {
  std::string name;  // as the lines name it
  std::string text;
};
RegistryFile readRegistryFile(IFileSystem& files);

std::unique_ptr<IShell> makePosixShell();
std::unique_ptr<ISystemInfo> makePosixSystemInfo();
// Real processes: posix_spawn, the abstract-socket single instance, _exit after the hooks.
// leaveFullscreen runs before _exit on the main thread (the SDL backend passes its own). With
// tellExit the exit writes "[exit] N" to stderr: whoever runs a program that is not its child
// (the updater starts the client) learns its code.
std::unique_ptr<IProcess> makePosixProcess(std::function<void()> leaveFullscreen, bool tellExit = false);
// Called on the single-instance listener thread when a later copy asks this one to raise its
// window (the backend posts to its window from there). Nothing happens while none is set.
void setRaiseHandler(std::function<void()> handler);
// The program's argv as main() got it; IProcess::args() gives these once set (argc 0 or a null
// argv: /proc/self/cmdline). Tests set their own.
void setProgramArgs(int argc, char** argv);
std::unique_ptr<IModuleRegistry> makeModuleRegistry();
// Registers "tier0.dll" and "vstdlib.dll" (later: the other built-in libraries).
void registerBuiltinModules(IModuleRegistry& reg);
// "client_net.dll" (net_client.cpp) and "filesystem.dll"/"filesystem_steam.dll"
// (filesystem_module.cpp).
void registerNetClientModule(IModuleRegistry& reg);
void registerFileSystemModules(IModuleRegistry& reg);
// "macrosystem.dll" (macro_system_lua.cpp): its one object is reset to a fresh library.
void registerMacroSystemModule(IModuleRegistry& reg);

// The game folder, decided here for both backends and the process: the given folder, else
// VELDRA_GAME_DIR, else the executable's folder; absolute, normalised, no trailing '/'.
std::string resolveGameDir(const std::string& given = {});
// Writes a line to stderr when VELDRA_DEBUG_OUT=1.
void debugOutToStderr(std::string_view text);

// The platform's line about an end from outside: to stderr, and to the sink the game's log set
// (setEndNoteSink). Any thread.
void endNote(const char* line);
// Whether an EndHold lives now.
bool endHeld();
// The forced end of an end from outside: unless an EndHold lives, writes `note` (endNote) and
// ends the process with endNow(status); false when a hold lives. The check and the end are one
// step: no hold begins after the check.
bool endNowUnlessHeld(int status, const char* note);
// Ends the process with `status` through the platform's exit (its exit hooks run) when one is
// installed, else at once.
[[noreturn]] void endNow(int status);

}  // namespace plat::common
