/*
 * One time in ten, and only against a monster side, picks an enemy speaker and a victim among the
 * player's even slots. It then shows one of twenty outcomes in a chat bubble: a fixed line from
 * the table, a chorus from the enemies, or a random emote through the chat's emote command. Every
 * random choice comes from plat::crt_rand.
 */
#include "world/battle/battle_taunt.h"

#include <cstdio>

#include "base/chat/chat_emote.h"
#include "plat/crt.h"
#include "world/battle/fight_units.h"
#include "world/scene/chat_bubble.h"

namespace {

// Draws 0..7 pick a table line, 8 the chorus and 9..19 an emote.
constexpr int kFirstEnemy = 10, kLastEnemy = 19, kChorusLine = 8;  // lines past the chorus are emotes

const char* const kLines[kChorusLine] = {
    "#54 How can you hit a lady, I will get rid of you even with my life! #91",
    "Painful? Hahaha #18#18",
    "Fear? #83 Know how to escape? #18",
    "My greatest joy is to see opponents defeated.#28",
    "Hope to support the develop team of <VSO>! #92 Let us develop better game to offer better service!#31",
    "Painful, please be gentle!#29",
    "#99 The guy called #Y%s#N, your attack power is too low! #80",
    "#50#Y%s#N talked to himself: I am too powerful! #17",
};

bool in_use(int slot) { return fight_units[slot].in_use != 0; }

// The lines are literals of the table above; those without "%s" ignore the name.
void format_line(char (&text)[BATTLE_TAUNT_TEXT_SIZE], const char* line, const char* name) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(text, sizeof text, line, name);
#pragma GCC diagnostic pop
}

}  // namespace

void battle_say_taunt() {
  const uint32_t side = fight_units[kFirstEnemy].type & 0xff;
  if (side == 0 || side == 1 || side == 4) return;
  // Only draws 0..9 of 0..99 pass, which is one time in ten.
  if (plat::crt_rand() % 100 >= 10) return;
  int speaker = -1;
  for (int s = kFirstEnemy; s <= kLastEnemy; ++s) {
    if (!in_use(s)) continue;
    // The first enemy in use is always taken; each later one replaces it when its draw is 51 or
    // more.
    if (speaker < 0 || plat::crt_rand() % 100 >= 51) speaker = s;
  }
  int victim = 0;
  // The victim starts at slot 0, and each even slot in use replaces it when its draw is over 50;
  // empty slots take no draw.
  for (int s = 0; s <= 8; s += 2)
    if (in_use(s) && plat::crt_rand() % 100 > 50) victim = s;
  if (speaker < 0) return;

  char text[BATTLE_TAUNT_TEXT_SIZE] = "";
  const int line = plat::crt_rand() % 20;
  if (line == kChorusLine) {
    // The chorus starts with slot 10's bubble, so it needs that unit in use.
    if (!in_use(kFirstEnemy)) return;
    chat_bubble_show(fight_units[kFirstEnemy].id, "Buddies!!#4 Attack!!#78 Haha!#28");
    for (int s = kFirstEnemy + 1; s <= kLastEnemy; ++s)
      if (in_use(s) && plat::crt_rand() % 100 < 51) chat_bubble_show(fight_units[s].id, "Attack!!!#31");
    return;
  }
  if (line < kChorusLine) {
    format_line(text, kLines[line], fight_units[line == 6 ? victim : speaker].name);  // 6 the victim, 7 the speaker
  } else {
    std::snprintf(text, sizeof text, "/%d", plat::crt_rand() % 200);
    // A nonzero return from the emote command clears the text, so the bubble falls back to "#35".
    if (chat_emote_command(text, sizeof text, fight_units[speaker].name) != 0) text[0] = '\0';
  }
  chat_bubble_show(fight_units[speaker].id, text[0] ? text : "#35");
}
