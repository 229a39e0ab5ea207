/*
 * Forwards the server's weather flag word unchanged to weather_set, which decodes it.
 */
#include "world/weather/weather_server_flags.h"

#include "world/weather/weather.h"

void weather_apply_server_flags(int32_t flags) { weather_set(flags); }
