// Fixture of the chat tests: the scene fixture's game folder, boxes, error.txt and world link,
// plus the chat link on chat_msg_dispatch, the player (1001, "Hero") and Bob (1002) on the map,
// every channel filter on, and builders of the chat link's payload forms.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/game/frame_input.h"
#include "base/state/player_state.h"
#include "core/settings/settings.h"
#include "plat/bytes.h"
#include "social/chat_msg/chat_msg_dispatch.h"
#include "tests/support/recording_sound_module.h"
#include "tests/world/scene_fixture.h"

namespace chat_test {

constexpr uint32_t kBob = 1002;

class ChatTest : public scene_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ASSERT_EQ(net_connect_chat(0x0100007F, 4001, 1, chat_msg_dispatch), 0);
    chat = veldra_test::FakeNetModule::chat();
    ASSERT_NE(chat, nullptr);
    frame_input.own_char_id = scene_test::kPlayerId;
    std::strcpy(player_state.name, "Hero");
    for (int32_t& f : settings.chat_channels) f = 1;
    settings.effects = 1;
    addPlayer();
    scene_add_char(record(kBob, "Bob", 1, 1010, 1000));
  }

  static int chatDispatch(uint32_t id, int32_t arg, const std::vector<uint8_t>& p, bool doNotRecord = false) {
    // A heap block of exactly the payload's size, so that a read past it is seen by ASan.
    std::vector<uint8_t> copy(p);
    return chat_msg_dispatch(id, arg, copy.empty() ? nullptr : copy.data(), static_cast<uint32_t>(copy.size()),
                             doNotRecord);
  }

  static std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

  // Form A: sender, name and text lengths, two zero bytes, name, text, NUL, attachment.
  static std::vector<uint8_t> formA(uint32_t sender, const std::string& name, const std::string& text,
                                    uint32_t attach = 0) {
    plat::ByteWriter w;
    w.u32(sender);
    line(w, name, text, attach);
    return w.take();
  }
  static std::vector<uint8_t> formB(uint32_t sender, uint32_t to, const std::string& name, const std::string& text,
                                    uint32_t attach = 0) {
    plat::ByteWriter w;
    w.u32(sender);
    w.u32(to);
    line(w, name, text, attach);
    return w.take();
  }
  static std::vector<uint8_t> formC(const std::string& text, uint32_t attach = 0) {
    plat::ByteWriter w;
    w.bytes(text.data(), text.size());
    w.u8(0);
    if (attach) w.u32(attach);
    return w.take();
  }
  static std::vector<uint8_t> formD(uint32_t sender, uint32_t to, uint32_t time, const std::string& name,
                                    const std::string& text) {
    plat::ByteWriter w;
    w.u32(sender);
    w.u32(to);
    w.u32(time);
    w.u8(static_cast<uint8_t>(name.size()));
    w.u8(static_cast<uint8_t>(text.size()));
    w.zeros(2);
    w.bytes(name.data(), name.size());
    w.bytes(text.data(), text.size());
    return w.take();
  }

  veldra_test::FakeNetClient* chat = nullptr;
  veldra_test::RecordingSoundModule sounds;

 private:
  static void line(plat::ByteWriter& w, const std::string& name, const std::string& text, uint32_t attach) {
    w.u8(static_cast<uint8_t>(name.size()));
    w.u8(static_cast<uint8_t>(text.size()));
    w.zeros(2);
    w.bytes(name.data(), name.size());
    w.bytes(text.data(), text.size());
    w.u8(0);
    if (attach) w.u32(attach);
  }
};

}  // namespace chat_test
