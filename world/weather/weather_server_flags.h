// The server's weather word for the map's weather.
#pragma once
#include <cstdint>

// Hands the flag word to the map weather (weather_set).
void weather_apply_server_flags(int32_t flags);
