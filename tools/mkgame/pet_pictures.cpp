// The pet pictures of the trade and stall windows' pet tooltips: "npc/NPC%da.MDA" of a look
// number without zero padding, whose "MainCommand3" shows the pet. The sample scripts' pet looks
// are 5 (the stall's pet) and 120 (the sample pet, whose scene look already has the name).
#include "tools/mkgame/mkgame.h"
#include "tools/mkgame/panels.h"

namespace mkgame {

namespace {

mdaw::MdaFile petPicture(int look, uint32_t colour) {
  mdaw::MdaFile f;
  mdaw::FrameGeometry g;
  f.frame("pet", mdaw::img256_encode(panel(48, 48, rgb(colour), rgb(0xF0F0F0), "P" + std::to_string(look)), g));
  f.command("MainCommand3");
  f.step("pet");
  return f;
}

}  // namespace

std::vector<MediaFile> petPictureMedia() { return {{"npc/NPC5a.MDA", petPicture(5, 0x608040)}}; }

}  // namespace mkgame
