// The platform of a command-line decoder. The decode front end reads files and nothing else of the
// platform but the log's exit hook (through which a failure's lines reach stderr), a clock and a
// message box for a failed allocation; those are here, small. A decoder has no display, windows,
// events, registry, shell or modules: asking for one ends the program with a line that names it,
// so the program links none of the backends and starts as a command-line program should.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/files.h"
#include "plat/platform.h"

namespace mpa2wav {

// The process's exit hooks, run newest first by exit(); nothing else of a process is offered.
class DecoderProcess final : public plat::IProcess {
 public:
  std::optional<int> spawn(const plat::SpawnSpec&) override { return std::nullopt; }
  int countRunning(std::string_view) override { return 0; }
  plat::StartupInfo startupInfo() override { return {}; }
  bool anotherCopyRaised(std::string_view) override { return false; }
  [[noreturn]] void exit(int code) override;
  void onExit(std::function<void()> hook) override { hooks_.push_back(std::move(hook)); }
  std::string commandLine() override { return {}; }
  std::vector<std::string> args() override { return {}; }

  bool hooked() const { return !hooks_.empty(); }

 private:
  std::vector<std::function<void()>> hooks_;
};

class DecoderClock final : public plat::IClock {
 public:
  uint32_t ms() override;
  double seconds() override;
  int64_t wallTime() override;
  void sleepMs(uint32_t ms) override;
};

// A message box is a line on stderr; its answer is OK.
class DecoderMessages final : public plat::IMessageBox {
 public:
  int show(plat::WindowId, std::string_view textCp936, std::string_view captionCp936, uint32_t) override;
};

class DecoderPlatform final : public plat::Platform {
 public:
  DecoderPlatform();
  const char* name() const override { return "mpa2wav"; }
  plat::IFileSystem& files() override { return *files_; }
  plat::IClock& clock() override { return clock_; }
  plat::IMessageBox& messageBox() override { return messages_; }
  plat::IProcess& process() override { return process_; }
  void debugOut(std::string_view text) override;
  plat::ITickSource& ticks() override { absent("tick source"); }
  plat::IWindowSystem& windows() override { absent("windows"); }
  plat::IEventPump& events() override { absent("event queue"); }
  plat::IDisplay& display() override { absent("display"); }
  plat::ISystemInfo& systemInfo() override { absent("system information"); }
  plat::IRegistry& registry() override { absent("registry"); }
  plat::IShell& shell() override { absent("shell"); }
  plat::IModuleRegistry& modules() override { absent("modules"); }

  // Whether anything was left to run at exit (the log's lines of a failure).
  bool exitHooked() const { return process_.hooked(); }

 private:
  [[noreturn]] static void absent(const char* what);

  std::unique_ptr<plat::IFileSystem> files_;
  DecoderClock clock_;
  DecoderMessages messages_;
  DecoderProcess process_;
};

}  // namespace mpa2wav
