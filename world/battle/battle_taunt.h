// The enemies' taunts after an action: a line in a speech bubble over one of them.
#pragma once

constexpr int BATTLE_TAUNT_TEXT_SIZE = 160;

// One time in ten, when slot 10 holds a monster side (its type not 0, 1 or 4), an enemy of
// slots 10-19 says one of twenty lines about a unit of the even slots 0-8; the emote lines go
// through the chat's emote command with the speaker's name.
void battle_say_taunt();
