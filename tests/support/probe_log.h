// Fills the game's probes with recorders into the call log, each under the name of the function it
// observes, with its arguments in a, b, c and the text. test_main installs them for every test.
#pragma once

namespace veldra_test {

void probe_log_install();

}  // namespace veldra_test
