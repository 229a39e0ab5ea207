// The dialog kit's loop: one modal window, its surface, buttons, timers, posts and boxes.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "common/dialog_backend.h"
#include "common/dialog_buttons.h"
#include "common/dialog_timers.h"
#include "plat/dialog_kit.h"
#include "plat/headless.h"

namespace plat {

// Shared with every poster, so that a worker may post after the dialog (or its host) is gone.
struct DialogPoster::Target {
  // Atomic because worker threads read it. The host stores kNoWindow here on close, after which
  // posts are dropped.
  std::atomic<WindowId> window{kNoWindow};
  // Posts wake the headless fake clock's idle wait, which otherwise runs ahead of the workers.
  std::mutex mutex;
  std::condition_variable posted;
  // Counts posts, so that idle can tell whether one arrived during its short wait.
  uint64_t posts = 0;
};

void DialogPoster::post(uint32_t message, uint32_t wParam, int32_t lParam) const {
  // Posts are dropped silently when there is no target, the dialog is closed or no platform is
  // installed.
  if (!target_) return;
  const WindowId w = target_->window.load();
  if (w == kNoWindow || !installed()) return;
  get().events().post(w, message, wParam, lParam);
  {
    std::lock_guard<std::mutex> lock(target_->mutex);
    ++target_->posts;
  }
  target_->posted.notify_all();
}

bool DialogPoster::alive() const { return target_ && target_->window.load() != kNoWindow; }

namespace {

// Input records, which a busy dialog drops.
bool isInput(uint32_t m) {
  // Keyboard, client and non-client mouse, cursor and IME records. runBusy discards these instead
  // of holding them.
  return (m >= WM_KEYDOWN && m <= WM_SYSCHAR) || (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL) ||
         (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK) || m == WM_SETCURSOR ||
         (m >= WM_IME_STARTCOMPOSITION && m <= WM_IME_COMPOSITION) || (m >= WM_IME_SETCONTEXT && m <= WM_IME_CHAR);
}

Point pointOf(int32_t lParam) {
  // Each 16-bit half is read as signed, so points left of or above the client area come out
  // negative. For example, lParam 0xFFFF0005 gives (5, -1).
  return Point{static_cast<int16_t>(loWord(static_cast<uint32_t>(lParam))),
               static_cast<int16_t>(hiWord(static_cast<uint32_t>(lParam)))};
}

constexpr uint32_t kIdleStepMs = 50;

}  // namespace

struct DialogHost::Impl {
  DialogHost& host;
  DialogOptions options;
  // Shared with every DialogPoster, so it outlives this Impl while any poster holds it.
  std::shared_ptr<DialogPoster::Target> target = std::make_shared<DialogPoster::Target>();
  std::unique_ptr<common::DialogBackend> backend;
  IDialog* dialog = nullptr;
  WindowId window = kNoWindow;
  Canvas24 surface;
  DialogImage icon;
  common::DialogButtons buttons;
  common::DialogTimers timers;
  std::function<bool(Point)> dragTest;
  std::deque<Msg> held;  // records kept back while busy
  bool visible = false;
  // Whether the dialog chose a show mode during onInit. Without one, open shows the window
  // normally.
  bool showDecided = false;
  bool paintPending = false;
  bool ended = false;
  int endCode = 0;

  Impl(DialogHost& h, DialogOptions o) : host(h), options(std::move(o)), surface(options.size.w, options.size.h) {}

  IEventPump& events() { return get().events(); }
  uint32_t now() { return get().clock().ms(); }

  // Points over a button never drag, whatever dragTest answers.
  bool draggable(Point p) { return dragTest && buttons.at(p) == 0 && dragTest(p); }

  void presentNow() {
    // Buttons are drawn straight onto the surface, so they stay there until the dialog paints over
    // them again.
    buttons.takeRedraw();
    // An iconic window shows only what the dialog paints for it.
    if (window == kNoWindow || !get().windows().isMinimised(window)) buttons.draw(surface);
    if (backend) backend->present(surface);
  }

  void paint() {
    paintPending = false;
    // A full paint covers the area a hidden button left, so the pending repaint is dropped first.
    buttons.takeRepaint();
    dialog->onPaint(surface);
    presentNow();
  }

  // What the dialog's calls left to do: a paint for a hidden button, a present for a changed one.
  void settle() {
    // With a paint pending, the redraw flag is left set, and paint's present clears it. When the
    // window is not visible, a redraw is consumed without presenting.
    if (buttons.takeRepaint()) paintPending = true;
    if (!paintPending && buttons.takeRedraw() && visible) presentNow();
  }

