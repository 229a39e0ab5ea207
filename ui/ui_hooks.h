// What the ui layer asks of the items layer above it: the item windows that the HUD, the hotkeys,
// the picks and the char windows open, and the few item words they read. The app fills the table
// at start (game_wire); a member left unset does nothing or reads as nothing there.
#pragma once
#include <cstdint>

struct UI_HOOKS {
  // The item windows the HUD buttons, the hotkeys and the pet window toggle.
  void (*bag_window_toggle)();
  void (*pet_use_window_toggle)();
  void (*mall_window_toggle)();
  // The HUD's mail button: the box while a new mail waits, else the compose window.
  bool (*mail_waiting)();
  void (*mail_box_open)();
  void (*mail_compose_open)();
  // Give and trade, started by a pick on a scene char.
  int32_t (*give_window_open)();
  void (*trade_request_start)();
  // A trade ended from outside its window: the cancel request, then the window's close.
  void (*trade_cancel)();
  void (*trade_window_close)();
  // The own stall's set-up window shown (0) or hidden (1).
  void (*stall_setup_hidden_set)(uint8_t hidden);
  // The browsed stall's owner (0 none) and the browse window's close.
  uint32_t (*stall_browse_owner)();
  void (*stall_browse_close)();
  // An item held by the mouse, and its drop on the scene (1 when it was dropped there).
  bool (*item_dragging)();
  int32_t (*item_drop_on_scene)();
  // Whether the bag's first page holds an item of that id.
  bool (*bag_holds_item)(int32_t item_id);
};

extern UI_HOOKS ui_hooks;
