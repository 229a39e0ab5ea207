// With the social layer's hooks unset (a program that links no ui or items), the chat link, the
// server's macro commands and the debug commands still run their own part and open nothing above.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/windows/debug_hooks.h"
#include "base/windows/window_kinds.h"
#include "base/windows/window_slots.h"
#include "social/chat_input/chat_commands.h"
#include "social/macro/macro_state.h"
#include "social/social_hooks.h"
#include "tests/social/chat_fixture.h"
#include "tests/support/unset_hooks.h"

namespace {

// The hooks are empty for the whole test, the fixture's set-up included.
class SocialHooksUnset : public chat_test::ChatTest {
  veldra_test::UnsetHooks<SOCIAL_HOOKS> unset_{social_hooks};
  veldra_test::UnsetHooks<WINDOW_KIND_TABLE> kinds_{window_kinds};
};

using veldra_test::any_window_open;

TEST_F(SocialHooksUnset, ChatLinkDetailsOpenNoViewer) {
  // An item's and a pet's record: both sizes reach past social, neither opens the viewer.
  for (size_t size : {size_t{88}, size_t{116}}) {
    SCOPED_TRACE(size);
    chatDispatch(0x60001, 5, std::vector<uint8_t>(size, 1));
    EXPECT_EQ(window_slots[WindowKind::TextViewer], -1);
  }
  // The link keeps dispatching.
  chatDispatch(0x40082, 0, formA(chat_test::kBob, "Bob", "still here"));
  ASSERT_FALSE(chatLog().empty());
  EXPECT_STREQ(chatLog().back().text, "still here");
}

TEST_F(SocialHooksUnset, MacroCommandsOfOtherLayersOpenNothing) {
  // The ui windows (missions, pet, attributes, spells) and the item windows (shop, bank, bag,
  // mall, gear) are all other layers'.
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {0x54, ""}, {0x56, ""}, {0x57, ""}, {0x5a, ""}, {0x22, std::string("\x01\x00", 2)},
      {0x26, ""}, {0x55, ""}, {0x59, ""}, {0x5f, ""},
  };
  for (const auto& [code, payload] : cases) {
    SCOPED_TRACE(code);
    macro_run_server_command(code, reinterpret_cast<const uint8_t*>(payload.data()),
                             static_cast<uint32_t>(payload.size()));
    EXPECT_FALSE(any_window_open());
  }
  // A command social runs itself still runs.
  const std::string text = std::string("system line") + '\0';
  macro_run_server_command(0x41, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
  ASSERT_FALSE(chatLog().empty());
  EXPECT_STREQ(chatLog().back().text, "system line");
}

TEST_F(SocialHooksUnset, DebugOverlayCommandsAddNoHook) {
  debug_hooks_reset();
  char frame[] = "*quillbarrow administrator frame", npc[] = "*quillbarrow administrator npc";
  EXPECT_EQ(chat_debug_command(frame), 0);
  EXPECT_EQ(chat_debug_command(npc), 0);
  debug_hooks_run();
  EXPECT_EQ(debug_hook_calls(0), -1) << "no such hook";
  EXPECT_EQ(debug_hook_calls(1), -1);
}

}  // namespace
