// The platform of a command-line decoder. The decode front end reads files and nothing else of the
// platform, so those come first and alone; the rest (the process's exit hooks, through which the
// log hands a failure's lines to stderr) is a headless platform made when first asked for. A
// decode that succeeds builds no display, windows, registry or modules.
#pragma once
#include <memory>
#include <string_view>

#include "plat/headless.h"
#include "plat/platform.h"

namespace mpa2wav {

class DecoderPlatform final : public plat::Platform {
 public:
  DecoderPlatform();
  const char* name() const override { return "mpa2wav"; }
  plat::IFileSystem& files() override { return *files_; }
  plat::IClock& clock() override { return rest().clock(); }
  plat::ITickSource& ticks() override { return rest().ticks(); }
  plat::IWindowSystem& windows() override { return rest().windows(); }
  plat::IEventPump& events() override { return rest().events(); }
  plat::IDisplay& display() override { return rest().display(); }
  plat::IMessageBox& messageBox() override { return rest().messageBox(); }
  plat::IProcess& process() override { return rest().process(); }
  plat::ISystemInfo& systemInfo() override { return rest().systemInfo(); }
  plat::IRegistry& registry() override { return rest().registry(); }
  plat::IShell& shell() override { return rest().shell(); }
  plat::IModuleRegistry& modules() override { return rest().modules(); }
  void debugOut(std::string_view text) override { rest().debugOut(text); }

  // Whether anything asked for more than the files.
  bool restMade() const { return rest_ != nullptr; }

 private:
  plat::Platform& rest();

  std::unique_ptr<plat::IFileSystem> files_;
  std::unique_ptr<plat::HeadlessPlatform> rest_;
};

}  // namespace mpa2wav
