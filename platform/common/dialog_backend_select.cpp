// The dialog backend of the installed platform.
#include <string_view>

#include "common/dialog_backend.h"
#include "plat/headless.h"
#include "plat/platform.h"

namespace plat {
namespace headless_impl {
std::unique_ptr<common::DialogBackend> makeHeadlessDialogBackend(HeadlessPlatform& p);
}
namespace sdl {
std::unique_ptr<common::DialogBackend> makeSdlDialogBackend(Platform& p);
}

namespace common {
namespace {

// A platform of neither kind (a test's own): the dialog runs, nothing is shown or dragged.
class UnseenDialogBackend final : public DialogBackend {
 public:
  bool attach(WindowId) override { return false; }
  void present(const Canvas24&) override {}
  void setIcon(const Canvas24&) override {}
  void setDragTest(std::function<bool(Point)>) override {}
  bool pressDrags(Point) override { return false; }
  void detach() override {}
};

}  // namespace

std::unique_ptr<DialogBackend> makeDialogBackend() {
  if (HeadlessPlatform* h = headless()) return headless_impl::makeHeadlessDialogBackend(*h);
  if (std::string_view(get().name()) == "sdl") return sdl::makeSdlDialogBackend(get());
  return std::make_unique<UnseenDialogBackend>();
}

}  // namespace common
}  // namespace plat
