// The launcher's image button in the dialog kit: which of its five faces it shows, the hover
// face following the pointer, the command on a release inside it, Enter and Escape.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plat/dialog_kit.h"
#include "tests/support/headless_fixture.h"
#include "updater/launcher/jpg_button.h"

namespace {

using plat::ButtonFace;

struct Recording final : plat::IDialog {
  std::vector<uint32_t> commands;
  void onInit(plat::DialogHost&) override {}
  void onPaint(plat::Canvas24&) override {}
  void onCommand(uint32_t id) override { commands.push_back(id); }
};

class JpgButton : public veldra_test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    host = std::make_unique<plat::DialogHost>();
    ASSERT_TRUE(host->open(dialog));
    auto face = [](uint32_t colour) {
      auto c = std::make_shared<plat::Canvas24>(40, 20);
      c->fill(plat::Rect{0, 0, 40, 20}, colour);
      return std::shared_ptr<const plat::Canvas24>(c);
    };
    button = std::make_unique<updater::CJpgButton>(*host, 7, plat::Point{100, 100});
    button->SetImages(face(1), face(2), face(3), face(4), face(5));
    button->Show(true);
  }
  void TearDown() override {
    button.reset();
    host.reset();
    HeadlessTest::TearDown();
  }
  void script(const std::string& text) {
    hp().scheduleScript(plat::EventScript::parse(text));
    for (int i = 0; i < 4; ++i) host->pump();
  }
  Recording dialog;
  std::unique_ptr<plat::DialogHost> host;
  std::unique_ptr<updater::CJpgButton> button;
};

TEST_F(JpgButton, Faces) {
  EXPECT_EQ(button->State().rect.right - button->State().rect.left, 40);  // sized to its normal face
  EXPECT_EQ(button->State().shown, ButtonFace::Normal);
  // Hover follows a move over it and ends when the pointer leaves.
  script("0 MOVE 110 110\n");
  EXPECT_TRUE(button->State().hover);
  EXPECT_EQ(button->State().shown, ButtonFace::Hover);
  script("0 MOVE 300 300\n");
  EXPECT_FALSE(button->State().hover);
  EXPECT_EQ(button->State().shown, ButtonFace::Normal);
  // Pressed wins over hover; a release inside gives the command, outside nothing.
  script("0 MOVE 110 110\n0 BUTTON down left 110 110\n");
  EXPECT_EQ(button->State().shown, ButtonFace::Pressed);
  script("0 BUTTON up left 110 110\n");
  EXPECT_EQ(dialog.commands, std::vector<uint32_t>{7});
  script("0 BUTTON down left 110 110\n0 MOVE 300 300\n0 BUTTON up left 300 300\n");
  EXPECT_EQ(dialog.commands.size(), 1u);
  // Disabled wins over everything and takes no press.
  button->Disable();
  script("0 MOVE 110 110\n0 BUTTON down left 110 110\n0 BUTTON up left 110 110\n");
  EXPECT_EQ(button->State().shown, ButtonFace::Disabled);
  EXPECT_EQ(dialog.commands.size(), 1u);
  button->Enable();
  // Enter is OK (1), Escape cancel (2).
  script("0 KEYDOWN RETURN\n0 KEYUP RETURN\n0 KEYDOWN ESCAPE\n0 KEYUP ESCAPE\n");
  EXPECT_EQ(dialog.commands, (std::vector<uint32_t>{7, 1, 2}));
}

}  // namespace
