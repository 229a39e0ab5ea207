// itemwrite: writes the item table and the scene table the client loads at start-up. Both are a
// 256-byte header, a 32-bit record count and the records; the records are laid out by the
// client's field tables. Test and sample-folder tool; never linked into the programs.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace itemwrite {

// One effect: a code and its value.
struct Effect {
  int16_t code = 0;
  int32_t value = 0;
};

// The requirement kinds in the order the requirement word flags them (bits 24 to 28).
enum Requirement { kLevel, kStamina, kIntelligence, kStrength, kAgility, kRequirementKinds };
// The durability kinds (bits 16 to 18 of the durability word).
enum class Durability { None, Duration, Nimbus, Magic };

struct ItemSpec {
  uint32_t id = 0;
  std::string name;  // code page 936 bytes
  int16_t icon = -1;
  int16_t level = 0;
  int16_t gearKind = 0;  // 1, 2, 4, ... 64; 0 not wearable
  int16_t races = 255;
  // Up to two values are stored; a third flagged requirement keeps only its flag.
  std::optional<int32_t> requirement[kRequirementKinds];
  Durability durability = Durability::None;
  int32_t durabilityNow = 0;  // checked against the maximum; the table keeps the maximum
  int32_t durabilityMax = 0;
  bool noLimit = false;
  std::vector<Effect> a, b, c;  // at most 3, 3 and 4
  std::string description, note, highlight;
  bool mailable = false;
};

struct SceneSpec {
  uint32_t id = 0;
  std::string name;
};

// Damage for the loaders' tests: a count other than the records', the file cut to a length,
// and a header filled with one byte.
struct Damage {
  std::optional<int32_t> count;
  std::optional<size_t> truncate;
  std::optional<uint8_t> headerFill;
};

// A text too long for its field (or too many effects) throws std::invalid_argument.
std::vector<uint8_t> itemTable(const std::vector<ItemSpec>& items, const Damage& damage = {});
std::vector<uint8_t> sceneTable(const std::vector<SceneSpec>& scenes, const Damage& damage = {});

// A manifest's error: the line it was found on and what is wrong.
class ManifestError : public std::runtime_error {
 public:
  ManifestError(int line, const std::string& what);
  int line() const { return line_; }

 private:
  int line_;
};

struct Manifest {
  std::vector<ItemSpec> items;
  std::vector<SceneSpec> scenes;
};
// Lines: `item ID "NAME" icon=N [level=N] [kind=K] [race=MASK] [req=level:N,strength:N,...]
// [dur=duration:N/M] [nolimit] [A=CODE:VALUE,...] [B=...] [C=...] [desc="..."] [note="..."]
// [highlight="..."] [mail]` and `scene ID "NAME"`; '#' starts a comment; texts take \xNN, \"
// and \\. Every error, a text too long for its field included, throws ManifestError.
Manifest parseManifest(const std::string& text);

// The command: itemwrite [--count N] [--truncate BYTES] [--header-fill BYTE] MANIFEST OUTDIR;
// writes OUTDIR/item_bin.cfg and OUTDIR/scene.bin. 0 on success, 2 on a usage or manifest error.
int runCommand(int argc, char** argv);

}  // namespace itemwrite
