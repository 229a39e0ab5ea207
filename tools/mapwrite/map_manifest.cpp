// The mapwrite command's manifest (format at the top of mapwrite.h).
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/mapwrite/mapwrite.h"
#include "world/map/map_data.h"

namespace mapw {

namespace {

// Reads the whole file as raw bytes and throws when it cannot be opened. Page pictures, mask art
// and grid art are all loaded through this.
std::vector<uint8_t> read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// strtol with base 0 takes decimal, a 0x hex prefix or a leading-0 octal, so "010" reads as 8. An
// empty word, or any character left over after the digits, throws.
long number(const std::string& word) {
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 0);
  if (word.empty() || *end) throw std::runtime_error("not a number: " + word);
  return v;
}

// "key=value" -> value, or throws.
std::string option(const std::string& word, const std::string& key) {
  // rfind at position 0 is a prefix test, so the word must start with exactly "key=".
  if (word.rfind(key + "=", 0) != 0) throw std::runtime_error("expected " + key + "=...: " + word);
  return word.substr(key.size() + 1);
}

// A page is either a host file (relative to the manifest's folder) or an 800 x 600 page of one
// flat colour.
std::vector<uint8_t> page_picture(const std::string& spec, const std::string& folder) {
  if (spec.rfind("from=", 0) == 0) return read_host_file(folder + option(spec, "from"));
  const std::string colour = option(spec, "fill");
  if (colour.size() != 7 || colour[0] != '#') throw std::runtime_error("fill=#RRGGBB expected: " + spec);
  // Only the six digits after '#' are parsed as hex: "#3050C0" gives 0x3050C0, which splits into r
  // 0x30, g 0x50 and b 0xC0.
  const long rgb = std::strtol(colour.c_str() + 1, nullptr, 16);
  return flat_page(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

// The grid is sized from pixels over cell size (800 / 16 = 50 across, 600 / 8 = 75 down, 3750
// cells). Cells are created, all 0, only when still empty, so "size" and "cells" must come before
// the first rect. Reversed ranges fill nothing, cells outside the grid are skipped, and VALUE is
// cut to 16 bits.
void fill_rect(MapFile& map, long x0, long y0, long x1, long y1, long value) {
  const long across = map.width / map.cell_width, down = map.height / map.cell_height;
  if (map.cells.empty()) map.cells.assign(static_cast<size_t>(across * down), 0);
  for (long y = y0; y <= y1; ++y)
    for (long x = x0; x <= x1; ++x)
      if (x >= 0 && y >= 0 && x < across && y < down) map.cells[static_cast<size_t>(y * across + x)] = static_cast<uint16_t>(value);
}

// Mask bits from art: one line a row, one character a pixel, '#' set and '.' clear; each row
// (width / 8) bytes, the leftmost pixel in bit 128. Rows and columns beyond the art stay clear.
std::vector<uint8_t> mask_from_art(const std::string& art, int32_t width, int32_t height) {
  // The stride truncates: a width of 20 gives 2 bytes a row, so only 16 pixels are kept. For
  // example, x = 10 lands in byte 1 under bit 0x80 >> 2 = 0x20.
  const size_t stride = static_cast<size_t>(width / 8);
  std::vector<uint8_t> mask(stride * static_cast<size_t>(height), 0);
  std::istringstream rows(art);
  std::string row;
  // Rows past height, and characters past stride * 8, are never read or checked.
  for (int32_t y = 0; y < height && std::getline(rows, row); ++y) {
    for (size_t x = 0; x < row.size() && x < stride * 8; ++x) {
      if (row[x] == '#') mask[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      else if (row[x] != '.') throw std::runtime_error(std::string("mask art: '#' or '.' expected, not '") + row[x] + "'");
    }
  }
  return mask;
}

}  // namespace

// The folder keeps everything up to and including the last '/', and is "" for a bare file name.
// All relative paths in the manifest are prefixed with it.
MapFile map_from_manifest(const std::string& manifest_path) {
  std::ifstream in(manifest_path);
  if (!in) throw std::runtime_error("cannot read " + manifest_path);
  const size_t slash = manifest_path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : manifest_path.substr(0, slash + 1);
  MapFile map;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    // Lines starting with "page" keep their '#' because fill=#RRGGBB needs it. Such a line
    // therefore cannot carry a trailing comment; the extra words would fail need(4).
    if (const size_t hash = line.find('#'); hash != std::string::npos && line.rfind("page", 0) != 0) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    try {
      const std::string& k = w[0];
      const auto need = [&w](size_t count) {
        if (w.size() != count) throw std::runtime_error("wrong number of words");
      };
      if (k == "title") {
        // The title is the rest of the line after "title" and one separator, inner spaces
        // included. A bare "title" makes substr throw std::out_of_range, which is reported with
        // the line number below.
        map.title = line.substr(line.find("title") + 6);
      } else if (k == "cells") {
        need(3);
        map.cell_width = static_cast<int32_t>(number(w[1]));
        map.cell_height = static_cast<int32_t>(number(w[2]));
      } else if (k == "size") {
        need(3);
        map.width = static_cast<int32_t>(number(w[1]));
        map.height = static_cast<int32_t>(number(w[2]));
      } else if (k == "page") {
        need(4);
        map.pages.push_back({static_cast<int>(number(w[1])), static_cast<int>(number(w[2])), page_picture(w[3], folder)});
      } else if (k == "image") {
        // Seven words, or eight with a mask.
        if (w.size() != 7 && w.size() != 8) throw std::runtime_error("wrong number of words");
        Image im;
        im.left = static_cast<int32_t>(number(w[1]));
        im.top = static_cast<int32_t>(number(w[2]));
        im.width = static_cast<int32_t>(number(w[3]));
        im.height = static_cast<int32_t>(number(w[4]));
        const std::string anchor = option(w[5], "anchor");
        const size_t comma = anchor.find(',');
        if (comma == std::string::npos) throw std::runtime_error("anchor=AX,AY expected");
        // The anchor is split at its first comma: "anchor=12,-4" gives 12 and -4.
        im.anchor_x = static_cast<int16_t>(number(anchor.substr(0, comma)));
        im.anchor_y = static_cast<int16_t>(number(anchor.substr(comma + 1)));
        // Parsed as hex with no check: "flags=1F" and "flags=0x1F" both give 0x1F.
        im.flags = static_cast<uint8_t>(std::strtol(option(w[6], "flags").c_str(), nullptr, 16));
        if (w.size() == 8) {
          const std::vector<uint8_t> art = read_host_file(folder + option(w[7], "mask"));
          im.data = mask_from_art(std::string(art.begin(), art.end()), im.width, im.height);
        } else {
          // Without a mask every bit is set, width / 8 bytes to a row.
          im.data.assign(static_cast<size_t>(im.width / 8) * static_cast<size_t>(im.height), 0xFF);
        }
        map.images.push_back(std::move(im));
      } else if (k == "grid") {
        need(2);
        const std::vector<uint8_t> art = read_host_file(folder + w[1]);
        // This replaces the cells outright, so any rect given earlier is lost, while a rect given
        // later edits this grid.
        map.cells = cells_from_art(std::string(art.begin(), art.end()));
      } else if (k == "rect") {
        need(6);
        fill_rect(map, number(w[1]), number(w[2]), number(w[3]), number(w[4]), number(w[5]));
      } else if (k == "object") {
        need(6);
        map.objects.push_back({w[1], static_cast<int32_t>(number(w[2])), static_cast<int32_t>(number(w[3])),
                               static_cast<int32_t>(number(w[4])), static_cast<int32_t>(number(w[5]))});
      } else if (k == "region") {
        need(3);
        Region g;
        g.name = w[1];
        g.number = static_cast<int32_t>(number(w[2]));
        map.regions.push_back(g);
      } else {
        throw std::runtime_error("unknown statement " + k);
      }
    } catch (const std::exception& e) {
      // Every std::exception, including cells_from_art's invalid_argument, is rethrown as "path:N:
      // message", where N counts lines from 1.
      throw std::runtime_error(manifest_path + ":" + std::to_string(n) + ": " + e.what());
    }
  }
  return map;
}

}  // namespace mapw
