// The item requests the item windows send about the player's own items (message group 0x07).
// Each returns net_send_world's result, or -1 when it sent nothing.
#pragma once
#include <cstdint>

constexpr uint32_t MSG_ITEM_LIST = 0x70001;
constexpr uint32_t MSG_ITEM_DROP = 0x70003;
constexpr uint32_t MSG_ITEM_MOVE = 0x70004;
constexpr uint32_t MSG_ITEM_USE = 0x70005;
constexpr uint32_t MSG_ITEM_TAKE_OFF = 0x70008;
constexpr uint32_t MSG_ITEM_DETAILS = 0x7000d;
constexpr uint32_t MSG_ITEM_OFFER_DETAILS = 0x70018;

// The whole bag.
int item_request_list();
// The whole bag when the current page is not loaded yet; -1 when nothing was sent.
int item_request_list_when_needed();
// The working copy's selected slot (on the source page), when it holds an item and the working
// copy is loaded.
int item_send_drop();
// Uses the working copy's selected slot of the current page; at most one use request (of any
// sender) per 100 ms.
int item_send_use();
// True while a use request was sent less than 100 ms ago.
bool item_use_throttled();
// The same throttle for a use request whose value the caller built (a bank slot).
int item_send_use_value(int32_t value);
// Moves an item: kinds 0 bag, 2 bank, or the storage kind. Nothing is sent while the working
// copy is not loaded, and the drag then ends.
int item_send_move(int32_t source_slot, int32_t target_slot, int32_t source_kind, int32_t target_kind, int32_t amount);
// Takes off the gear of an equipped place onto a target: kind 0 bag (slot -1: anywhere), 1 as
// given, 2 bank, 3 or above storage. An occupied target sends nothing and ends the drag.
int item_send_take_off(int32_t place, int32_t second, int32_t target_slot, int32_t target_kind);
// The details of a hovered item: (kind << 16) | (slot + current page x 24); kind 5 an equipped
// place.
int item_request_details(int32_t kind, int32_t slot);
// The details of an item in the partner's trade offer.
int item_request_offer_details(int32_t kind, int32_t place);
