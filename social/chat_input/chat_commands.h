// What a typed line may begin with besides chat: the hidden debug commands and the one-line
// channel switch.
#pragma once
#include <cstdint>

constexpr const char* CHAT_DEBUG_ACCESS_WORD = "quillbarrow";

// "*quillbarrow <group> <command>" (ASCII case ignored): toggles a map debug flag, adds an
// overlay hook or lists the words in the message channel. 0 when consumed; -2 when the line is
// not a debug command (it goes on as chat).
int32_t chat_debug_command(char* text);
// ":" and S, T, P, G, E or W (either case) set the input channel to Local .. World and remove the
// two characters. -2 when the text does not begin with ":", else 0.
int32_t chat_channel_prefix(char* text);
