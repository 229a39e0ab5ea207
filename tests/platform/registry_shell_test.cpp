// Registry stand-in (registry.ini over defaults) and the shell's Windows command-line splitting.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/common/common.h"
#include "plat/headless.h"
#include "plat/platform.h"
#include "tests/support/temp_game_dir.h"

using plat::Hive;

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
 public:
  // Copies any earlier value into a string before calling setenv, since the pointer from getenv
  // may not stay valid afterwards. A null value unsets the variable, which is how the "(unset)"
  // cases below are made.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // old_ stays empty when the variable was not set, so the destructor can tell "unset" apart
    // from "set to an empty string".
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // Puts back the earlier value, or unsets the variable if there was none, so one test's
  // environment does not reach the next.
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Not owned: the caller's string must outlive this object. Every caller here passes a string
  // literal.
  const char* name_;
  std::optional<std::string> old_;
};

// The registry as a platform makes it from the game folder's registry.ini.
std::unique_ptr<plat::common::IniRegistry> fromGameFolder(const veldra_test::TempGameDir& dir) {
  // Rooting the file system at the temporary folder and reading registry.ini through it follows
  // the route a platform takes at start, without installing a platform.
  auto files = plat::makePosixFileSystem(dir.path());
  const plat::common::RegistryFile ini = plat::common::readRegistryFile(*files);
  return plat::common::makeIniRegistry(ini.text, ini.name);
}

// With empty ini text only the defaults answer. The locale default follows LANG: zh_CN, with or
// without an encoding suffix, gives 00000804, while zh_TW, en_US and an unset LANG all give
// 00000409.
TEST(RegistryShell, DefaultsFollowLang) {
  struct Case {
    const char* lang;
    const char* locale;
  } cases[] = {{"zh_CN.UTF-8", "00000804"}, {"zh_CN", "00000804"}, {"zh_TW.UTF-8", "00000409"},
               {"en_US.UTF-8", "00000409"}, {nullptr, "00000409"}};
  for (const auto& c : cases) {
    ScopedEnv lang("LANG", c.lang);
    // The registry is made inside the loop, after ScopedEnv, so it sees this case's LANG.
    auto reg = plat::common::makeIniRegistry("");
    EXPECT_EQ(reg->readString(Hive::CurrentUser, "Control Panel\\International", "locale"), c.locale)
        << (c.lang ? c.lang : "(unset)");
  }
  // A game folder with no registry.ini still yields a registry, one that answers from the defaults
  // alone.
  veldra_test::TempGameDir empty;
  auto reg = fromGameFolder(empty);
  EXPECT_EQ(reg->readString(Hive::ClassesRoot, ".htm", ""), "htmlfile");
  // Key lookup ignores case: ".HTM" finds the ".htm" default.
  EXPECT_EQ(reg->readString(Hive::ClassesRoot, ".HTM", ""), "htmlfile");
  EXPECT_EQ(reg->readString(Hive::ClassesRoot, "HTMLFile\\Shell\\Open\\Command", ""), "xdg-open \"%1\"");
  // Key paths and value names also ignore case. Only the length is checked, because the value
  // depends on the LANG the tests run under.
  EXPECT_EQ(reg->readString(Hive::CurrentUser, "control panel\\international", "LOCALE").value_or("").size(), 8u);
  EXPECT_FALSE(reg->readString(Hive::CurrentUser, ".htm", ""));  // another hive
  EXPECT_FALSE(reg->readString(Hive::ClassesRoot, ".htm", "other"));
  // A key with no default and no file entry gives no DWORD.
  EXPECT_FALSE(reg->readDword(Hive::LocalMachine, "Software\\JpegCodec", "USECPU"));
  EXPECT_TRUE(reg->keyExists(Hive::ClassesRoot, "htmlfile\\shell"));
  EXPECT_TRUE(reg->keyExists(Hive::ClassesRoot, "htmlfile\\shell\\open\\command"));
  // keyExists matches whole path parts. Ancestors of a default key, such as htmlfile\shell, exist,
  // but a partial name such as "she" does not.
  EXPECT_FALSE(reg->keyExists(Hive::ClassesRoot, "htmlfile\\she"));
  EXPECT_FALSE(reg->keyExists(Hive::ClassesRoot, ".html"));
}

