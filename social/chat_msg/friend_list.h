// The friend list's requests, notices and the handlers of the server's friend messages (group
// 0x03 of the world link, through the client core's relays).
#pragma once
#include <cstdint>

#include "base/chat/friend_table.h"

constexpr const char* FRIEND_LIST_FULL = "Your friendlist is full, unable to perform the operation!";

// The title of a relation by its kind (0..3) and points (steps at 1000 .. 4000); "" for other
// kinds. One shared buffer, overwritten by the next call.
const char* friend_relation_title(uint32_t kind, uint32_t points);

// Asks the server to add the character as friend (0), guest (1) or blocked (2), or to change its
// kind; a full table or an entry of that kind already there is told instead.
void friend_request_add(uint32_t id, int32_t kind);
// Sends 0x3001D: the id as argument, the kind as a 4-byte payload.
void friend_request_set_kind(uint32_t id, int32_t kind);

// 0x30017 with a record: the entry takes the first free slot (none, or the id already there:
// ignored) and is announced.
void friend_on_added(const FRIEND_RECORD& record);
// 0x30019: the slot of the record's id (and the details record when it shows that id) overwritten.
void friend_on_record(const FRIEND_RECORD& record);
// 0x3001A and 0x3001B: the online state stored and announced with the relation title.
void friend_on_online_state(uint32_t id, uint8_t state);
// 0x3001D: the kind byte.
void friend_on_kind(uint32_t id, uint32_t kind);
// 0x30020: the relation points (the lists are not rebuilt).
void friend_on_points(uint32_t id, uint32_t points);
