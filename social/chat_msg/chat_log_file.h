// The chat file: log/chat.txt, one line per chat line while the chat-file option is on.
#pragma once

// Appends "label:  name : text" and a line end to log/chat.txt (opened and closed for each line);
// control bytes in the texts become blanks, so that no network text can forge a line. A file
// that cannot be opened (no log folder) writes nothing.
void chat_log_write_file(const char* label, const char* name, const char* text);
// The same, only while the chat-file option is on.
void chat_log_file_line(const char* label, const char* name, const char* text);
