// Archives that name one file twice, exactly or in another letter case of the name or of a
// folder, from every writer: the file goes in once, with the later entry's bytes, whether it is
// new or the player's, as unpacking one entry after the other has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "plat/cp936.h"
#include "tests/support/child_process.h"
#include "tests/updater/sentinel_fixture.h"
#include "updater/engine/extract_zip.h"
#include "updater/engine/module_path.h"

namespace zip_twice_test {

namespace fs = std::filesystem;
using patch_test::SentinelTest;
using updater::ExtractZipToFolder;
using updater::ModulePath;

// Python's zipfile writes one entry for each "name=bytes" argument, in order, as made on the
// system given (3: Unix, 0: Windows); it warns about a name it already wrote, and writes it.
const char* const kPythonWriter =
    "import sys, warnings, zipfile\n"
    "warnings.simplefilter('ignore')\n"
    "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
    "    for spec in sys.argv[3:]:\n"
    "        name, data = spec.split('=', 1)\n"
    "        zi = zipfile.ZipInfo(name, (2021, 1, 2, 3, 4, 6))\n"
    "        zi.create_system = int(sys.argv[2])\n"
    "        zi.external_attr = 0o644 << 16 if sys.argv[2] == '3' else 0x20\n"
    "        z.writestr(zi, data)\n";

// One target named twice: the two entries' names, whether the player has the file (under the
// first name), and whether a writer that takes names from a folder (Debian's zip) can write it.
struct Pair {
  std::string first, second;
  bool players = false;
  bool fromFolder = true;
};

const std::vector<Pair> kPairs = {
    {"dupnew.txt", "dupnew.txt", false, false},
    {"CaseNew.txt", "casenew.txt"},
    {"Q/Case.TXT", "q/case.txt"},
    {"CASEDIR/a.txt", "casedir/A.TXT"},
    {"deep/er/Twice.txt", "DEEP/ER/twice.TXT"},
    {"had.txt", "had.txt", true, false},
    {"Mine.txt", "MINE.TXT", true},
    {"old/f.txt", "OLD/F.txt", true},
};

class ZipTwice : public SentinelTest {
 protected:
  // The archive's entries: each pair's first name with "1 <name>", then each second with "2 <name>".
  std::vector<std::pair<std::string, std::string>> entries(bool fromFolder) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const int round : {1, 2})
      for (const Pair& p : kPairs)
        if (p.fromFolder || !fromFolder) {
          const std::string& name = round == 1 ? p.first : p.second;
          out.emplace_back(name, std::to_string(round) + " " + name);
        }
    return out;
  }
  // "patch.zip" in the game folder from one writer; false when it cannot be made.
  bool write(const std::string& writer) {
    if (writer == "mkzip") {
      std::vector<mkzip::Entry> list;
      for (const auto& [name, data] : entries(false)) list.push_back(file(name, data));
      zip(list, "patch.zip");
      return true;
    }
    if (writer == "zip") {
      // Debian's zip over a folder of the files: the first names, then the second ones added to
      // the archive (zip orders the names of one call its own way).
      std::vector<std::string> first, second;
      for (const auto& [name, data] : entries(true)) {
        dir.write("src/" + name, data);
        (data[0] == '1' ? first : second).push_back(name);
      }
      bool made = true;
      for (const std::vector<std::string>* names : {&first, &second}) {
        std::vector<std::string> args{"-c", "cd \"$0\" && exec /usr/bin/zip -q ../patch.zip \"$@\"",
                                      dir.hostPath("src")};
        args.insert(args.end(), names->begin(), names->end());
        made = made && run("/bin/sh", args) == 0;
      }
      made = made && fs::exists(dir.hostPath("patch.zip"));
      if (made) fs::rename(dir.hostPath("patch.zip"), game("patch.zip"));
      fs::remove_all(dir.hostPath("src"));
      return made;
    }
#ifdef VELDRA_PYTHON3_BIN
    std::vector<std::string> args{"-c", kPythonWriter, game("patch.zip"), writer == "python" ? "3" : "0"};
    for (const auto& [name, data] : entries(false)) {
      std::string stored = name;
      // An archive made on Windows may separate its folders with backslashes.
      if (writer == "windows") std::replace(stored.begin(), stored.end(), '/', '\\');
      args.push_back(stored + "=" + data);
    }
    return run(VELDRA_PYTHON3_BIN, args) == 0;
#else
    return false;
#endif
  }
  // The names in the folder of `rel` that are `rel`'s last part in another letter case.
  std::vector<std::string> lookAlikes(const std::string& rel) const {
    std::vector<std::string> out;
    const fs::path path(rel);
    const std::string want = plat::cp936::asciiLower(path.filename().string());
    for (const auto& e : fs::directory_iterator(game(path.parent_path().string())))
      if (plat::cp936::asciiLower(e.path().filename().string()) == want) out.push_back(e.path().filename().string());
    return out;
  }
};

// Every pair from every writer, in one archive: one file for each, under the name the folder had
// or the first entry gave it, with the second entry's bytes; the player's other files stay.
TEST_F(ZipTwice, TheLaterEntryWinsFromEveryWriter) {
  for (const std::string writer : {"mkzip", "python", "windows", "zip"}) {
    SCOPED_TRACE(writer);
    for (const auto& e : fs::directory_iterator(game(""))) fs::remove_all(e.path());
    for (const Pair& p : kPairs)
      if (p.players) put(p.first, "the player's " + p.first);
    put("other.txt", "the player's other");
    if (writer == "zip" && !fs::exists("/usr/bin/zip")) continue;
    if (writer != "mkzip" && writer != "zip") {
#ifndef VELDRA_PYTHON3_BIN
      continue;
#endif
    }
    ASSERT_TRUE(write(writer));
    hp().debugLines().clear();
    ASSERT_EQ(ExtractZipToFolder(ModulePath("patch.zip"), ModulePath("")), 1)
        << testing::PrintToString(hp().debugLines());
    for (const Pair& p : kPairs) {
      if (writer == "zip" && !p.fromFolder) continue;
      SCOPED_TRACE(p.first + " and " + p.second);
      // The name as it was made: a folder's by its first entry, the file's too where it is new.
      EXPECT_EQ(lookAlikes(p.first), std::vector<std::string>{fs::path(p.first).filename().string()});
      EXPECT_EQ(get(p.first), "2 " + p.second);
    }
    EXPECT_EQ(get("other.txt"), "the player's other");
    for (const char* never : {"q", "casedir", "DEEP", "OLD"}) EXPECT_FALSE(has(never)) << never;
    for (const auto& e : fs::recursive_directory_iterator(game("")))
      EXPECT_NE(e.path().filename().string().rfind(".unzip-", 0), 0u) << e.path();
  }
}

}  // namespace zip_twice_test
