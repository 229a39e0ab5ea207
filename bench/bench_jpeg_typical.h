// Source pictures of the kinds a game's JPEGs hold, for figures at typical bit rates (about 0.4 to
// 1.5 bits per pixel at ordinary qualities): a photograph-like scene (smooth shading over a few
// scales, soft edges, a little sensor noise) and game art (flat-shaded shapes with dark outlines,
// gentle gradients, small detail). The test source of jpegref is mostly noise and hard edges and
// codes at 2-4 bits per pixel; these code like the pictures users have.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/jpegwriter/jpegref.h"

namespace bench_jpeg {

namespace typical_detail {

inline uint32_t mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// Smoothly interpolated lattice noise in [0, 1) at cell size `cell`.
inline float lattice(int x, int y, int cell, uint32_t seed) {
  const int gx = x / cell, gy = y / cell;
  float fx = float(x % cell) / float(cell), fy = float(y % cell) / float(cell);
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  auto at = [&](int i, int j) { return float(mix(uint32_t(i) * 0x9e3779b1u ^ uint32_t(j) * 0x85ebca77u ^ seed) >> 8) / 16777216.0f; };
  const float a = at(gx, gy), b = at(gx + 1, gy), c = at(gx, gy + 1), d = at(gx + 1, gy + 1);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

inline uint8_t clamp8(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); }

}  // namespace typical_detail

// A photograph-like R,G,B scene: sky-to-ground shading, hills of several scales, colour that
// follows brightness, mild noise.
inline jpegref::Image photo_source(int w, int h) {
  using namespace typical_detail;
  jpegref::Image img{w, h, 3, std::vector<uint8_t>(size_t(w) * h * 3)};
  uint32_t noise = 0x2468aceu;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float v = 0, amp = 1, sum = 0;
      for (int cell = 160; cell >= 5; cell /= 2, amp *= 0.55f) {
        v += amp * lattice(x, y, cell, uint32_t(cell) * 7919u);
        sum += amp;
      }
      v /= sum;
      const float horizon = 0.45f * float(h) + 40.0f * (lattice(x, 0, 97, 11u) - 0.5f);
      const float hue = lattice(x, y, 210, 77u);
      float r, g, b;
      if (float(y) < horizon) {  // sky: blue shading with soft clouds
        const float t = float(y) / horizon;
        const float cloud = std::max(0.0f, v - 0.45f) * 2.2f;
        r = 90 + 70 * t + 150 * cloud;
        g = 140 + 50 * t + 120 * cloud;
        b = 210 + 20 * t + 40 * cloud;
      } else {  // ground: greens and browns with texture
        const float t = (float(y) - horizon) / (float(h) - horizon + 1);
        r = 60 + 120 * v * (0.6f + hue) - 20 * t;
        g = 70 + 110 * v + 30 * hue;
        b = 30 + 60 * v * (1.2f - hue);
      }
      noise = noise * 1664525u + 1013904223u;
      const float n = float(int(noise >> 28) - 8) * 0.5f;
      uint8_t* p = &img.px[(size_t(y) * w + x) * 3];
      p[0] = clamp8(r + n);
      p[1] = clamp8(g + n);
      p[2] = clamp8(b + n);
    }
  return img;
}

// Game-art-like R,G,B picture: a shaded backdrop, tiles of flat colour, round and square shapes
// with dark outlines and a highlight, small dots of detail.
inline jpegref::Image art_source(int w, int h) {
  using namespace typical_detail;
  jpegref::Image img{w, h, 3, std::vector<uint8_t>(size_t(w) * h * 3)};
  struct Shape {
    float cx, cy, r;
    bool round;
    uint8_t c[3];
  };
  std::vector<Shape> shapes;
  for (uint32_t i = 0; i < 60; ++i) {
    const uint32_t a = mix(i * 3 + 1), b = mix(i * 3 + 2), c = mix(i * 3 + 3);
    shapes.push_back({float(a % uint32_t(w)), float(b % uint32_t(h)), float(12 + c % 70), (c >> 8 & 1) != 0,
                      {uint8_t(40 + (c >> 10) % 200), uint8_t(40 + (c >> 18) % 200), uint8_t(40 + (a >> 20) % 200)}});
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // backdrop: vertical gradient and checker tiles of two close shades
      const bool tile = ((x / 48) + (y / 48)) & 1;
      float r = 70 + 60 * float(y) / float(h) + (tile ? 12 : 0);
      float g = 90 + 40 * float(y) / float(h) + (tile ? 10 : 0);
      float b = 120 - 30 * float(y) / float(h) + (tile ? 8 : 0);
      for (const Shape& s : shapes) {
        const float dx = float(x) - s.cx, dy = float(y) - s.cy;
        const float d = s.round ? std::sqrt(dx * dx + dy * dy) : std::max(std::fabs(dx), std::fabs(dy));
        if (d > s.r) continue;
        if (d > s.r - 2.5f) {  // outline
          r = g = b = 25;
          continue;
        }
        const float light = 1.0f + 0.35f * (-dx - dy) / (2 * s.r);  // highlight to the top left
        r = s.c[0] * light;
        g = s.c[1] * light;
        b = s.c[2] * light;
      }
      if ((mix(uint32_t(x / 3) * 31u + uint32_t(y / 3) * 7u) & 255) == 0) r = g = b = 235;  // sparkles
      uint8_t* p = &img.px[(size_t(y) * w + x) * 3];
      p[0] = clamp8(r);
      p[1] = clamp8(g);
      p[2] = clamp8(b);
    }
  return img;
}

}  // namespace bench_jpeg
