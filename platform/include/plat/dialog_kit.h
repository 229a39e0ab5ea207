// The updater's dialog kit: one modal, borderless window painted from a 24-bit software surface,
// with image buttons, timers, posts from worker threads, window dragging and message boxes.
// The SDL backend shows the surface through one streaming texture and drags the window through
// the window manager's hit test; the headless backend records what was presented and dragged
// (HeadlessPlatform::dialogRecord()).
//
// Threads: everything here belongs to the UI thread (the one that runs the dialog), except
// DialogHost::post and DialogPoster, which any thread may call at any time.
//
// Order of work in the dialog's loop: every translated record goes first to
// IDialog::onPreTranslate, then to the kit's dispatch (buttons, Enter, Escape, the close request,
// drops), then to IDialog::onMessage; once nothing is queued, a pending paint (WM_PAINT or
// invalidate()) calls IDialog::onPaint and presents; then due timers give WM_TIMER.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plat/canvas24.h"
#include "plat/platform.h"
#include "plat/types.h"
#include "plat/winmsg.h"

namespace plat {

class DialogHost;

// A picture a button or the window icon shows. Decoded images are shared with the dialog, which
// may drop its own reference at any time.
using DialogImage = std::shared_ptr<const Canvas24>;

// The five faces of an image button, in this order.
enum class ButtonFace : uint8_t { Normal = 0, Disabled = 1, Focus = 2, Pressed = 3, Hover = 4 };
constexpr size_t kButtonFaces = 5;

struct ButtonFaces {
  std::array<DialogImage, kButtonFaces> face{};
  const DialogImage& operator[](ButtonFace f) const { return face[static_cast<size_t>(f)]; }
  DialogImage& operator[](ButtonFace f) { return face[static_cast<size_t>(f)]; }
};

// What a test can see of one button.
struct ButtonState {
  bool exists = false;
  bool visible = false;
  bool enabled = true;
  bool hover = false;    // the pointer is over it
  bool pressed = false;  // held down with the pointer inside
  bool focus = false;
  Rect rect;                              // client coordinates
  ButtonFace shown = ButtonFace::Normal;  // the face it draws now
};

// The dialog's side. Every call comes on the UI thread.
class IDialog {
 public:
  virtual ~IDialog() = default;
  // The window exists, hidden, and the surface is black. Set the title, icon, place, buttons and timers here;
  // host.end() ends at once.
  virtual void onInit(DialogHost& host) = 0;
  // Every record before the kit dispatches it (keys, pointer, posts, WM_TIMER, WM_CLOSE...).
  // True: handled here, not dispatched further.
  virtual bool onPreTranslate(const Msg& m) {
    (void)m;
    return false;
  }
  // Paint the whole window into the surface (it keeps what was drawn before). The buttons are
  // drawn over it afterwards by the kit, except while the window is iconic (host.minimised()),
  // when the dialog paints its iconic look alone.
  virtual void onPaint(Canvas24& surface) = 0;
  // A button released with the pointer inside it, Enter (IDOK, 1), Escape or the window
  // manager's close request (IDCANCEL, 2), and WM_COMMAND records posted to the dialog (the low
  // word of wParam).
  virtual void onCommand(uint32_t id) { (void)id; }
  // Everything else: pointer records outside the buttons, keys, WM_TIMER (wParam = the timer id),
  // posted messages, WM_QUERYDRAGICON (answer the icon's handle). The result is what send()
  // returns.
  virtual int32_t onMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
    (void)message;
    (void)wParam;
    (void)lParam;
    return 0;
  }
};

// Posts to one dialog's window from any thread, also after the dialog ended (then nothing
// happens). Cheap to copy; hand one to each worker.
class DialogPoster {
 public:
  DialogPoster() = default;
  void post(uint32_t message, uint32_t wParam, int32_t lParam) const;
  // False before the window exists and after it is gone.
  bool alive() const;

 private:
  friend class DialogHost;
  struct Target;
  explicit DialogPoster(std::shared_ptr<Target> t) : target_(std::move(t)) {}
  std::shared_ptr<Target> target_;
};

// The window: borderless, not resizable, with a taskbar entry and accepting dropped files (which
// are finished unread). Made hidden; shown when onInit returns unless onInit called show().
struct DialogOptions {
  std::string titleCp936;
  Size size{800, 600};       // also the surface's size
  std::optional<Point> pos;  // none: centred
};

