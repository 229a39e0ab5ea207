// The mail compose window: the five boxes (addressee name and id, title, text, gold), the two
// mail styles, the attachment cell and the send, which checks the fields, waits for the
// addressee check's answer and asks for a confirmation before mail_send goes.
#pragma once
#include <cstdint>

#include "base/windows/game_edit.h"
#include "base/windows/window_kinds.h"

// The boxes (global edit boxes of the routed kinds: the two addressee boxes check the addressee
// on Enter).
CListAmountEdit& mail_name_box();
CAmountEdit& mail_id_box();
CListAmountEdit& mail_title_box();
CListAmountEdit& mail_text_box();
CAmountEdit& mail_gold_box();

// The window's layout (relative to its corner).
constexpr int32_t MAIL_COMPOSE_CLOSE = 0, MAIL_COMPOSE_UP = 1, MAIL_COMPOSE_DOWN = 2, MAIL_COMPOSE_SEND = 3,
                  MAIL_COMPOSE_BACK = 4, MAIL_COMPOSE_STYLE_GOLD = 5, MAIL_COMPOSE_STYLE_TOLL = 6,
                  MAIL_COMPOSE_ATTACH = 7, MAIL_COMPOSE_TEXT = 8, MAIL_COMPOSE_TITLE = 9;
// The element under a point relative to the corner, or -1.
int32_t mail_compose_hit(int32_t x, int32_t y);

// The longest the send waits for the addressee check's answer (frame time).
constexpr uint32_t MAIL_ADDRESSEE_WAIT_MS = 10000;

// The send button: the checks in order (each refusal a system message and nothing sent), the
// send buffer filled, the addressee check answered, then the confirm box with mail_send.
void mail_compose_send();
// The attachment cell clicked while a bag item is picked up.
void mail_compose_attach();
// Closes the compose window when open (from handlers and other windows).
void mail_compose_close();
// Opens it when closed (the mail window's reply, the mailbox's new mail).
void mail_compose_open();
// Every close: the fields deactivated and the attachment dropped.
void mail_compose_window_closed(WindowCloseBy by);
