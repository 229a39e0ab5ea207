// The mail requests: list, read, take out, details, delete, refuse, the addressee check and the
// confirmed send. Each returns net_send_world's result.
#pragma once
#include <cstdint>

constexpr uint32_t MSG_MAIL_SEND = 0x170001;
constexpr uint32_t MSG_MAIL_COUNT = 0x170002;
constexpr uint32_t MSG_MAIL_LIST = 0x170003;
constexpr uint32_t MSG_MAIL_READ = 0x170004;
constexpr uint32_t MSG_MAIL_TAKE_ITEM = 0x170005;
constexpr uint32_t MSG_MAIL_TAKE_GOLD = 0x170006;
constexpr uint32_t MSG_MAIL_DETAILS = 0x170008;
constexpr uint32_t MSG_MAIL_DELETE = 0x170009;
constexpr uint32_t MSG_MAIL_NEW = 0x17000a;
constexpr uint32_t MSG_MAIL_COMPOSE = 0x17000b;
constexpr uint32_t MSG_MAIL_REFUSE = 0x17000c;
constexpr uint32_t MSG_MAIL_ADDRESSEE = 0xf000b;
constexpr uint32_t MAIL_ADDRESSEE_SIZE = 20;

int mail_send_list_request();
int mail_send_read(uint32_t mail_id);
int mail_send_details_request(uint32_t mail_id);
int mail_send_take_gold(uint32_t mail_id);
// 0x170005 for the current mail (the toll confirm's action too).
int mail_send_withdraw();
// 0x170009 for the current mail.
int mail_send_delete();
// 0x17000c for the current mail: a toll mail refused.
int mail_send_refuse();
// 0x170001 with the send buffer the compose window filled.
int mail_send();
// 0xf000b {u32 id, name[16]} from the compose window's id and name boxes; the id goes as 0 when
// a name was checked before and this one differs, so that the server looks the name up. The
// name is kept as the last checked one.
int mail_check_addressee();