// The text mixes CRLF and LF line ends and adds a comment, a line before any section, padded
// names, short hive names, a bad dword, a line with no '=', and an unknown hive. Each bad line is
// skipped, and parsing goes on past it.
TEST(RegistryShell, IniOverDefaults) {
  veldra_test::TempGameDir dir;
  dir.write("registry.ini",
                       "# test registry\r\n"
                       "stray=ignored\r\n"
                       "[HKEY_CURRENT_USER\\Control Panel\\International]\r\n"
                       "  Locale = 00000804  \r\n"
                       "[hkcr\\.htm]\n"
                       "@=operafile\n"
                       "[HKLM\\Software\\Codec]\n"
                       "UseCpu=dword:0000000a\n"
                       "Broken=dword:xyz\n"
                       "Padded=\"  two words  \"\n"
                       "no equals sign\n"
                       "[HKXX\\Nowhere]\n"
                       "lost=1\n");
  auto reg = fromGameFolder(dir);
  // Spaces around the name and around an unquoted value are trimmed, so "  Locale = 00000804  "
  // reads as 00000804.
  EXPECT_EQ(reg->readString(Hive::CurrentUser, "Control Panel\\International", "locale"), "00000804");
  // "@" names the key's default value, which is read with the empty name. The file's value
  // replaces the built-in one, while defaults the file never mentions still answer.
  EXPECT_EQ(reg->readString(Hive::ClassesRoot, ".htm", ""), "operafile");
  EXPECT_EQ(reg->readString(Hive::ClassesRoot, "htmlfile\\shell\\open\\command", ""), "xdg-open \"%1\"");
  EXPECT_EQ(reg->readDword(Hive::LocalMachine, "software\\codec", "usecpu"), 10u);
  // A DWORD value cannot also be read as a string.
  EXPECT_FALSE(reg->readString(Hive::LocalMachine, "software\\codec", "usecpu"));  // a DWORD
  // "dword:xyz" is dropped entirely, so no value of either kind remains.
  EXPECT_FALSE(reg->readDword(Hive::LocalMachine, "software\\codec", "Broken"));
  // Quotes are removed, and the spaces inside them are kept.
  EXPECT_EQ(reg->readString(Hive::LocalMachine, "software\\codec", "padded"), "  two words  ");
  // Lines under the unknown hive HKXX land in no hive at all.
  EXPECT_FALSE(reg->keyExists(Hive::LocalMachine, "Nowhere"));
  // The stray line before the first section is not stored under an empty key.
  EXPECT_FALSE(reg->readString(Hive::ClassesRoot, "", "stray"));

  // set matches keys without regard to case too, so writing "HTMLFILE\..." replaces the default
  // stored under htmlfile.
  reg->set(Hive::ClassesRoot, "HTMLFILE\\shell\\open\\command", "", "browser %1");
  EXPECT_EQ(reg->readString(Hive::ClassesRoot, "htmlfile\\shell\\open\\command", ""), "browser %1");
}

// A DWORD is hexadecimal digits to the end of the line; anything else is skipped and leaves an
// earlier value of the same name as it was.
TEST(RegistryShell, DwordDataIsHexDigitsAlone) {
  // Each case follows a valid UseCpu=dword:7 in the same section. An accepted line wins as the
  // later value, and a refused one must leave 7. Leading zeros are allowed while the value fits 32
  // bits: 000000000001 gives 1, but 100000000 (2^32) is refused.
  struct Case {
    std::string data;
    std::optional<uint32_t> value;
  } cases[] = {{"dword:0000000a", 10u},      {"dword:A", 10u},         {"dword:FFFFFFFF", 0xFFFFFFFFu},
               {"dword:000000000001", 1u},  {"dword:100000000", {}},  {"dword:", {}},
               {"dword:-1", {}},            {"dword:-0", {}},         {"dword:+5", {}},
               {"dword: 5", {}},            {"dword:0x5", {}},        {"dword:5 6", {}},
               {std::string("dword:5\0junk", 12), {}}, {"dword:xyz", {}}};
  veldra_test::TempGameDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    // The same file is rewritten for each case, and a fresh registry is read from it each time.
    dir.write("registry.ini", "[HKLM\\Software\\Codec]\nUseCpu=dword:7\nUseCpu=" + c.data + "\n");
    auto reg = fromGameFolder(dir);
    // For refused data the expected value falls back to the 7 from the first line.
    EXPECT_EQ(reg->readDword(Hive::LocalMachine, "Software\\Codec", "UseCpu"), c.value.value_or(7u));
  }
}