class DialogHost {
 public:
  explicit DialogHost(DialogOptions options = {});
  ~DialogHost();
  DialogHost(const DialogHost&) = delete;
  DialogHost& operator=(const DialogHost&) = delete;

  // Creates the window, calls onInit, shows the window and runs the loop until end(); then
  // destroys the window and returns the end code. -1 when the window cannot be made.
  int runModal(IDialog& dialog);

  // The same loop in steps, for tests: open() creates the window and calls onInit (false when
  // the window cannot be made); pump() handles everything queued, a pending paint and the timers
  // due by now, without waiting, and returns false once the dialog has ended; close() destroys
  // the window (also done by the destructor).
  bool open(IDialog& dialog);
  bool pump();
  void close();
  bool ended() const;
  int endCode() const;

  // ---- the window ----
  WindowId window() const;
  void setTitle(std::string_view cp936);
  void setIcon(DialogImage icon);
  const DialogImage& icon() const;
  void move(Point topLeft);
  Size size() const;
  // Normal, NoActivate and Restore show the window; Hide hides it; Minimise makes it iconic.
  void show(ShowMode mode);
  bool visible() const;
  bool minimised() const;

  // ---- painting ----
  // The back surface (top-down, B,G,R). Drawing outside onPaint shows at the next present().
  Canvas24& surface();
  // A paint is due: onPaint runs once nothing is queued.
  void invalidate();
  // Draws the visible buttons over the surface and shows it now.
  void present();

  // ---- ending ----
  // The loop ends after the record being handled; the first code given wins.
  void end(int code);

  // ---- timers ----
  // WM_TIMER with wParam = id every periodMs (at least 1) of the platform clock, counted from
  // now; setting a set timer again restarts it. Timers due together come in the order of their
  // deadlines, then of setting. A late timer gives one WM_TIMER, not one per period missed.
  void setTimer(uint32_t id, uint32_t periodMs);
  void killTimer(uint32_t id);
  bool timerSet(uint32_t id) const;

  // ---- messages ----
  // Any thread, never blocks: the record reaches the dialog on the UI thread (onPreTranslate,
  // then onMessage, or onCommand for WM_COMMAND; WM_ENDSESSION, an end from outside, goes to
  // onMessage only). Dropped when the window does not exist.
  void post(uint32_t message, uint32_t wParam, int32_t lParam);
  DialogPoster poster() const;
  // UI thread: handled now, as SendMessage; returns onMessage's answer (0 for a command).
  int32_t send(uint32_t message, uint32_t wParam, int32_t lParam);

  // ---- buttons ----
  // An image button at pos, sized to its normal face, or to sizeWithoutImage when it has none
  // (such a button draws nothing but still takes the pointer). Made hidden and enabled; adding
  // an id again replaces that button.
  void addButton(uint32_t id, Point pos, ButtonFaces faces, Size sizeWithoutImage = {});
  // New faces (the size follows the new normal face); empty faces free the images.
  void setButtonFaces(uint32_t id, ButtonFaces faces);
  // Shows or hides a button; showing with activate also gives it the focus.
  void showButton(uint32_t id, bool show, bool activate = false);
  void enableButton(uint32_t id, bool enable);
  void focusButton(uint32_t id);  // 0: no button has the focus
  ButtonState button(uint32_t id) const;

  // ---- dragging ----
  // Asked for a left press at a client point outside every visible button: true drags the
  // window (the dialog then never sees that press). None set: nothing drags.
  void setDragTest(std::function<bool(Point)> test);

  // ---- boxes and long work ----
  // A message box (MB_OK or MB_OKCANCEL with an icon style), owned by the dialog's window or by
  // none. It does not pump: posts and timers wait until it is answered. IDOK or IDCANCEL.
  int messageBox(std::string_view textCp936, std::string_view captionCp936, uint32_t style, bool owned = true);
  // Runs work on a worker thread and returns when it has finished; meanwhile the UI thread keeps
  // painting, discards input and holds back every other record until afterwards, but an end from
  // outside (WM_ENDSESSION), which reaches onMessage at once so that the dialog can stop the work.
  void runBusy(const std::function<void()>& work);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// MAKELPARAM-style halves of a 32-bit message value.
constexpr uint16_t loWord(uint32_t v) { return static_cast<uint16_t>(v & 0xFFFFu); }
constexpr uint16_t hiWord(uint32_t v) { return static_cast<uint16_t>(v >> 16); }

}  // namespace plat
