// The modes archives from other writers (Python's zipfile, Debian's zip) leave on disk: a file
// a patch replaces keeps its mode, so the programs still start whatever the archive stores; a new
// file gets what unzip gives it, less set-id, sticky, group and world write bits, and is never a
// device or a pipe.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/updater/sentinel_fixture.h"
#include "updater/engine/extract_zip.h"
#include "updater/engine/module_path.h"

namespace zip_modes_test {

namespace fs = std::filesystem;
using patch_test::SentinelTest;
using updater::ExtractZipToFolder;
using updater::ModulePath;

// Every entry's bytes: a program that ends with 3.
const std::string kScript = "#!/bin/sh\nexit 3\n";

// Python's zipfile writes the archive: each spec is "name:default" (ZipFile.writestr, which
// stores 0600 as made on Unix), "name:3:<octal st_mode>" (made on Unix) or "name:0:<hex DOS
// attributes>" (made on Windows).
const char* const kPythonWriter =
    "import sys, zipfile\n"
    "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
    "    for spec in sys.argv[2:]:\n"
    "        name, system, *attr = spec.split(':')\n"
    "        data = '#!/bin/sh\\nexit 3\\n'\n"
    "        if system == 'default':\n"
    "            z.writestr(name, data)\n"
    "            continue\n"
    "        zi = zipfile.ZipInfo(name, (2021, 1, 2, 3, 4, 6))\n"
    "        zi.create_system = int(system)\n"
    "        zi.external_attr = int(attr[0], 8) << 16 if system == '3' else int(attr[0], 16)\n"
    "        z.writestr(zi, data)\n";

// The programs the updater starts: read and run bits for their owner, and run bits wherever they
// may be read.
unsigned runnable(unsigned mode) {
  mode |= 0500;
  return mode | (mode & 0044) >> 2;
}

class ZipModes : public SentinelTest {
 protected:
  std::optional<int> shell(const std::string& command) { return run("/bin/sh", {"-c", command}); }
  bool pythonZip(const std::string& zipName, const std::vector<std::string>& specs) {
#ifdef VELDRA_PYTHON3_BIN
    std::vector<std::string> args{"-c", kPythonWriter, game(zipName)};
    args.insert(args.end(), specs.begin(), specs.end());
    return run(VELDRA_PYTHON3_BIN, args) == 0;
#else
    (void)zipName, (void)specs;
    return false;
#endif
  }
  unsigned modeOf(const std::string& rel) const {
    return static_cast<unsigned>(fs::symlink_status(game(rel)).permissions()) & 07777;
  }
  // A program of the player's, as the installer left it.
  void program(const std::string& rel, unsigned mode) {
    put(rel, "#!/bin/sh\nexit 7\n");
    fs::permissions(game(rel), fs::perms(mode));
  }
  void sameFile(const std::string& rel) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(game(rel)))) << rel;
    EXPECT_EQ(get(rel), kScript) << rel;
  }
};