// VELDRA_REGISTRY names the file to read. Without it, the game folder's registry.ini is read.
TEST(RegistryShell, PlatformReadsVeldraRegistry) {
  veldra_test::TempGameDir dir;
  dir.write("other.ini", "[HKCU\\Control Panel\\International]\nlocale=00000804\n");
  {
    ScopedEnv env("VELDRA_REGISTRY", dir.hostPath("other.ini").c_str());
    // reloadEnvironment is called after each environment change and before installing, so the
    // platform installed next sees the current variables.
    plat::reloadEnvironment();
    plat::HeadlessOptions o;
    o.gameDir = dir.path();
    plat::installHeadless(o);
    EXPECT_EQ(plat::get().registry().readString(Hive::CurrentUser, "Control Panel\\International", "locale"),
              "00000804");
  }
  // Without it: registry.ini in the game folder.
  dir.write("game/registry.ini", "[HKCR\\.htm]\n@=fromgame\n");
  // ScopedEnv has already restored the variable, and this call picks up its removal.
  plat::reloadEnvironment();
  plat::HeadlessOptions o;
  // The game folder is now a subfolder, so other.ini in the parent plays no part.
  o.gameDir = dir.hostPath("game");
  plat::installHeadless(o);
  EXPECT_EQ(plat::get().registry().readString(Hive::ClassesRoot, ".htm", ""), "fromgame");
}

// What may sit at registry.ini besides a small file: each is refused at once with one line, and
// the platform (the start of both programs) goes on with the built-in values.
TEST(RegistryShell, OnlyASmallRegularFileIsRead) {
  namespace fs = std::filesystem;
  using Dir = veldra_test::TempGameDir;
  // 23 bytes: 12 for the section line, including its newline, and 11 for the value line.
  const std::string valid = "[HKCR\\.htm]\n@=fromfile\n";
  // The largest file size that is still read.
  const size_t cap = plat::common::kRegistryFileCap;
  // A file of `size` bytes: the values, then one comment line filling the rest.
  auto sized = [&](size_t size) { return valid + "#" + std::string(size - valid.size() - 1, 'x'); };
  struct Case {
    const char* name;
    std::function<void(const Dir& game, const Dir& outside)> make;
    bool taken;  // the file's values are read
  } cases[] = {
      {"a small file", [&](const Dir& g, const Dir&) { g.write("registry.ini", valid); }, true},
      {"exactly the cap", [&](const Dir& g, const Dir&) { g.write("registry.ini", sized(cap)); }, true},
      {"a byte over the cap", [&](const Dir& g, const Dir&) { g.write("registry.ini", sized(cap + 1)); }, false},
      {"one line of 1 MiB", [&](const Dir& g, const Dir&) { g.write("registry.ini", sized(1 << 20)); }, false},
      {"a link to a file outside",
       [&](const Dir& g, const Dir& o) {
         o.write("registry.ini", valid);
         fs::create_symlink(o.hostPath("registry.ini"), g.hostPath("registry.ini"));
       },
       false},
      {"a link to /dev/zero", [&](const Dir& g, const Dir&) { fs::create_symlink("/dev/zero", g.hostPath("registry.ini")); },
       false},
      {"a link to a file inside",
       [&](const Dir& g, const Dir&) {
         g.write("mine.ini", valid);
         // A relative link that stays inside the game folder is refused too: any link at
         // registry.ini is refused.
         fs::create_symlink("mine.ini", g.hostPath("registry.ini"));
       },
       false},
      {"a FIFO", [&](const Dir& g, const Dir&) { g.makeFifo("registry.ini"); }, false},
      {"a folder", [&](const Dir& g, const Dir&) { g.mkdir("registry.ini"); }, false},
  };
  // Brings the platform's view up to date, so no VELDRA_REGISTRY from an earlier test redirects
  // these installs.
  plat::reloadEnvironment();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh folders for each case, so links and FIFOs from one case never meet the next.
    Dir game, outside;
    c.make(game, outside);
    // stderr is captured around the install so the refusal line can be found and counted.
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    plat::HeadlessOptions o;
    o.gameDir = game.path();
    plat::installHeadless(o);
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string said = testing::internal::GetCapturedStderr();
    // Opening a FIFO with no writer, or reading /dev/zero, would block or run long. This time
    // limit catches either.
    EXPECT_LT(took, std::chrono::seconds(2));
    // A refused file leaves the built-in "htmlfile".
    EXPECT_EQ(plat::get().registry().readString(Hive::ClassesRoot, ".htm", ""), c.taken ? "fromfile" : "htmlfile");
    const std::string line = "registry: registry.ini ignored";
    const size_t at = said.find(line);
    if (c.taken) {
      EXPECT_EQ(at, std::string::npos) << said;
    } else {
      EXPECT_NE(at, std::string::npos) << said;
      // A second search, starting past the first hit, proves the refusal is printed exactly once.
      EXPECT_EQ(said.find(line, at + 1), std::string::npos) << said;
    }
  }
  // The file the user named the same way, except that a link there is the user's own choice.
  Dir dir;
  dir.write("mine.ini", valid);
  // An absolute link. Unlike registry.ini, a file the user names through the variable may be a
  // link.
  fs::create_symlink(dir.hostPath("mine.ini"), dir.hostPath("linked.ini"));
  dir.makeFifo("fifo.ini");
  struct Named {
    const char* file;
    bool taken;
  } named[] = {{"linked.ini", true}, {"fifo.ini", false}};
  for (const Named& n : named) {
    SCOPED_TRACE(n.file);
    ScopedEnv env("VELDRA_REGISTRY", dir.hostPath(n.file).c_str());
    plat::reloadEnvironment();
    auto files = plat::makePosixFileSystem(dir.path());
    testing::internal::CaptureStderr();
    // readRegistryFile is called directly: a refused file gives empty text, and the message names
    // the full host path.
    const plat::common::RegistryFile ini = plat::common::readRegistryFile(*files);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ini.text, n.taken ? valid : "");
    EXPECT_EQ(said.find("registry: " + dir.hostPath(n.file) + " ignored") != std::string::npos, !n.taken) << said;
  }
  // Run once the last ScopedEnv has gone, so later tests do not see VELDRA_REGISTRY.
  plat::reloadEnvironment();
}

