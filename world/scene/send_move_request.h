// The walk request to the server (0x30001): where a character is to walk.
#pragma once
#include <cstdint>

#include "plat/bytes.h"

constexpr uint32_t MSG_MOVE_REQUEST = 0x30001;

// The request's record: the character's id, the target point (map pixels), the flag (1 for every
// walk the mouse starts, and for waypoints), one zero byte and two reserved zero bytes.
constexpr int32_t MOVE_REQUEST_SIZE = 12;
struct MOVE_REQUEST {
  uint32_t id;
  uint16_t x, y;
  uint8_t flag;
};
constexpr plat::FieldSpec MOVE_REQUEST_FIELDS[] = {
    {"id", 0, 4}, {"x", 4, 2}, {"y", 6, 2}, {"flag", 8, 1}, {"zero", 9, 1}, {"reserved", 10, 2},
};
static_assert(plat::checkLayout(MOVE_REQUEST_FIELDS, MOVE_REQUEST_SIZE));
constexpr auto MOVE_REQUEST_WALK = [](auto& r, auto& v) {
  v.u32(r.id);
  v.u16(r.x);
  v.u16(r.y);
  v.u8(r.flag);
  v.zeros(1);
  v.zeros(2);
};
static_assert(plat::walkMatchesLayout<MOVE_REQUEST>(MOVE_REQUEST_FIELDS, MOVE_REQUEST_WALK));

// The tier0 time (ms) of the last walk request sent; the waypoint sender paces itself by it.
extern uint32_t player_walk_request_time;

// Sends 0x30001 for the scene character at the index, with its id as the message argument, and
// stamps the time of the last walk request: net_send_world's result, or -1 (nothing sent, nothing
// stamped) for an index outside the scene's table.
int send_move_request(int32_t index, uint16_t x, uint16_t y, uint8_t flag);
