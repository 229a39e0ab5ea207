// Each window kind's functions, registered once at start by the app with the functions of the layer
// that owns the window (client/wiring/wire_window_kinds.cpp): its open, close and toggle, by which
// a lower layer opens or closes a window above it (a battle command its skill window, a server
// command the missions; every kind has an open or a toggle), and its closed function, which every
// close of its window runs: its own close control or Escape, its toggle, and a close from outside
// it. What a window's close undoes lives there and nowhere else, so no road can leave it behind.
// How code below the owner reaches each kind is its row in base/windows/window_slots.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "base/windows/window_slots.h"

// Which road closed a window. What a window undoes is the same on every road; a few keep part of
// their state when only their toggle or the front-window close took them away.
enum class WindowCloseBy : uint8_t {
  Own,     // its close control, Escape, a right click on it, or its owner's code (a trade the server ended)
  Toggle,  // its toggle: the hotkey or button that opened it
  All,     // every window at once (battle start and end, the system menu, a close request)
  Topmost  // the front window, by a right click on the map
};

struct WINDOW_KIND_FNS {
  void (*open)() = nullptr;
  void (*close)() = nullptr;
  void (*toggle)() = nullptr;
  // Runs after any close removed the kind's window and set its slot to -1.
  void (*closed)(WindowCloseBy by) = nullptr;
};

struct WINDOW_KIND_TABLE {
  WINDOW_KIND_FNS kinds[WINDOW_KIND_COUNT];
};

// Wiring, not state: the module resets keep it.
extern WINDOW_KIND_TABLE window_kinds;

// Each kind's name, from its row.
inline constexpr const char* WINDOW_KIND_NAMES[] = {
#define WINDOW_KIND_NAMED(name, needs) #name,
    WINDOW_KIND_ROWS(WINDOW_KIND_NAMED)
#undef WINDOW_KIND_NAMED
};
static_assert(std::size(WINDOW_KIND_NAMES) == WINDOW_KIND_COUNT);

// Each kind's needs, from its row.
inline constexpr uint8_t WINDOW_KIND_NEEDS[] = {
#define WINDOW_KIND_NEED(name, needs) needs,
    WINDOW_KIND_ROWS(WINDOW_KIND_NEED)
#undef WINDOW_KIND_NEED
};
static_assert(sizeof WINDOW_KIND_NEEDS == WINDOW_KIND_COUNT);

constexpr bool window_kind_needs(WindowKind kind, uint8_t need) {
  return (WINDOW_KIND_NEEDS[static_cast<size_t>(kind)] & need) != 0;
}

// A kind named where it is opened, closed or toggled by its kind: only a kind whose row has the
// need compiles, so the rows hold every kind the code reaches this way.
template <uint8_t Need>
struct WindowKindReached {
  WindowKind kind;
  consteval WindowKindReached(WindowKind k) : kind(k) {
    if (!window_kind_needs(k, Need)) throw "this window kind's row does not say it is reached this way";
  }
};

void window_kind_register(WindowKind kind, WINDOW_KIND_FNS fns);

// Each runs the kind's own function when it has one; else open and close use the toggle while
// the window is closed or open, and toggle uses open or close by the window's slot. False when the
// kind has nothing registered for it (the call then does nothing).
bool window_kind_open(WindowKindReached<OPENED_BY_KIND> kind);
bool window_kind_close(WindowKindReached<CLOSED_BY_KIND> kind);
bool window_kind_toggle(WindowKindReached<TOGGLED_BY_KIND> kind);

// After a close removed the kind's window and set its slot to -1: its closed function, when it has
// one. The window contract (base/windows/window_contract.h) calls it on every road.
void window_kind_closed(WindowKind kind, WindowCloseBy by);
