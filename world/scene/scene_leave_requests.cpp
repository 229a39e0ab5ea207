// The requests the game main task sends as it starts: the player's details, the money, the pet
// list and the battle pet's skills, with the scene's action and status bar cleared.
#include "base/net/net_link.h"
#include "base/state/pet_table.h"
#include "world/scene/scene_frame.h"
#include "world/scene/scene_words.h"

namespace {
constexpr uint32_t kMsgDetails = 0x50001, kMsgMoney = 0x70006, kMsgPets = 0x60001, kMsgPetSkills = 0xb0003;
}  // namespace

void scene_send_leave_requests() {
  scene_words.action_flag = 0;
  net_send_world(kMsgDetails, 0, nullptr, 0);
  net_send_world(kMsgMoney, 0, nullptr, 0);
  scene_words.status_bar = SCENE_STATUS_BAR_STATE{0, 0xFFFF, 0};
  net_send_world(kMsgPets, 0, nullptr, 0);
  if (!scene_words.pet_in_battle) net_send_world(kMsgPetSkills, static_cast<int32_t>(pet_state.active_id), nullptr, 0);
}
