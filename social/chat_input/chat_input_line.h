// A line entered in the chat box: from the typed text to the channel's sender.
#pragma once
#include <cstdint>

class CChatInputBox;

// Enter in the chat line: debug commands, the one-line channel prefix and emotes, the channel's
// level, gold and interval rules, the emotion limits and the banned words, then the channel's
// sender with the attachment word (taken and cleared); the line goes into the input history and
// the box is emptied.
int32_t chat_input_on_line(CChatInputBox* box);