// VELDRA_JCODEC_USECPU supplies the DWORD under software\vorn\jcodec. Only plain decimal digits
// that fit 32 bits count, so empty, negative, trailing-text and overlong values give nothing.
TEST(RegistryShell, CodecProcessorClassFromTheEnvironment) {
  struct Case {
    const char* env;
    std::optional<uint32_t> value;
  } cases[] = {{"0", 0u}, {"6", 6u}, {"7", 7u}, {nullptr, std::nullopt}, {"", std::nullopt},
               {"-1", std::nullopt}, {"3x", std::nullopt}, {"99999999999", std::nullopt}};
  for (const Case& c : cases) {
    ScopedEnv env("VELDRA_JCODEC_USECPU", c.env);
    auto reg = plat::common::makeIniRegistry("");
    EXPECT_EQ(reg->readDword(Hive::LocalMachine, "software\\vorn\\jcodec", "UseCpu"), c.value)
        << (c.env ? c.env : "(unset)");
  }
}

// Words split on spaces and tabs outside quotes. Quotes may join the pieces of one word, as in a"b
// c"d giving "ab cd". An unclosed quote runs to the end of the line, and empty or blank input
// gives no words.
TEST(RegistryShell, WindowsCommandLineSplitting) {
  using V = std::vector<std::string>;
  struct Case {
    std::string in;
    V out;
  } cases[] = {
      {"xdg-open \"http://a.example/x y\"", {"xdg-open", "http://a.example/x y"}},
      {"  prog  a\tb  ", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\Browser\\b.exe\" -nohome \"%1\"", {"C:\\Program Files\\Browser\\b.exe", "-nohome", "%1"}},
      {"prog a\\\\b \\\\\\\"c", {"prog", "a\\\\b", "\\\"c"}},          // backslashes literal unless before '"'
      {"prog \"a\\\\\" b", {"prog", "a\\", "b"}},                      // 2n backslashes: n, quote closes
      {"prog \"a\\\"b\"", {"prog", "a\"b"}},                           // 2n+1: a literal quote
      {"prog \"a\"\"b\"", {"prog", "a\"b"}},                           // "" inside quotes
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \"\"", {"prog", ""}},
      {"\"my prog\"x arg", {"my progx", "arg"}},                       // the program name: quotes only
      {"c:\\dir\\prog.exe a", {"c:\\dir\\prog.exe", "a"}},
      {"prog \xB1\x5C\"x y\"", {"prog", "\xB1\x5Cx y"}},               // a trail 0x5C is no backslash
      {"prog \"unterminated arg", {"prog", "unterminated arg"}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::splitWindowsCommandLine(c.in), c.out) << c.in;
}

// The test expects 33 from winExec when the program was started and 2 when there is nothing to
// start.
TEST(RegistryShell, WinExecSpawnsWithoutShell) {
  veldra_test::TempGameDir dir;
  auto shell = plat::common::makePosixShell();
  // The name holds a space and ";echo". A shell reading the line would split it into two commands,
  // and the file made would have a different name.
  std::filesystem::path made = dir.hostPath("a b;echo x.txt");
  EXPECT_EQ(shell->winExec("touch \"" + made.string() + "\"", 1), 33);
  // The program runs separately from the call, so the test waits up to 500 × 10 ms for the file to
  // appear.
  for (int i = 0; i < 500 && !std::filesystem::exists(made); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(made));  // one argument, no shell reading the ';'
  EXPECT_EQ(shell->winExec("/nonexistent/veldra-program x", 1), 2);
  EXPECT_EQ(shell->winExec("", 1), 2);
  // An empty quoted program name counts as no program, just like an empty line.
  EXPECT_EQ(shell->winExec("\"\" x", 1), 2);
}

}  // namespace
