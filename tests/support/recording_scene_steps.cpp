/*
 * While the object lives, each scene movement step is logged as its name with the character's
 * index and the step's result. Destruction sets the observer to none rather than restoring an
 * earlier one.
 */
#include "tests/support/recording_scene_steps.h"

#include "tests/support/call_log.h"
#include "world/scene/scene_walk_steps.h"

namespace veldra_test {

namespace {
void record(const char* op, int32_t index, int32_t result) { call_log_add(op, index, result); }
}  // namespace

RecordingSceneSteps::RecordingSceneSteps() { scene_set_step_observer(record); }
RecordingSceneSteps::~RecordingSceneSteps() { scene_set_step_observer(nullptr); }

}  // namespace veldra_test