// A patch whose entries store 0600 (Python's writestr) or the modes the publisher's files had
// (Debian's zip over files of 0600 and 0644) replaces update and main: both keep 0755 and start,
// as do the other files the patch replaces with their own modes; new files get the archive's.
TEST_F(ZipModes, AReplacedFileKeepsItsModeAndTheProgramsStart) {
#ifndef VELDRA_PYTHON3_BIN
  GTEST_SKIP() << "python3 is missing";
#endif
  struct Case {
    const char* writer;
    std::vector<std::pair<std::string, unsigned>> want;
  };
  const Case cases[] = {
      {"python", {{"update", 0755}, {"main", 0755}, {"data.txt", 0644}, {"mine.txt", 0600}, {"new.txt", 0600}}},
      {"zip", {{"update", 0755}, {"main", 0755}, {"data.txt", 0644}, {"mine.txt", 0600}, {"new.txt", 0640}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    for (const auto& e : fs::directory_iterator(game(""))) fs::remove_all(e.path());
    program("update", 0755);
    program("main", 0755);
    program("data.txt", 0644);
    program("mine.txt", 0600);
    if (std::string(c.writer) == "python") {
      ASSERT_TRUE(pythonZip(
          "patch.zip", {"update:default", "main:default", "data.txt:default", "mine.txt:default", "new.txt:default"}));
    } else {
      if (!fs::exists("/usr/bin/zip")) GTEST_SKIP() << "Debian's zip is missing";
      // The publisher's files: update 0600, main 0644, data.txt 0755, mine.txt 0666, new.txt 0640.
      const std::string made =
          "mkdir src && cd src && for f in update main data.txt mine.txt new.txt; do "
          "printf '#!/bin/sh\\nexit 3\\n' > $f; done && chmod 600 update && chmod 644 main && "
          "chmod 755 data.txt && chmod 666 mine.txt && chmod 640 new.txt && "
          "/usr/bin/zip -q ../patch.zip update main data.txt mine.txt new.txt";
      ASSERT_EQ(shell("cd '" + game("") + "' && " + made), 0);
      fs::remove_all(game("src"));
    }
    ASSERT_EQ(ExtractZipToFolder(ModulePath("patch.zip"), ModulePath("")), 1);
    for (const auto& [name, mode] : c.want) {
      sameFile(name);
      EXPECT_EQ(modeOf(name), mode) << name;
    }
    for (const char* started : {"update", "main"}) EXPECT_EQ(run(game(started), {}), 3) << started;
  }
}

// New files of every kind an archive made on Unix can claim (set-id, sticky, world writable, a
// pipe, devices, a socket) or made on Windows: a regular file with the entry's bytes, with the
// mode unzip gives the same entry of the same archive less group and world write; an entry that
// stores no permission bits at all gets what one made on Windows gets. A new program starts.
TEST_F(ZipModes, NewFilesAsUnzipGivesThemLessWhatIsNeverGiven) {
#ifndef VELDRA_PYTHON3_BIN
  GTEST_SKIP() << "python3 is missing";
#endif
  if (!fs::exists("/usr/bin/unzip")) GTEST_SKIP() << "Debian's unzip is missing";
  const std::vector<std::string> specs = {
      "setuid:3:104755",  "setgid:3:102755",   "sticky:3:101777", "world:3:100777",   "group:3:100775",
      "private:3:100600", "readonly:3:100444", "fifo:3:010644",   "chardev:3:020644", "blockdev:3:060644",
      "socket:3:140644",  "windows:0:20",      "none:3:100000",   "replaceself:0:20",
  };
  ASSERT_TRUE(pythonZip("new.zip", specs));
  ASSERT_EQ(shell("/usr/bin/unzip -q '" + game("new.zip") + "' -d '" + game("unzipped") + "'"), 0);
  fs::create_directory(game("out"));
  ASSERT_EQ(ExtractZipToFolder(ModulePath("new.zip"), ModulePath("out")), 1);
  for (const std::string& spec : specs) {
    const std::string name = spec.substr(0, spec.find(':'));
    SCOPED_TRACE(name);
    sameFile("out/" + name);
    if (name == "none") {
      EXPECT_EQ(modeOf("out/none"), modeOf("out/windows"));
    } else if (name == "replaceself") {
      EXPECT_EQ(modeOf("out/replaceself"), runnable(modeOf("unzipped/replaceself") & 0755));
    } else {
      EXPECT_EQ(modeOf("out/" + name), modeOf("unzipped/" + name) & 0755);
    }
  }
  EXPECT_EQ(run(game("out/replaceself"), {}), 3);
}

// Under the player's umask (077, 027), a new file gets what unzip gives it, never a set-id or
// sticky bit (where the umask takes bits, the mode is set after the file is made); a new program,
// in any letter case, still starts for its owner.
TEST_F(ZipModes, NewFilesHonourTheUmaskAsUnzipDoes) {
#ifndef VELDRA_PYTHON3_BIN
  GTEST_SKIP() << "python3 is missing";
#endif
  if (!fs::exists("/usr/bin/unzip")) GTEST_SKIP() << "Debian's unzip is missing";
  const std::vector<std::string> plain{"windows.txt", "unix.txt", "setid.txt", "sticky.txt"};
  const std::vector<std::string> programs{"main", "Update", "sub/MAIN", "ReplaceSelf"};
  ASSERT_TRUE(pythonZip("new.zip", {"windows.txt:0:20", "unix.txt:3:100644", "setid.txt:3:106755",
                                    "sticky.txt:3:101755", "main:0:20", "Update:3:104600", "sub/MAIN:3:100600",
                                    "ReplaceSelf:3:102600"}));
  for (const char* umask : {"077", "027"}) {
    SCOPED_TRACE(umask);
    for (const char* folder : {"ours", "unzipped"}) fs::remove_all(game(folder));
    fs::create_directory(game("ours"));
    const std::string both = std::string("umask ") + umask +
                             " && /usr/bin/unzip -q new.zip -d unzipped && \"$UNPACK\"" + " new.zip ours";
    const int pid = veldra_test::startProcess("/bin/sh", {"-c", "cd \"$G\" && " + both},
                                              {{"G", game("")},
                                               {"UNPACK", VELDRA_ZIP_UNPACK_BIN},
                                               {"VELDRA_GAME_DIR", game("")},
                                               {"VELDRA_PLATFORM", "headless"}});
    ASSERT_GT(pid, 0);
    ASSERT_EQ(veldra_test::waitProcess(pid, 20000), 0);
    for (const std::string& name : plain) EXPECT_EQ(modeOf("ours/" + name), modeOf("unzipped/" + name) & 0755) << name;
    for (const std::string& name : programs) {
      EXPECT_EQ(modeOf("ours/" + name), runnable(modeOf("unzipped/" + name) & 0755)) << name;
      EXPECT_EQ(run(game("ours/" + name), {}), 3) << name;
    }
  }
}

}  // namespace zip_modes_test
