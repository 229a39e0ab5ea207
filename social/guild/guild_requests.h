// The guild requests the windows and the handlers send on the world link.
#pragma once
#include <cstdint>

constexpr int32_t GUILD_PAGE_SIZE = 20;  // directory entries per page

int guild_request_info();                          // 0x100006
int guild_request_members();                       // 0x100007
int guild_request_applicants();                    // 0x100008
int guild_request_accept(uint32_t applicant);      // 0x100009
int guild_request_leave();                         // 0x100010
int guild_request_member_card(uint32_t member);    // 0x100011
int guild_request_apply(uint32_t guild);           // 0x100012
int guild_request_member_action(uint32_t member);  // 0x100013
int guild_request_refuse(uint32_t applicant);      // 0x100014
int guild_request_remove(uint32_t member);         // 0x100015
int guild_request_message(uint32_t guild);         // 0x100016
// One directory page of 20 entries from offset: value (offset << 16) | 20.
int guild_request_page(uint32_t offset);                       // 0x100017
int guild_request_applicant_card(uint32_t applicant);          // 0x100018
int guild_request_appoint(uint32_t member, int32_t position);  // 0x100020, the position as 4 bytes
int guild_request_depose(uint32_t member);                     // 0x100021
int guild_request_make_leader(uint32_t member);                // 0x100022
int guild_request_member_details();                            // 0x100023
int guild_request_player_refresh();                            // 0x50001
