// The weather's clock test: a time of 0 is due at once (the first update and the first wind
// change), any other time once the clock reaches it, across the clock's wrap.
#pragma once
#include <cstdint>

inline bool weather_time_due(uint32_t now, uint32_t at) { return at == 0 || static_cast<int32_t>(now - at) >= 0; }
