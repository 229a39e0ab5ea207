// The battle's work that spans frames (the entry's first-round wait, an action's animation, the
// leave's wait for the own character) runs as a coroutine inside the app's frame loop: where it
// needs a frame it suspends, and the app's next frame resumes it once (battle_step). A task may
// co_await another task, which runs at once; its exception comes out of that co_await.
// A coroutine keeps its reference parameters as references: an inner task may take them so only
// because it is awaited at once, inside the frame that owns them; a task handed to
// battle_task_start outlives its caller and takes everything by value.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

struct BITMAP16;

class [[nodiscard]] BattleTask {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    std::coroutine_handle<> parent;  // the task awaiting this one; none for the outermost
    std::exception_ptr error;

    BattleTask get_return_object() noexcept { return BattleTask(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Back {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
          const std::coroutine_handle<> p = h.promise().parent;
          return p ? p : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return Back{};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  BattleTask() = default;
  BattleTask(BattleTask&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  BattleTask& operator=(BattleTask&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  BattleTask(const BattleTask&) = delete;
  BattleTask& operator=(const BattleTask&) = delete;
  ~BattleTask() { reset(); }

  // Destroys the coroutine wherever it waits, with the tasks it awaits.
  void reset() noexcept {
    if (h_) h_.destroy();
    h_ = {};
  }
  bool done() const noexcept { return !h_ || h_.done(); }
  Handle handle() const noexcept { return h_; }
  // The exception the task ended with, once (none: nullptr).
  std::exception_ptr take_error() noexcept { return h_ ? std::exchange(h_.promise().error, nullptr) : nullptr; }

  auto operator co_await() && noexcept {
    struct Run {
      Handle h;
      bool await_ready() noexcept { return !h || h.done(); }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        h.promise().parent = parent;
        return h;
      }
      void await_resume() {
        if (h && h.promise().error) std::rethrow_exception(std::exchange(h.promise().error, nullptr));
      }
    };
    return Run{h_};
  }

 private:
  explicit BattleTask(Handle h) noexcept : h_(h) {}
  Handle h_;
};

// Runs its function when its scope ends however it ends: at the scope's end, as an exception
// unwinds it, or as the task holding it is destroyed where it waits (battle_task_stop). A task
// puts back what it changed beyond its own frame with one, so that no way out skips it.
template <typename F>
class [[nodiscard]] BattleOnExit {
 public:
  explicit BattleOnExit(F f) : f_(std::move(f)) {}
  BattleOnExit(const BattleOnExit&) = delete;
  BattleOnExit& operator=(const BattleOnExit&) = delete;
  ~BattleOnExit() { f_(); }

 private:
  F f_;
};

// What the suspended task waits for.
enum BattleWait : uint8_t {
  BATTLE_WAIT_NONE,     // no task runs
  BATTLE_WAIT_FRAME,    // a battle frame: the battle, the overlay, the HUD, windows and input
  BATTLE_WAIT_BARE,     // a frame of the leave: only the frame step, capture and present
  BATTLE_WAIT_PICTURE,  // the transition picture in screen_new wants the HUD over it, then at once on
};

using BattleOverlay = void (*)(BITMAP16* target);

// Suspends the task until the next frame resumes it. A frame of frame_ms (divided by the speed
// factor while replaying), the overlay drawn over the battle. A bare frame waits frame_ms whole.
struct BattleFrameAwait {
  BattleWait kind;
  uint32_t frame_ms;
  BattleOverlay overlay;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};
inline BattleFrameAwait battle_frame(uint32_t frame_ms, BattleOverlay overlay) {
  return {BATTLE_WAIT_FRAME, frame_ms, overlay};
}
inline BattleFrameAwait battle_bare_frame(uint32_t frame_ms) { return {BATTLE_WAIT_BARE, frame_ms, nullptr}; }
// The task drew a transition picture into screen_new: the app puts the HUD over it and resumes the
// task in the same step.
inline BattleFrameAwait battle_picture() { return {BATTLE_WAIT_PICTURE, 0, nullptr}; }

// Starts a task: it runs at once up to its first wait. A task ending with an exception throws it
// here, or from the battle_step that ended it. Nothing starts while another task runs.
void battle_task_start(BattleTask task);
// True while a task waits to be resumed.
bool battle_busy();
BattleWait battle_waiting();
// Resumes the waiting task once; without one it starts the pending action (battle_play_action).
void battle_step();
// Ends a waiting task where it stands (the game main's end, a session reset): its frames are
// destroyed, which runs their clean-up (BattleOnExit and the like).
void battle_task_stop();

// Whether this frame draws the battle: every frame, but while a task runs in a fast replay only
// every speed-factor-th one.
bool battle_frame_draws();
// The waiting frame's overlay over the battle.
void battle_draw_overlay(BITMAP16* target);
// At the frame's end: a frame that resumed the task lasts the length the task asked for it, counted
// from input_set_wait_start at the frame's start.
void battle_frame_pace();
// The frame is over: a task that began waiting in it may be resumed from now on.
void battle_frame_end();
