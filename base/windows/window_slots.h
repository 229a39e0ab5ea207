// The open in-game window of each window kind: one id per kind, -1 while that kind is closed.
// The window that owns a kind writes its field; the start-up sets every field to -1.
#pragma once
#include <cstddef>
#include <cstdint>

// How code below a window's owner reaches the kind through the functions the app registers for it
// (base/windows/window_kinds.h): by an open, a close or a toggle. Those calls do not compile for a
// kind whose row lacks the need.
constexpr uint8_t NO_NEEDS = 0, OPENED_BY_KIND = 1, CLOSED_BY_KIND = 2, TOGGLED_BY_KIND = 4;

// Every kind once, in slot order, with its needs.
// clang-format off
#define WINDOW_KIND_ROWS(K) \
  K(ChatChannelMenu,  NO_NEEDS)                            \
  K(Settings,         NO_NEEDS)                            \
  K(SystemMenu,       NO_NEEDS)                            \
  K(FriendList,       NO_NEEDS)                            \
  K(EmotePicker,      NO_NEEDS)                            \
  K(Attributes,       OPENED_BY_KIND)                      \
  K(Pet,              OPENED_BY_KIND)                      \
  K(ChatLog,          NO_NEEDS)                            \
  K(Bag,              TOGGLED_BY_KIND)                     \
  K(Missions,         OPENED_BY_KIND)                      \
  K(Guild,            NO_NEEDS)                            \
  K(MessageEntry,     NO_NEEDS)                            \
  K(MessageReader,    NO_NEEDS)                            \
  K(FriendInfo,       NO_NEEDS)                            \
  K(GroupMessage,     NO_NEEDS)                            \
  K(MessageHistory,   NO_NEEDS)                            \
  K(Party,            NO_NEEDS)                            \
  K(PlayerSearch,     NO_NEEDS)                            \
  K(PartyApplicants,  NO_NEEDS)                            \
  K(AreaMap,          OPENED_BY_KIND)                      \
  K(WorldMap,         NO_NEEDS)                            \
  K(Give,             OPENED_BY_KIND)                      \
  K(Trade,            CLOSED_BY_KIND)                      \
  K(SpellList,        OPENED_BY_KIND)                      \
  K(Title,            NO_NEEDS)                            \
  K(PetItemUse,       TOGGLED_BY_KIND)                     \
  K(PetSkills,        NO_NEEDS)                            \
  K(PetStars,         NO_NEEDS)                            \
  K(CharStatGrid,     NO_NEEDS)                            \
  K(PetStatGrid,      NO_NEEDS)                            \
  K(BattleSkills,     TOGGLED_BY_KIND)                     \
  K(PetBattleSkills,  TOGGLED_BY_KIND)                     \
  K(BattleItems,      TOGGLED_BY_KIND)                     \
  K(BattlePetItems,   TOGGLED_BY_KIND)                     \
  K(CreatureInfo,     TOGGLED_BY_KIND)                     \
  K(PetCommandMenu,   NO_NEEDS)                            \
  K(AmountEntry,      NO_NEEDS)                            \
  K(Nickname,         NO_NEEDS)                            \
  K(GuildSecond,      NO_NEEDS)                            \
  K(OwnStall,         NO_NEEDS)                            \
  K(StallBrowse,      CLOSED_BY_KIND)                      \
  K(MarketOrders,     NO_NEEDS)                            \
  K(Mall,             TOGGLED_BY_KIND)                     \
  K(Bank,             NO_NEEDS)                            \
  K(SecondStorage,    NO_NEEDS)                            \
  K(Help,             NO_NEEDS)                            \
  K(ServerSwitch,     TOGGLED_BY_KIND)                     \
  K(ChatPanel,        NO_NEEDS)                            \
  K(MailCompose,      OPENED_BY_KIND)                      \
  K(MailRead,         NO_NEEDS)                            \
  K(MailBox,          TOGGLED_BY_KIND)                     \
  K(Gear,             NO_NEEDS)                            \
  K(TextViewer,       OPENED_BY_KIND | CLOSED_BY_KIND)     \
  K(NpcList,          NO_NEEDS)
// clang-format on

#define WINDOW_KIND_NAME(name, needs) name,
enum class WindowKind : uint8_t { WINDOW_KIND_ROWS(WINDOW_KIND_NAME) Count };
#undef WINDOW_KIND_NAME

constexpr size_t WINDOW_KIND_COUNT = static_cast<size_t>(WindowKind::Count);

struct WINDOW_SLOTS {
  int32_t ids[WINDOW_KIND_COUNT];
  int32_t settings_hover;       // the settings window's hovered control, -1 none
  int32_t system_menu_hover;    // the system menu's hovered line, -1 none
  int32_t message_target;       // the private-message target window, -1 closed
  int32_t message_target_last;  // the target window's id when the last private message went
  int32_t title_window_stored;  // the title window's id as the title box keeps it

  int32_t& operator[](WindowKind kind) { return ids[static_cast<size_t>(kind)]; }
  int32_t operator[](WindowKind kind) const { return ids[static_cast<size_t>(kind)]; }
};

extern WINDOW_SLOTS window_slots;

// Every kind closed (-1) and every other word -1.
void window_slots_reset();
