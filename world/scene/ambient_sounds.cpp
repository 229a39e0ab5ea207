/*
 * Keeps the map's sound objects playing while the player's character is within AMBIENT_REACH of
 * them and stops them once it is not. ambient_sounds_update visits every map object, but each one
 * at most once per AMBIENT_CHECK_MS. For a sound object in reach it derives a volume from the
 * distance and a pan from the horizontal offset. A sound not yet playing is started with these
 * values, and one already playing only has its voice adjusted. scene_reset_near_map_objects clears
 * the playing mark of sound objects in reach, so the next update starts them anew.
 */
#include "world/scene/ambient_sounds.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/sound.h"
#include "base/sound/sound_front.h"
#include "core/settings/settings.h"
#include "plat/tier0.h"
#include "world/map/map_data.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr int32_t kPanDeadZone = 200;
constexpr int32_t kPanSpan = 1200;
constexpr int32_t kPanFull = 10000;
constexpr int32_t kQuietest = -3000;
constexpr int32_t kFloor = -10000;  // the voice volume scale's silence

void stop(MAP_OBJECT& o) {
  if (o.voice >= 0) sound_stop_voice(o.voice);
  o.voice = -1;
  o.playing = 0;
}

}  // namespace

// Offsets under 200 pixels pan to 0, and beyond that each 12 pixels add one percent. For dx 800, p
// = 600*100/1200 = 50 and the pan is 5000. For dx -300, p = 8 and the pan is -800. Offsets of 1400
// or more reach 10000.
int32_t ambient_pan(int32_t dx) {
  const int64_t a = std::llabs(static_cast<int64_t>(dx));
  if (a < kPanDeadZone) return 0;
  const int64_t p = (a - kPanDeadZone) * 100 / kPanSpan;
  int32_t pan = 0;
  if (p < 1) {
    pan = 0;
  } else if (p > 99) {
    pan = kPanFull;
  } else {
    pan = static_cast<int32_t>(p * 100);
  }
  return dx < 0 ? -pan : pan;
}

// One percent of loudness goes per 15 pixels: distance 0 gives 0, distance 750 gives 50*30-3000 =
// -1500, and 1500 or more gives -3000.
int32_t ambient_distance_volume(int64_t distance) {
  const int64_t v = 100 - distance / 15;
  if (v < 1) return kQuietest;
  if (v >= 100) return 0;
  return static_cast<int32_t>(v * 3000 / 100 - 3000);
}

void ambient_sounds_update() {
  const uint32_t now = plat::tier0::msTime();
  const int32_t player = scene_player_slot();
  for (MAP_OBJECT& o : map_record.objects) {
    // The signed difference keeps the test right when the millisecond clock wraps.
    if (static_cast<int32_t>(now - o.next_check) < 0) continue;
    o.next_check = now + AMBIENT_CHECK_MS;
    if (o.kind != MAP_OBJECT_SOUND) continue;
    bool near = false;
    int64_t dx = 0, d2 = 0;
    if (player >= 0) {
      const SCENE_CHAR& p = scene_chars[player];
      dx = static_cast<int64_t>(o.x) - p.x;
      const int64_t dy = static_cast<int64_t>(o.y) - p.y;
      d2 = dx * dx + dy * dy;
      near = d2 <= static_cast<int64_t>(AMBIENT_REACH) * AMBIENT_REACH;
    }
    if (!near) {
      if (o.playing) stop(o);
      continue;
    }
    // The distance is the square root of d2, truncated to whole pixels.
    const int32_t volume = ambient_distance_volume(static_cast<int64_t>(std::sqrt(static_cast<double>(d2))));
    const int32_t pan = ambient_pan(static_cast<int32_t>(dx));
    if (!o.playing) {
      char path[MAP_NAME_FIELD + 8];
      std::snprintf(path, sizeof path, "EFC\\%s", o.name);
      int32_t voice = -2;
      // A failed start leaves voice -2 but still marks the object playing. It is therefore not
      // retried until it leaves reach or is reset, and later updates skip its voice.
      if (play_sound_effect(0, path, nullptr, 0, 1, volume, pan, &voice) != 0) voice = -2;
      o.voice = voice;
      o.playing = 1;
    } else if (o.voice >= 0) {
      // The settings volume scales the span above silence. For volume -1500 at 50 percent:
      // 8500*50/100 - 10000 = -5750.
      const int64_t scaled = static_cast<int64_t>(volume - kFloor) * settings.volume / 100 + kFloor;
      sound_set_voice_volume(o.voice, static_cast<int32_t>(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX)));
      sound_set_voice_pan(o.voice, pan);
    }
  }
}

// Uses the same squared-distance reach test as the update. Without a player slot nothing is in
// earshot.
bool scene_obj_in_earshot(const MAP_OBJECT& o) {
  const int32_t player = scene_player_slot();
  if (player < 0) return false;
  const SCENE_CHAR& p = scene_chars[player];
  const int64_t dx = static_cast<int64_t>(o.x) - p.x, dy = static_cast<int64_t>(o.y) - p.y;
  return dx * dx + dy * dy <= static_cast<int64_t>(AMBIENT_REACH) * AMBIENT_REACH;
}

void scene_reset_near_map_objects() {
  for (MAP_OBJECT& o : map_record.objects) {
    if (o.kind == MAP_OBJECT_SOUND && scene_obj_in_earshot(o)) o.playing = 0;
  }
}
