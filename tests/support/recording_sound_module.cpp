/*
 * While the object lives, every SOUND_CALL is logged as op, channel, value, size and name, with a
 * null name logged as empty. Destruction sets the observer to none.
 */
#include "tests/support/recording_sound_module.h"

#include "audio/sound.h"
#include "tests/support/call_log.h"

namespace veldra_test {

namespace {
void record(const SOUND_CALL& c) { call_log_add(c.op, c.channel, c.value, c.size, c.name ? c.name : ""); }
}  // namespace

RecordingSoundModule::RecordingSoundModule() { sound_set_call_observer(record); }
RecordingSoundModule::~RecordingSoundModule() { sound_set_call_observer(nullptr); }

}  // namespace veldra_test
