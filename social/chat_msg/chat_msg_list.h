// The chat link's messages: every id its dispatcher hands on, once, in ascending order. The
// handler declarations and the dispatcher's rows are expanded from this list; a row's place in it
// gives the guard site its "Except code" line names (the first row is CHAT_MSG_SITE_FIRST_HANDLER).
//
// X(id, handler, payload): payload is Any, or NotEmpty for a message dropped without a payload.
#pragma once

// clang-format off
#define CHAT_MSG_LIST(X) \
  X(0x40074, chat_on_local, Any) \
  X(0x40076, chat_on_party, Any) \
  X(0x40078, chat_on_guild_line, NotEmpty) \
  X(0x40080, chat_on_trade_rule, Any) \
  X(0x40082, chat_on_world, Any) \
  X(0x40084, chat_on_whisper, Any) \
  X(0x40086, chat_on_system, Any) \
  X(0x40092, chat_on_gm, Any) \
  X(0x40247, chat_on_waiting, Any) \
  X(0x40249, chat_on_mail, Any) \
  X(0x40251, chat_on_mail_refused, Any) \
  X(0x40272, chat_on_muted, Any) \
  X(0x40280, chat_on_value_echo, Any) \
  X(0x60001, chat_on_link_details, Any)
// clang-format on
