// The guild's lines in the chat log: the guild channel's announcements and notices and the
// Message channel's error lines.
#pragma once
#include <cstdint>
#include <string_view>

#include "base/net/payload.h"

constexpr int32_t GUILD_CHANNEL = 3;
constexpr int32_t GUILD_MESSAGE_CHANNEL = 7;
constexpr const char* GUILD_DECLARATION = "Guild declaration";
constexpr const char* GUILD_TEXT_JOINS = "joins the guild";
constexpr const char* GUILD_TEXT_LEAVES = "leaves the guild";
constexpr const char* GUILD_TEXT_REMOVED = "removed from the guild";
constexpr const char* GUILD_TEXT_APPLIED = "Application successful";
constexpr const char* GUILD_TEXT_FUND_LOW = "Not enough Guild Construction Fund";

// A guild-channel line.
void guild_line(uint32_t sender, std::string_view name, const char* text);
// "#r<name>#y<what>" on the guild channel from "Guild declaration", with the member's id.
void guild_event_line(uint32_t id, std::string_view name, const char* what);
// A Message-channel line with an empty sender name.
void guild_message_line(const char* text);
// A guild-channel line of the head and the payload's text.
void guild_notice_line(const char* head, net_msg::Payload payload);
