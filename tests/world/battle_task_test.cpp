// The battle's task: nested tasks run in order across frames, a frame wait resumes from the next
// frame while a transition picture goes on at once, an exception comes out of the step that
// resumed the task and ends it, and a stopped task is destroyed with what it awaits.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "plat/test.h"
#include "world/battle/battle_task.h"

namespace {

std::vector<std::string> g_trace;

// Its destruction is noted: a destroyed coroutine destroys its locals.
struct Noted {
  const char* name;
  ~Noted() { g_trace.push_back(std::string("~") + name); }
};

BattleTask inner(int frames) {
  Noted n{"inner"};
  for (int i = 0; i < frames; ++i) {
    g_trace.push_back("inner " + std::to_string(i));
    co_await battle_frame(10, nullptr);
  }
}

BattleTask outer() {
  Noted n{"outer"};
  g_trace.push_back("outer begins");
  co_await inner(2);
  g_trace.push_back("picture");
  co_await battle_picture();
  g_trace.push_back("outer ends");
}

BattleTask throws_after_a_frame() {
  co_await inner(1);
  throw std::runtime_error("in the task");
}

BattleTask exits_after_a_frame() {
  co_await battle_frame(10, nullptr);
  throw plat::test::ExitCalled{3};
}

// One app frame's part: the task resumed, then the frame over.
void frame() {
  battle_step();
  battle_frame_end();
}

class BattleTaskTest : public testing::Test {
 protected:
  void SetUp() override {
    battle_task_stop();
    g_trace.clear();
  }
  void TearDown() override { battle_task_stop(); }
};

TEST_F(BattleTaskTest, NestedTasksRunAcrossFrames) {
  battle_task_start(outer());
  EXPECT_EQ(g_trace, (std::vector<std::string>{"outer begins", "inner 0"}));
  EXPECT_EQ(battle_waiting(), BATTLE_WAIT_FRAME);
  battle_step();  // the frame it began waiting in does not resume it
  EXPECT_EQ(g_trace.size(), 2u);
  battle_frame_end();

  // Nothing starts while it runs.
  battle_task_start(inner(5));
  EXPECT_EQ(g_trace.size(), 2u);

  frame();
  EXPECT_EQ(g_trace.back(), "inner 1");
  frame();  // the inner task ends; the outer one waits for the HUD over its picture
  EXPECT_EQ(g_trace, (std::vector<std::string>{"outer begins", "inner 0", "inner 1", "~inner", "picture"}));
  EXPECT_EQ(battle_waiting(), BATTLE_WAIT_PICTURE);
  EXPECT_TRUE(battle_busy());
  battle_step();  // at once, in the same frame
  EXPECT_EQ(g_trace.back(), "~outer");
  EXPECT_FALSE(battle_busy());
  EXPECT_EQ(battle_waiting(), BATTLE_WAIT_NONE);
}

TEST_F(BattleTaskTest, AnExceptionEndsTheTaskAndComesOutOfTheStep) {
  battle_task_start(throws_after_a_frame());
  battle_frame_end();
  EXPECT_THROW(frame(), std::runtime_error);
  EXPECT_FALSE(battle_busy());
  EXPECT_EQ(g_trace, (std::vector<std::string>{"inner 0", "~inner"}));
  // The harness's own exceptions pass unchanged.
  battle_task_start(exits_after_a_frame());
  battle_frame_end();
  EXPECT_THROW(frame(), plat::test::ExitCalled);
  EXPECT_FALSE(battle_busy());
}

TEST_F(BattleTaskTest, StopDestroysTheTaskWhereItWaits) {
  battle_task_start(outer());
  battle_frame_end();
  frame();
  battle_task_stop();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"outer begins", "inner 0", "inner 1", "~inner", "~outer"}));
  EXPECT_FALSE(battle_busy());
  EXPECT_EQ(battle_waiting(), BATTLE_WAIT_NONE);
  frame();  // nothing left to resume
  EXPECT_EQ(g_trace.size(), 5u);
}

}  // namespace
