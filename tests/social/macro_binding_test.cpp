// Loading the macro library, the interface factory chain, the binding and the host table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/log/log.h"
#include "engine/interface/interface_registry.h"
#include "plat/vfilesystem.h"
#include "social/macro/macro_system.h"
#include "tests/support/fake_macro_system.h"
#include "tests/support/headless_fixture.h"

namespace {

using veldra_test::FakeMacroSystem;

// A file system that reports itself unusable.
class DeadFileSystem final : public plat::IVFileSystem {
 public:
  // Every call fails, and start returns 1, which the loader takes as a file system that did not
  // start.
  plat::VFile* open(const char*, const char*, const char*) override { return nullptr; }
  void close(plat::VFile*) override {}
  uint32_t read(void*, uint32_t, plat::VFile*) override { return 0; }
  uint32_t write(const void*, uint32_t, plat::VFile*) override { return 0; }
  void seek(plat::VFile*, int32_t, int) override {}
  uint32_t tell(plat::VFile*) override { return 0; }
  uint32_t size(plat::VFile*) override { return 0; }
  bool exists(const char*) override { return false; }
  plat::ModuleHandle loadModule(const char*) override { return 0; }
  int start() override { return 1; }
};
DeadFileSystem g_dead;
// Answers only the file-system interface name; any other name sets rc to 1 and gets null.
void* deadFactory(const char* name, int* rc) {
  if (name && std::strcmp(name, plat::kFileSystemInterface) == 0) return &g_dead;
  if (rc) *rc = 1;
  return nullptr;
}

// A fresh fake macro system is installed for each test.
class MacroBinding : public veldra_test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    fake = &FakeMacroSystem::install();
  }
  // Runs f, which must end through the fatal error; the text of the box it showed.
  template <typename F>
  std::string fatalText(F f) {
    hp().boxes().clear();
    try {
      f();
      ADD_FAILURE() << "no fatal error";
    } catch (const plat::test::ExitCalled& e) {
      EXPECT_EQ(e.code & 0xFF, 255);
    }
    return hp().boxes().empty() ? "" : hp().boxes().back().text;
  }
  FakeMacroSystem* fake = nullptr;
};

TEST_F(MacroBinding, BindRegistersTheWholeTableInOrder) {
  // One init and one start, the factory handed over is macro_create_interface, and all 23 host
  // functions are registered under these names in table order.
  ASSERT_EQ(macro_system_load(), 1);
  ASSERT_EQ(macro_bind_system(), 0);
  EXPECT_EQ(fake->inits, 1);
  EXPECT_EQ(fake->starts, 1);
  EXPECT_EQ(fake->factory, &macro_create_interface);
  const std::vector<std::string> names = {
      "marco_get_button_item_result", "marco_get_state_var", "marco_set_state_var", "macro_get_last_taskid",
      "marco_get_int_var", "marco_set_int_var", "marco_show_message_text", "marco_show_message_text_ext",
      "marco_get_key", "marco_get_fast_key", "marco_set_fight_command", "marco_get_button_result",
      "marco_exec_file", "marco_set_exec_result", "marco_get_exec_result", "marco_draw_box", "marco_draw_text",
      "marco_draw_icon", "marco_draw_hint_message", "marco_get_window_x", "marco_get_window_y",
      "marco_get_window_x_len", "marco_get_window_y_len"};
  ASSERT_EQ(fake->hosts.size(), names.size());
  EXPECT_EQ(macro_host_count(), 23);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(fake->hosts[i].first, names[i]);
    ASSERT_NE(macro_host_get(static_cast<int32_t>(i)), nullptr);
    EXPECT_EQ(macro_host_get(static_cast<int32_t>(i))->fn, fake->hosts[i].second);
    EXPECT_NE(fake->hosts[i].second, nullptr);
  }
  // Indexes outside 0..22 give null, and the table ends with a null-named entry at 23.
  EXPECT_EQ(macro_host_get(23), nullptr);
  EXPECT_EQ(macro_host_get(-1), nullptr);
  EXPECT_EQ(macro_host_funcs[23].name, nullptr);
  // A second bind starts a fresh state and registers again.
  ASSERT_EQ(macro_bind_system(), 0);
  EXPECT_EQ(fake->starts, 2);
  EXPECT_EQ(fake->hosts.size(), 23u);
}

