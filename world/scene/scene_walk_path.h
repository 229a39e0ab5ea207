// The player's planned walk: the waypoints a click on the area map plans, and their sending to
// the server, a few at a time, as the player walks along.
#pragma once
#include <cstdint>

#include "world/map/walk_search.h"

// The route the player walks along (empty when none); planners empty it before path_find.
extern WAYPOINT_ARRAY scene_waypoints;

// Waypoints the sender moves ahead of the last one sent, and its pace (ms since the last walk
// request).
constexpr int32_t SCENE_WAYPOINT_LEAD = 10;
constexpr uint32_t SCENE_WAYPOINT_PACE_MS = 250;
// How far (pixels, on either axis) the player may be from the last sent waypoint for the next to go.
constexpr int32_t SCENE_WAYPOINT_REACH = 255;

// Starts a freshly planned route: flags the waypoint SCENE_WAYPOINT_LEAD places in (the last one
// when the route is shorter) and sends it at once, so that even a short walk has its destination
// at the server. The send's result, or -1 when the route is empty or the player is not in the
// scene (nothing flagged).
int scene_walk_start_route();
// Empties the route (keeping its memory): a route planned on a map that has gone would send the
// player to the old map's points.
void scene_walk_route_clear();
