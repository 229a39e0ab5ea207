// The in-game chat panel (window 1, the newest lines of every channel) and the chat-log window's
// channel view.
#pragma once
#include <cstdint>

constexpr int32_t CHAT_PANEL_WINDOW_ID = 1;
constexpr const char* CHAT_PANEL_HINT = "Hint: you can move chat window by pressing CTRL+ the left mouse button!";
// The channel view's text area inside the chat-log window.
constexpr int32_t CHAT_VIEW_X = 62, CHAT_VIEW_Y = 76, CHAT_VIEW_W = 360, CHAT_VIEW_H = 200;
// The pointer events the hint and the drag read.
constexpr uint8_t CHAT_EVENT_HOVER = 241, CHAT_EVENT_DRAG = 242;

// The panel's draw callback: the translucent fill, then as many lines as fit from the view cursor
// back, newest at the bottom, each with its stripe and label.
void chat_panel_draw();
// The panel's input callback: the drag hint without Ctrl; with Ctrl a drag starts on event 242
// and the input is consumed. Keeps the panel's rectangle in chat_panel_rect.
void chat_panel_hint();
extern int32_t chat_panel_rect[4];

// The channel view's lines that fit 200 pixels back from its cursor, drawn inside the chat-log
// window.
void chat_log_panel_draw();
// Scrolls the channel view: 'H' up to six lines back, 'P' up to six forward.
void chat_log_page_scroll(int32_t key);
