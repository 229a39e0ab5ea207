// Texts the item replies and windows share.
#pragma once

constexpr const char* ITEM_TEXT_LOCKED = "The item is locked, unable to be sold, traded and discarded.";