TEST_F(MacroBinding, HooksReadFromTheGameFolderAndLogToErrorTxt) {
  ASSERT_EQ(macro_system_load(), 1);
  ASSERT_TRUE(fake->hooksSet);
  dir.write("system/help.mda", "marco_draw_box(1, 2, 3, 4, 5, 6)");
  // The reader maps case-insensitive backslash paths onto the game folder and gives nullopt for a
  // missing file; the log hook writes to error.txt once it is opened.
  EXPECT_EQ(fake->hooks.reader("SYSTEM\\Help.mda"), std::optional<std::string>("marco_draw_box(1, 2, 3, 4, 5, 6)"));
  EXPECT_EQ(fake->hooks.reader("system\\none.mda"), std::nullopt);
  sys_log_open();
  fake->hooks.log("macro t.mda: boom");
  EXPECT_NE(errorTxt().find("macro t.mda: boom"), std::string::npos);
}

TEST_F(MacroBinding, FileSystemThatDoesNotStartLeavesOneErrorLineAtTheFirstBind) {
  // The dead file system makes loading return 0 with no hooks and no log line yet; the first
  // failed bind writes the line once, a second bind does not repeat it, and running a file returns
  // 0 without reaching the library.
  plat::get().modules().add({plat::kFileSystemModule, deadFactory, {}});
  EXPECT_EQ(macro_system_load(), 0);
  EXPECT_EQ(fake->hooksSet, false);
  sys_log_open();
  EXPECT_EQ(errorTxt().find("did not start"), std::string::npos);
  EXPECT_EQ(macro_bind_system(), -1);  // the library was never loaded
  EXPECT_EQ(macro_bind_system(), -1);
  const std::string log = errorTxt();
  const size_t first = log.find("the file system did not start");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("the file system did not start", first + 1), std::string::npos);
  EXPECT_EQ(macro_exec_file("system\\main_map.mda", 0), 0);
  EXPECT_TRUE(fake->runs.empty());
}

TEST_F(MacroBinding, MissingLibraryOrFactoryIsFatal) {
  // A missing module and a module without a factory each end in a fatal box with its own text.
  plat::get().modules().remove(plat::kMacroSystemModule);
  EXPECT_EQ(fatalText([] { macro_system_load(); }), "Unable to load macrosystem.dll");
  plat::get().modules().add({plat::kMacroSystemModule, nullptr, {}});
  EXPECT_EQ(fatalText([] { macro_system_load(); }), "Unable to get macrosystem factory");
}

int g_own_thing = 0;
void* makeOwnThing() { return &g_own_thing; }

TEST_F(MacroBinding, FactoryChainAsksOwnThenFileSystemThenLibrary) {
  // Before the library is loaded nothing answers, and a bind fails without calling anything.
  EXPECT_EQ(macro_create_interface(plat::kMacroSystemInterface, nullptr), nullptr);
  EXPECT_EQ(macro_bind_system(), -1);
  EXPECT_EQ(fake->inits + fake->starts, 0);

  ASSERT_EQ(macro_system_load(), 1);
  EXPECT_EQ(macro_create_interface(plat::kMacroSystemInterface, nullptr), static_cast<plat::IMacroSystem*>(fake));
  EXPECT_NE(macro_create_interface(plat::kFileSystemInterface, nullptr), nullptr);
  int rc = 0;
  // An unknown name gives null.
  EXPECT_EQ(macro_create_interface("nothing_001", &rc), nullptr);
  // The client's own list comes first.
  INTERFACE_REG own{makeOwnThing, plat::kMacroSystemInterface, nullptr};
  interface_list_head = &own;
  EXPECT_EQ(macro_create_interface(plat::kMacroSystemInterface, nullptr), &g_own_thing);
  interface_list_head = nullptr;
}

TEST_F(MacroBinding, RunFileNameIsCutAt127BytesOnACharacterBoundary) {
  ASSERT_EQ(macro_system_load(), 1);
  ASSERT_EQ(macro_bind_system(), 0);
  fake->runResult = 7;
  const std::string plain(200, 'a');
  // 200 plain bytes are cut to 127; in the second name the two-byte character starting at 126
  // would end past 127, so it is dropped whole and 126 bytes remain.
  const std::string straddling = std::string(126, 'b') + "\xB0\xA1" + std::string(72, 'c');  // lead at 126
  EXPECT_EQ(macro_exec_file(plain.c_str(), 3), 7);
  EXPECT_EQ(macro_exec_file(straddling.c_str(), 0), 7);
  EXPECT_EQ(macro_exec_file("system\\main_map.mda", 0), 7);
  ASSERT_EQ(fake->runs.size(), 3u);
  EXPECT_EQ(fake->runs[0], std::make_pair(std::string(127, 'a'), 3));
  EXPECT_EQ(fake->runs[1].first, std::string(126, 'b'));
  EXPECT_EQ(fake->runs[2].first, "system\\main_map.mda");
}

}  // namespace
