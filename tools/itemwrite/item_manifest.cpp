// The manifest language and the command line of itemwrite.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/itemwrite/itemwrite.h"

namespace itemwrite {

ManifestError::ManifestError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}

namespace {

// Splits a line into words; a quoted part keeps its blanks and its escapes (undone later).
std::vector<std::string> words(const std::string& line, int n) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, any = false;
  // A '#' starts a comment only at the start of a word, so a#b stays one word. Blanks and CR end a
  // word, and a quote anywhere in a word opens a quoted run, which keeps desc="two words" as one
  // word. Inside quotes a backslash carries the next character along, so \" does not close the
  // run.
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      cur += c;
      if (c == '\\' && i + 1 < line.size()) cur += line[++i];
      else if (c == '"') quoted = false;
      continue;
    }
    if (c == '#' && !any) break;
    if (c == ' ' || c == '\t' || c == '\r') {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
      continue;
    }
    if (c == '"') quoted = true;
    cur += c;
    any = true;
  }
  if (quoted) throw ManifestError(n, "unterminated text");
  if (any) out.push_back(cur);
  return out;
}

std::string unquote(const std::string& w, int n) {
  // The word must begin and end with a quote; only the characters between them are decoded.
  if (w.size() < 2 || w.front() != '"' || w.back() != '"') throw ManifestError(n, "expected a quoted text: " + w);
  std::string out;
  for (size_t i = 1; i + 1 < w.size(); ++i) {
    if (w[i] != '\\') {
      out += w[i];
      continue;
    }
    // An escape needs at least one character before the closing quote, so a backslash right before
    // it is a bad escape.
    if (i + 2 >= w.size()) throw ManifestError(n, "bad escape");
    const char e = w[++i];
    if (e == '"' || e == '\\') {
      out += e;
    } else if (e == 'x' && i + 3 < w.size() && std::isxdigit(static_cast<unsigned char>(w[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(w[i + 2]))) {
      // \x needs two hex digits with the closing quote still after them; "\x4a" gives the byte
      // 0x4A.
      out += static_cast<char>(std::stoi(w.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      throw ManifestError(n, std::string("bad escape \\") + e);
    }
  }
  return out;
}

int64_t number(const std::string& s, int n, int64_t lo, int64_t hi) {
  size_t used = 0;
  int64_t v = 0;
  try {
    v = std::stoll(s, &used, 0);
  } catch (const std::exception&) {
    used = 0;
  }
  if (s.empty() || used != s.size()) throw ManifestError(n, "not a number: " + s);
  if (v < lo || v > hi) throw ManifestError(n, "out of range: " + s);
  return v;
}

// Splits the way getline does: an empty string gives no parts and a trailing separator adds none,
// so "a,b," gives a and b, while ",a" gives an empty first part.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, sep)) out.push_back(part);
  return out;
}

std::vector<Effect> effects(const std::string& s, int n) {
  std::vector<Effect> out;
  // Each comma part must be exactly CODE:VALUE, so "5:10,6:-3" gives two effects and an empty
  // value gives none. The writer checks the counts later.
  for (const std::string& e : split(s, ',')) {
    const auto cv = split(e, ':');
    if (cv.size() != 2) throw ManifestError(n, "expected CODE:VALUE: " + e);
    out.push_back({static_cast<int16_t>(number(cv[0], n, INT16_MIN, INT16_MAX)),
                   static_cast<int32_t>(number(cv[1], n, INT32_MIN, INT32_MAX))});
  }
  return out;
}

ItemSpec item(const std::vector<std::string>& w, int n) {
  if (w.size() < 3) throw ManifestError(n, "item ID \"NAME\" ...");
  ItemSpec it;
  it.id = static_cast<uint32_t>(number(w[1], n, 0, UINT32_MAX));
  it.name = unquote(w[2], n);
  for (size_t i = 3; i < w.size(); ++i) {
    const std::string& opt = w[i];
    const size_t eq = opt.find('=');
    const std::string key = opt.substr(0, eq);
    const std::string val = eq == std::string::npos ? "" : opt.substr(eq + 1);
    // nolimit and mail are matched as whole words; every other option is matched by the text
    // before its first '='.
    if (opt == "nolimit") it.noLimit = true;
    else if (opt == "mail") it.mailable = true;
    else if (key == "icon") it.icon = static_cast<int16_t>(number(val, n, -1, INT16_MAX));
    else if (key == "level") it.level = static_cast<int16_t>(number(val, n, INT16_MIN, INT16_MAX));
    else if (key == "kind") it.gearKind = static_cast<int16_t>(number(val, n, INT16_MIN, INT16_MAX));
    else if (key == "race") it.races = static_cast<int16_t>(number(val, n, INT16_MIN, INT16_MAX));
    else if (key == "desc") it.description = unquote(val, n);
    else if (key == "note") it.note = unquote(val, n);
    else if (key == "highlight") it.highlight = unquote(val, n);
    else if (key == "A") it.a = effects(val, n);
    else if (key == "B") it.b = effects(val, n);
    else if (key == "C") it.c = effects(val, n);
    else if (key == "req") {
      // The order must match the Requirement enum, because the matched index is the slot used in
      // it.requirement.
      static const char* const kinds[] = {"level", "stamina", "intelligence", "strength", "agility"};
      for (const std::string& r : split(val, ',')) {
        const auto kv = split(r, ':');
        int k = 0;
        while (k < kRequirementKinds && (kv.size() != 2 || kv[0] != kinds[k])) ++k;
        if (k == kRequirementKinds) throw ManifestError(n, "unknown requirement: " + r);
        it.requirement[k] = static_cast<int32_t>(number(kv[1], n, 0, 0xFFF));
      }
    } else if (key == "dur") {
      const auto kv = split(val, ':');
      const auto nm = kv.size() == 2 ? split(kv[1], '/') : std::vector<std::string>{};
      if (nm.size() != 2) throw ManifestError(n, "expected dur=KIND:N/M");
      if (kv[0] == "duration") it.durability = Durability::Duration;
      else if (kv[0] == "nimbus") it.durability = Durability::Nimbus;
      else if (kv[0] == "magic") it.durability = Durability::Magic;
      else throw ManifestError(n, "unknown durability kind: " + kv[0]);
      it.durabilityNow = static_cast<int32_t>(number(nm[0], n, 0, 0xFFFF));
      // The maximum's lower bound is the current value, so dur=magic:9/5 fails as out of range.
      it.durabilityMax = static_cast<int32_t>(number(nm[1], n, it.durabilityNow, 0xFFFF));
    } else {
      throw ManifestError(n, "unknown option: " + opt);
    }
  }
  // The field widths and effect counts are checked by the writer; report them on this line.
  try {
    // The record is written once and thrown away, only so the writer's invalid_argument (a text
    // too long, too many effects) comes back as a ManifestError that carries this line.
    itemTable({it});
  } catch (const std::invalid_argument& e) {
    throw ManifestError(n, e.what());
  }
  return it;
}

SceneSpec scene(const std::vector<std::string>& w, int n) {
  if (w.size() != 3) throw ManifestError(n, "scene ID \"NAME\"");
  SceneSpec s{static_cast<uint32_t>(number(w[1], n, 0, UINT32_MAX)), unquote(w[2], n)};
  try {
    sceneTable({s});
  } catch (const std::invalid_argument& e) {
    throw ManifestError(n, e.what());
  }
  return s;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open and a failed write both leave the stream failed, so either one returns false.
  return static_cast<bool>(out);
}

}  // namespace

Manifest parseManifest(const std::string& text) {
  Manifest m;
  std::stringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // Lines count from 1; blank and comment-only lines give no words and are skipped.
    const std::vector<std::string> w = words(line, n);
    if (w.empty()) continue;
    if (w[0] == "item") m.items.push_back(item(w, n));
    else if (w[0] == "scene") m.scenes.push_back(scene(w, n));
    else throw ManifestError(n, "unknown line: " + w[0]);
  }
  return m;
}

int runCommand(int argc, char** argv) {
  Damage damage;
  std::vector<std::string> args;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      const bool hasValue = i + 1 < argc;
      if (a == "--count" && hasValue) damage.count = static_cast<int32_t>(number(argv[++i], 0, INT32_MIN, INT32_MAX));
      else if (a == "--truncate" && hasValue) damage.truncate = static_cast<size_t>(number(argv[++i], 0, 0, INT32_MAX));
      else if (a == "--header-fill" && hasValue) damage.headerFill = static_cast<uint8_t>(number(argv[++i], 0, 0, 255));
      else args.push_back(a);
    }
  } catch (const ManifestError& e) {
    std::fprintf(stderr, "itemwrite: %s\n", e.what());
    return 2;
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: itemwrite [--count N] [--truncate BYTES] [--header-fill BYTE] MANIFEST OUTDIR\n");
    return 2;
  }
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "itemwrite: cannot read %s\n", args[0].c_str());
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  Manifest m;
  try {
    m = parseManifest(text.str());
  } catch (const ManifestError& e) {
    std::fprintf(stderr, "itemwrite: %s: %s\n", args[0].c_str(), e.what());
    return 2;
  }
  // Both tables get the same damage; if the item table cannot be written, the scene table is not
  // attempted.
  if (!writeFile(args[1] + "/item_bin.cfg", itemTable(m.items, damage)) ||
      !writeFile(args[1] + "/scene.bin", sceneTable(m.scenes, damage))) {
    std::fprintf(stderr, "itemwrite: cannot write into %s\n", args[1].c_str());
    return 2;
  }
  return 0;
}

}  // namespace itemwrite
