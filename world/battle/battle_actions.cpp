#include "world/battle/battle_actions.h"

#include <exception>

#include "base/game/frame_input.h"
#include "base/requests/requests.h"
#include "base/windows/message_box.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_play.h"
#include "world/battle/battle_taunt.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace {

constexpr int32_t kFirstEnemySlot = 10;

const char* name_of(int32_t slot) { return slot >= 0 ? fight_units[slot].name : ""; }

// Monsters and their kin answer an action with a taunt now and then.
bool taunting_type(uint32_t type) {
  const uint32_t t = type & 0xff;
  return t == 2 || t == 3 || t == 5 || t == 6;
}

// The player's actions before which the praise shows.
bool praised_count(int32_t count) { return count == 9 || count == 49 || count == 99 || count == 119; }

// A side whose command the change used up: nothing sent, and it defends next.
void defend_next(int32_t who) {
  BATTLE_COMMAND_SIDE& s = battle_commands.side[who];
  s.sent_copy = BATTLE_COMMAND{BATTLE_CODE_NONE, 0, 0, BATTLE_ARGUMENT_NONE};
  s.sent = 0;
  s.current.code = BATTLE_CODE_DEFEND;
}

uint32_t unit_id_at(int32_t slot) { return battle_slot_in_use(slot) ? fight_units[slot].id : 0; }

BattleTask dispatch(const BATTLE_PLAYING& a) {
  switch (a.kind) {
    case 0: co_await battle_act_physical_attack(a); break;
    case 1: co_await battle_act_combo_attack(a); break;
    case 2: co_await battle_act_skill(a); break;
    case 3: co_await battle_act_skill_charged(a); break;
    case 4: co_await battle_act_item(a); break;
    case 5: co_await battle_act_escape(a); break;
    case 6:
      if (a.actor_id != 0 && a.actor_id == unit_id_at(battle_turn.pet_slot)) defend_next(BATTLE_WHO_PET);
      co_await battle_act_change_pet_of(a);
      break;
    case 7: co_await battle_act_support_skill(a); break;
    case 8:
      if (a.actor_id != 0 && a.actor_id == unit_id_at(battle_turn.player_slot)) {
        defend_next(BATTLE_WHO_PLAYER);
        defend_next(BATTLE_WHO_PET);
      }
      co_await battle_act_change_pet_of(a);
      break;
    case 100: co_await battle_act_area_skill(a); break;
    case 101: co_await battle_act_area_skill_2(a); break;
    case 102: co_await battle_act_area_skill_3(a); break;
    case 103: co_await battle_act_capture_pet(a); break;
    default: show_system_message("Fight Command Error!", 0); break;
  }
}

// What an action changes beyond its players' own frames, put back however it ends: after its
// player, as an exception unwinds it, or as its task is destroyed where it waits (a lost link, a
// leave, the game task's end). Units a player did not see to the end also go back where and as
// they stood when the action began.
class ActionEnd {
 public:
  explicit ActionEnd(const BATTLE_PLAYING& a) : actor_id_(a.actor_id), target_id_(a.target_id) {
    for (int32_t s = 0; s < FIGHT_UNITS; ++s) {
      const FIGHT_UNIT& u = fight_units[s];
      stood_[s] = {u.in_use != 0, u.id, battle_place_of(s), u.pose};
    }
  }
  ActionEnd(const ActionEnd&) = delete;
  ActionEnd& operator=(const ActionEnd&) = delete;
  ~ActionEnd() {
    if (!played_) {
      for (int32_t s = 0; s < FIGHT_UNITS; ++s) {
        const Stood& was = stood_[s];
        // A unit the action replaced or created keeps its own place.
        if (!was.in_use || !battle_slot_in_use(s) || fight_units[s].id != was.id) continue;
        battle_place_restore(s, was.place);
        fight_units[s].pose = was.pose;
      }
    }
    // The units involved show their server values again; the camera rests at the default.
    battle_reset_unit_after_action(battle_find_unit(actor_id_));
    battle_reset_unit_after_action(battle_find_unit(target_id_));
    BATTLE_TURN& t = battle_turn;
    t.camera_target_x = battle_default_camera.centre_x;
    t.camera_target_y = battle_default_camera.centre_y;
    t.camera_target_view = battle_default_camera.view;
    t.camera_follow = 1;
    t.action_playing = 0;
  }
  // The player ran to its end and put its units back itself.
  void played() { played_ = true; }

 private:
  struct Stood {
    bool in_use;
    uint32_t id;
    BATTLE_PLACE place;
    uint32_t pose;
  };
  uint32_t actor_id_, target_id_;
  Stood stood_[FIGHT_UNITS];
  bool played_ = false;
};

// The kind's player, then the answer. A fault in the player ends the playback as a cut does: the
// battle goes on and the server waits for the answer. A task destroyed where it waits sends none:
// its session is over.
BattleTask play(BATTLE_PLAYING a, int32_t actor, uint32_t actor_type, bool by_player) {
  std::exception_ptr fault;
  {
    ActionEnd end(a);
    try {
      co_await dispatch(a);
      end.played();
    } catch (const std::exception&) {
      fault = std::current_exception();
    }
  }
  BATTLE_TURN& t = battle_turn;
  req_battle_action_done();
  if (actor >= kFirstEnemySlot && taunting_type(actor_type)) battle_say_taunt();
  if (by_player) {
    if (praised_count(t.action_count)) t.praise_flag = 1;
    ++t.action_count;
  }
  if (fault) std::rethrow_exception(fault);
}

}  // namespace

void battle_log_action(int32_t kind, int32_t actor, int32_t target) {
  const char* a = name_of(actor);
  const char* t = name_of(target);
  switch (kind) {
    case 0:
    case 1: battle_log_linef("~C4%s~C0 used Physical Attack upon~C1%s~C0 ", a, t); break;
    case 2:
    case 3:
    case 7:
    case 100:
    case 101:
    case 102: battle_log_linef("~C4%s~C0 used Skill upon~C1%s~C0 ", a, t); break;
    case 4:
      if (actor == target) {
        battle_log_linef("~C4%s~C0 used item", a);
      } else {
        battle_log_linef("~C4%s~C0 used item upon~C1%s~C0 ", a, t);
      }
      break;
    case 5: battle_log_linef("~C4%s~C0 is preparing to escape!!!", a); break;
    default: break;  // pet changes and the capture write their own or none
  }
}

void battle_play_action(BITMAP16* /*target*/) {
  BATTLE_TURN& t = battle_turn;
  if (!t.action_pending || battle_busy()) return;
  t.action_pending = 0;
  const int32_t actor = battle_find_unit(t.action_actor);
  if (actor < 0) {
    req_battle_action_done();  // the server waits for the answer all the same
    return;
  }
  // The player works on its own copy: an action that arrives while this one plays waits as the
  // pending one with its own data.
  const BATTLE_PLAYING a{t.action_kind, t.action_actor, t.action_target, t.action_extra, battle_action_data};
  const uint32_t actor_type = fight_units[actor].type;
  const bool by_player = actor == t.player_slot;
  t.action_playing = 1;
  t.action_start = frame_input.frame_time;
  battle_play_begin();
  const int32_t target = battle_find_unit(a.target_id);
  battle_log_action(static_cast<uint8_t>(a.kind), actor, target);
  battle_task_start(play(a, actor, actor_type, by_player));
}
