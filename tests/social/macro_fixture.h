// Fixture of the macro binding tests: a fake macro library bound with the host table, a fake world
// link for the mask messages, and recordings of the emote-coded texts the hosts queue.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/net/net_link.h"
#include "engine/emote/emote_text.h"
#include "social/macro/macro_state.h"
#include "social/macro/macro_system.h"
#include "tests/support/fake_macro_system.h"
#include "tests/support/fake_net_client.h"
#include "tests/support/headless_fixture.h"

namespace macro_test {

using veldra_test::MacroArg;
using veldra_test::mnil;
using veldra_test::mnum;
using veldra_test::mstr;

inline int ignoreDispatch(uint32_t, int32_t, const uint8_t*, uint32_t, bool) { return 0; }

// The texts queued for the emote-text renderer, with their rectangles.
struct QueuedText {
  int32_t x, y, w, h;
  std::string text;
  bool operator==(const QueuedText&) const = default;
};
class RecordingEmoteText : public IEmoteText {
 public:
  std::vector<QueuedText> lines;
  int32_t emote_text_draw_line(int32_t x, int32_t y, int32_t w, int32_t h, const char* text) override {
    lines.push_back({x, y, w, h, text});
    return 0;
  }
};

class MacroTest : public veldra_test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    macro = &veldra_test::FakeMacroSystem::install();
    veldra_test::FakeNetModule::install();
    ASSERT_EQ(net_load_client(), 0);
    ASSERT_EQ(net_connect_world(0x0100007F, 4000, ignoreDispatch), 0);
    world = veldra_test::FakeNetModule::world();
    ASSERT_EQ(macro_system_load(), 1);
    ASSERT_EQ(macro_bind_system(), 0);
    saved_emote_ = emote_text;
    emote_text = &texts;
  }
  void TearDown() override {
    emote_text = saved_emote_;
    HeadlessTest::TearDown();
  }
  std::vector<double> call(const std::string& name, const std::vector<MacroArg>& args) {
    return macro->call(name, args);
  }
  // Macros on with the given mask.
  void enable(uint64_t mask = 0) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(mask >> (8 * i));
    macro_state_on_mask(bytes, 8);
  }
  size_t maskSends() const {
    size_t n = 0;
    for (const auto& s : world->sends) n += s.id == MACRO_MSG_MASK;
    return n;
  }

  veldra_test::FakeMacroSystem* macro = nullptr;
  veldra_test::FakeNetClient* world = nullptr;
  RecordingEmoteText texts;

 private:
  IEmoteText* saved_emote_ = nullptr;
};

}  // namespace macro_test
