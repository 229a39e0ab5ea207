// The open in-game window of each window kind: one id per kind, -1 while that kind is closed.
// The window that owns a kind writes its field; the start-up sets every field to -1.
#pragma once
#include <cstddef>
#include <cstdint>

enum class WindowKind : uint8_t {
  ChatChannelMenu,
  Settings,
  SystemMenu,
  FriendList,
  EmotePicker,
  Attributes,
  Pet,
  ChatLog,
  Bag,
  StallSetup,
  Missions,
  Guild,
  MessageEntry,
  MessageReader,
  FriendInfo,
  GroupMessage,
  MessageHistory,
  Party,
  PlayerSearch,
  PartyApplicants,
  AreaMap,
  WorldMap,
  Give,
  Trade,
  SpellList,
  Title,
  PetItemUse,
  PetSkills,
  PetStars,
  CharStatGrid,
  PetStatGrid,
  BattleSkills,
  PetBattleSkills,
  BattleItems,
  BattlePetItems,
  CreatureInfo,
  PetCommandMenu,
  AmountEntry,
  Nickname,
  GuildSecond,
  OwnStall,
  StallBrowse,
  MarketOrders,
  Mall,
  Bank,
  SecondStorage,
  Help,
  ServerSwitch,
  ChatPanel,
  MailCompose,
  MailRead,
  MailBox,
  Gear,
  TextViewer,
  NpcList,
  Count
};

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
