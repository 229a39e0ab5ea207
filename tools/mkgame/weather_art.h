// The weather's art for the sample game folder: "system/Cloud.ani", clouds 0 to 3.
#pragma once
#include <cstdint>
#include <vector>

namespace mkgame {

// Commands "MainCommand0" to "MainCommand3", each a soft cloud of its own size whose top-left
// corner stands at the spot it is drawn at; two steps each, the second drifted a little.
std::vector<uint8_t> weatherCloudFile();

}  // namespace mkgame