  void command(uint32_t id) {
    dialog->onCommand(id);
    settle();
  }

  void setVisible(bool on) {
    // Becoming visible schedules a paint of the whole surface.
    if (on && !visible) paintPending = true;
    visible = on;
  }

  // The kit's own share of a record; false when the dialog should get it as a message.
  bool dispatchKit(const Msg& m) {
    switch (m.message) {
      case WM_PAINT: paintPending = true; return true;
      case WM_CLOSE: command(IDCANCEL); return true;
      case WM_COMMAND: command(loWord(m.wParam)); return true;
      case WM_DROPFILES: events().drops().finish(m.wParam); return true;
      case WM_SIZE:
        // Restoring or minimising repaints, yet the dialog still receives the size record.
        if (m.wParam == SIZE_RESTORED || m.wParam == SIZE_MINIMIZED) paintPending = true;
        return false;
      case WM_KEYDOWN:
        if (m.wParam == VK_RETURN) {
          const ButtonState ok = buttons.state(IDOK);
          // Enter fires IDOK unless an IDOK button exists and is disabled.
          if (!ok.exists || ok.enabled) command(IDOK);
          return true;
        }
        if (m.wParam == VK_ESCAPE) {
          command(IDCANCEL);
          return true;
        }
        return false;
      case WM_MOUSEMOVE: {
        const bool taken = buttons.move(pointOf(m.lParam));
        settle();
        return taken;
      }
      case WM_NCMOUSEMOVE:
        buttons.leave();
        settle();
        return false;
      case WM_LBUTTONDOWN: {
        const Point p = pointOf(m.lParam);
        if (buttons.press(p)) {
          settle();
          return true;
        }
        return draggable(p) && backend && backend->pressDrags(p);
      }
      case WM_LBUTTONUP: {
        uint32_t id = 0;
        const bool taken = buttons.release(pointOf(m.lParam), &id);
        settle();
        // The command runs after settle, so the button's released look is already handled when the
        // dialog reacts.
        if (id != 0) command(id);
        return taken;
      }
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
      // Other button records over a button are swallowed, and elsewhere they go to the dialog.
      case WM_MBUTTONDBLCLK: return buttons.at(pointOf(m.lParam)) != 0;
      default: return false;
    }
  }

  void handle(const Msg& m) {
    // Order matters: foreign records are dispatched, an end of session reaches the dialog,
    // pre-translation may consume a record, and only then do ended checks, kit handling and the
    // dialog's own message follow. Pre-translation still sees records after the dialog ended.
    if (m.window != window && m.window != kNoWindow) {
      events().dispatch(m);  // another window's record
      return;
    }
    // An end from outside is the dialog's to carry out, never a press or a step of its own.
    if (m.message == WM_ENDSESSION) {
      if (!ended) dialog->onMessage(m.message, m.wParam, m.lParam);
      return;
    }
    if (dialog->onPreTranslate(m)) {
      settle();
      return;
    }
    if (ended) return;
    if (!dispatchKit(m)) {
      dialog->onMessage(m.message, m.wParam, m.lParam);
      settle();
    }
  }

  // Handles what is pending now; false once ended.
  bool step() {
    settle();
    // Timers count from the step's start: the headless pump moves its clock when it drains.
    const uint32_t start = now();
    // Records held back by busy work go first, also those held by work a handler ran just now.
    Msg m;
    // The loop drains held records, then the queue, until it is empty or the dialog ends. Records
    // that busy work holds during a handler are picked up in the same pass.
    while (!ended) {
      if (!held.empty()) {
        m = held.front();
        held.pop_front();
      } else if (!events().peek(m)) {
        break;
      }
      handle(m);
    }
    if (!ended && paintPending && visible) {
      // The paint goes through onPreTranslate as a WM_PAINT record, so the dialog may take it
      // over.
      const Msg p{window, WM_PAINT, 0, 0, now()};
      if (!dialog->onPreTranslate(p) && !ended) paint();
      settle();
    }
    if (!ended) {
      for (uint32_t id : timers.takeDue(start)) {
        // A timer killed by an earlier timer's handler in the same batch is skipped.
        if (ended || !timers.isSet(id)) continue;
        handle(Msg{window, WM_TIMER, id, 0, now()});
      }
    }
    return !ended;
  }

