// The SDL dialog backend: the surface through one streaming B,G,R texture, the icon, and the
// window manager's hit test, which drags the borderless window where the kit says so.
#include <memory>
#include <vector>

#include "common/dialog_backend.h"
#include "sdl/sdl_impl.h"

namespace plat::sdl {
namespace {

// The rows of a surface top-down and tightly packed at 4-byte strides, as SDL wants them.
const uint8_t* topDownRows(const Canvas24& c, std::vector<uint8_t>& scratch) {
  // A top-down canvas is used in place, with no copy. Otherwise each row y, as row() gives it,
  // lands at y * stride in scratch, width * 3 bytes per row. The result lives only as long as
  // scratch is unchanged.
  if (!c.bottomUp()) return c.row(0);
  scratch.resize(c.stride() * static_cast<size_t>(c.height()));
  for (int32_t y = 0; y < c.height(); ++y)
    std::copy(c.row(y), c.row(y) + static_cast<size_t>(c.width()) * 3, scratch.data() + c.stride() * y);
  return scratch.data();
}

class SdlDialogBackend final : public common::DialogBackend {
 public:
  explicit SdlDialogBackend(SdlPlatform& p) : p_(p) {}
  ~SdlDialogBackend() override { detach(); }

  // Re-attaching first frees the previous renderer and texture. The accelerated renderer is tried
  // first, then the software one. A failed hit test only costs dragging, so it is logged and
  // attach still succeeds.
  bool attach(WindowId w) override {
    detach();
    window_ = p_.sdlWindows().sdlWindow(w);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      note(std::string("dialog window: no renderer: ") + SDL_GetError());
      return false;
    }
    if (SDL_SetWindowHitTest(window_, &SdlDialogBackend::hitTest, this) != 0)
      common::debugOutToStderr(std::string("dialog window: no drag by hit test: ") + SDL_GetError());
    return true;
  }

  // The texture follows the surface's size, and is made again whenever the width or height
  // changes.
  void present(const Canvas24& s) override {
    if (!renderer_ || s.width() <= 0 || s.height() <= 0) return;
    if (!texture_ || textureSize_.w != s.width() || textureSize_.h != s.height()) makeTexture(s.width(), s.height());
    if (!texture_) return;
    const uint8_t* rows = topDownRows(s, scratch_);
    // A lost device shows as a failed update: make the texture again once.
    if (SDL_UpdateTexture(texture_, nullptr, rows, static_cast<int>(s.stride())) != 0) {
      makeTexture(s.width(), s.height());
      if (!texture_ || SDL_UpdateTexture(texture_, nullptr, rows, static_cast<int>(s.stride())) != 0) return;
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  void setIcon(const Canvas24& icon) override {
    if (!window_ || icon.width() <= 0 || icon.height() <= 0) return;
    std::vector<uint8_t> scratch;
    const uint8_t* rows = topDownRows(icon, scratch);
    // The surface borrows rows without copying them, so scratch must outlive it, and it does until
    // the end of this function.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rows), icon.width(), icon.height(),
                                                              24, static_cast<int>(icon.stride()),
                                                              SDL_PIXELFORMAT_BGR24);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }

  void setDragTest(std::function<bool(Point)> test) override { test_ = std::move(test); }
  bool pressDrags(Point) override { return false; }  // the hit test already took those presses

  void detach() override {
    // The hit test is cleared first so SDL stops calling back with this pointer. The texture goes
    // before the renderer that made it. The window itself belongs to SdlWindows and stays.
    if (window_) SDL_SetWindowHitTest(window_, nullptr, nullptr);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

 private:
  // Reached with the this pointer given at attach. Without a test set, every point is normal.
  static SDL_HitTestResult hitTest(SDL_Window*, const SDL_Point* area, void* data) {
    auto* self = static_cast<SdlDialogBackend*>(data);
    if (self->test_ && self->test_(Point{area->x, area->y})) return SDL_HITTEST_DRAGGABLE;
    return SDL_HITTEST_NORMAL;
  }

  void makeTexture(int32_t w, int32_t h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING, w, h);
    // On failure the size is reset, so the next present tries to make the texture again.
    textureSize_ = texture_ ? Size{w, h} : Size{};
    if (!texture_) note(std::string("dialog window: no surface texture: ") + SDL_GetError());
  }

  SdlPlatform& p_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Size textureSize_;
  std::vector<uint8_t> scratch_;
  std::function<bool(Point)> test_;
};

}  // namespace

std::unique_ptr<common::DialogBackend> makeSdlDialogBackend(Platform& p) {
  // p must be an SdlPlatform; the static cast is not checked.
  return std::make_unique<SdlDialogBackend>(static_cast<SdlPlatform&>(p));
}

}  // namespace plat::sdl
