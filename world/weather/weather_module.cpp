// The weather engine module: its state at start, the cloud pictures loaded and released.
#include "world/weather/weather_module.h"

#include "graphics/mda/mda.h"
#include "world/weather/weather.h"

int weather_init() {
  weather_reset();
  return mda_load_file("system/Cloud.ani", &weather_state.cloud_object) == 0 ? 0 : -1;
}

void weather_exit() { mda_object_release(&weather_state.cloud_object); }

void weather_notify(uint32_t /*active*/) {}