  // Waits for the next record or timer. The headless fake clock moves as soon as nothing is
  // pending, so a real moment is first given to workers that are about to post.
  void idle() {
    uint32_t wait = kIdleStepMs;
    // The wait is the shorter of 50 ms and the next timer's due time. A timer due in 20 ms gives
    // 20, and one due now returns at once so the next step runs it.
    if (auto next = timers.untilNext(now())) wait = std::min(wait, *next);
    if (wait == 0) return;
    if (HeadlessPlatform* h = headless(); h && !h->options().realClock) {
      std::unique_lock<std::mutex> lock(target->mutex);
      const uint64_t seen = target->posts;
      target->posted.wait_for(lock, std::chrono::milliseconds(1), [&] { return target->posts != seen; });
    }
    events().wait(wait);
  }

  static int32_t proc(const Msg& m);
};

namespace {
// One open dialog at a time. proc forwards records sent to its window through send.
DialogHost::Impl* g_modal = nullptr;  // the open dialog; messages sent to its window reach it
}

int32_t DialogHost::Impl::proc(const Msg& m) {
  // WM_DESTROY is never forwarded to the dialog.
  if (!g_modal || m.message == WM_DESTROY) return 0;
  return g_modal->host.send(m.message, m.wParam, m.lParam);
}

DialogHost::DialogHost(DialogOptions options) : impl_(std::make_unique<Impl>(*this, std::move(options))) {}

DialogHost::~DialogHost() { close(); }

bool DialogHost::open(IDialog& dialog) {
  close();
  Impl& s = *impl_;
  WindowDesc d;
  d.titleCp936 = s.options.titleCp936;
  d.client = s.options.size;
  d.pos = s.options.pos;
  d.proc = &Impl::proc;
  d.hidden = true;
  d.borderless = true;
  d.acceptFiles = true;
  // The window is created hidden, so the dialog can set itself up in onInit before anything shows.
  const WindowId w = get().windows().create(d);
  if (w == kNoWindow) return false;
  s.window = w;
  s.dialog = &dialog;
  s.ended = false;
  s.endCode = 0;
  s.visible = false;
  s.showDecided = false;
  s.paintPending = false;
  s.held.clear();
  s.surface = Canvas24(s.options.size.w, s.options.size.h);
  s.backend = common::makeDialogBackend();
  s.backend->attach(w);
  s.backend->setDragTest([&s](Point p) { return s.draggable(p); });
  if (s.icon) s.backend->setIcon(*s.icon);
  // The host becomes g_modal and publishes its window before onInit, so sends and posts made
  // during onInit reach the dialog.
  g_modal = &s;
  s.target->window.store(w);
  dialog.onInit(*this);
  if (!s.showDecided && !s.ended) show(ShowMode::Normal);
  s.settle();
  return true;
}

bool DialogHost::pump() {
  if (!impl_->dialog) return false;
  return impl_->step();
}

void DialogHost::close() {
  Impl& s = *impl_;
  if (s.window == kNoWindow) return;
  // Posters are cut off first, then timers are cleared and the backend detached before the window
  // is destroyed. ended and endCode are kept.
  s.target->window.store(kNoWindow);
  if (g_modal == &s) g_modal = nullptr;
  s.timers.clear();
  if (s.backend) s.backend->detach();
  get().windows().destroy(s.window);
  s.backend.reset();
  s.window = kNoWindow;
  s.dialog = nullptr;
  s.visible = false;
}

int DialogHost::runModal(IDialog& dialog) {
  // Returns -1 when the window cannot be created.
  if (!open(dialog)) return -1;
  while (pump()) impl_->idle();
  const int code = impl_->endCode;
  close();
  return code;
}

bool DialogHost::ended() const { return impl_->ended; }
int DialogHost::endCode() const { return impl_->endCode; }

WindowId DialogHost::window() const { return impl_->window; }

void DialogHost::setTitle(std::string_view cp936) {
  impl_->options.titleCp936 = std::string(cp936);
  if (impl_->window != kNoWindow) get().windows().setTitle(impl_->window, cp936);
}

void DialogHost::setIcon(DialogImage icon) {
  impl_->icon = std::move(icon);
  if (impl_->icon && impl_->backend) impl_->backend->setIcon(*impl_->icon);
}

const DialogImage& DialogHost::icon() const { return impl_->icon; }

void DialogHost::move(Point topLeft) {
  impl_->options.pos = topLeft;
  if (impl_->window != kNoWindow) get().windows().move(impl_->window, topLeft);
}

Size DialogHost::size() const { return impl_->options.size; }

void DialogHost::show(ShowMode mode) {
  Impl& s = *impl_;
  // showDecided is set even without a window, so a choice made in onInit sticks.
  s.showDecided = true;
  if (s.window == kNoWindow) return;
  get().windows().show(s.window, mode);
  if (mode == ShowMode::Hide) s.setVisible(false);
  else if (mode != ShowMode::Minimise) s.setVisible(true);
  else s.paintPending = true;  // the iconic look is painted too
}

bool DialogHost::visible() const { return impl_->visible; }

bool DialogHost::minimised() const { return impl_->window != kNoWindow && get().windows().isMinimised(impl_->window); }

Canvas24& DialogHost::surface() { return impl_->surface; }

void DialogHost::invalidate() { impl_->paintPending = true; }

void DialogHost::present() {
  if (impl_->window != kNoWindow) impl_->presentNow();
}

void DialogHost::end(int code) {
  // The first code wins: end(1) then end(2) leaves 1.
  if (impl_->ended) return;
  impl_->ended = true;
  impl_->endCode = code;
}

// The period counts from the current clock reading.
void DialogHost::setTimer(uint32_t id, uint32_t periodMs) { impl_->timers.set(id, periodMs, impl_->now()); }
void DialogHost::killTimer(uint32_t id) { impl_->timers.kill(id); }
bool DialogHost::timerSet(uint32_t id) const { return impl_->timers.isSet(id); }

void DialogHost::post(uint32_t message, uint32_t wParam, int32_t lParam) { poster().post(message, wParam, lParam); }

DialogPoster DialogHost::poster() const { return DialogPoster(impl_->target); }

int32_t DialogHost::send(uint32_t message, uint32_t wParam, int32_t lParam) {
  Impl& s = *impl_;
  if (!s.dialog) return 0;
  // WM_COMMAND goes through command, as the kit's own commands do, so settle follows it. Without a
  // dialog the answer is 0.
  if (message == WM_COMMAND) {
    s.command(loWord(wParam));
    return 0;
  }
  const int32_t r = s.dialog->onMessage(message, wParam, lParam);
  s.settle();
  return r;
}

void DialogHost::addButton(uint32_t id, Point pos, ButtonFaces faces, Size sizeWithoutImage) {
  impl_->buttons.add(id, pos, std::move(faces), sizeWithoutImage);
}
void DialogHost::setButtonFaces(uint32_t id, ButtonFaces faces) { impl_->buttons.setFaces(id, std::move(faces)); }
void DialogHost::showButton(uint32_t id, bool show, bool activate) {
  impl_->buttons.show(id, show);
  if (show && activate) impl_->buttons.focus(id);
}
void DialogHost::enableButton(uint32_t id, bool enable) { impl_->buttons.enable(id, enable); }
void DialogHost::focusButton(uint32_t id) { impl_->buttons.focus(id); }
ButtonState DialogHost::button(uint32_t id) const { return impl_->buttons.state(id); }

void DialogHost::setDragTest(std::function<bool(Point)> test) { impl_->dragTest = std::move(test); }

int DialogHost::messageBox(std::string_view textCp936, std::string_view captionCp936, uint32_t style, bool owned) {
  // Button changes are settled first, so they are shown before the message box takes over.
  impl_->settle();
  return get().messageBox().show(owned ? impl_->window : kNoWindow, textCp936, captionCp936, style);
}

void DialogHost::runBusy(const std::function<void()>& work) {
  Impl& s = *impl_;
  s.settle();
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::exception_ptr failure;
  // The work runs on its own thread while this thread keeps the window alive. Any exception is
  // carried over and rethrown here after join.
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
    finished.notify_all();
  });
  for (;;) {
    if (s.window != kNoWindow && s.events().wait(0)) {
      Msg m;
      while (s.events().peek(m)) {
        // During the work, foreign records are dispatched, an end of session is handled at once,
        // paints are marked pending, input is dropped and everything else is held for step.
        if (m.window != s.window && m.window != kNoWindow) s.events().dispatch(m);
        else if (m.message == WM_ENDSESSION) s.handle(m);  // at once: it may end the work
        else if (m.message == WM_PAINT) s.paintPending = true;
        else if (!isInput(m.message)) s.held.push_back(m);
      }
    }
    // Painting during the work keeps the window drawn while it is covered or restored.
    if (s.paintPending && s.visible && s.dialog) s.paint();
    std::unique_lock<std::mutex> lock(mutex);
    // The thread checks for records and pending paints every 10 ms until the worker reports done.
    if (finished.wait_for(lock, std::chrono::milliseconds(10), [&] { return done; })) break;
  }
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace plat
