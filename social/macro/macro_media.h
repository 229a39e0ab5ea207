// The files the host functions keep between calls: the icon file, the help panel's file, the last
// file drawn from, and the last help text. A media file that is missing or no media file opens no
// box: it is logged once ("macro: no <name>") and remembered as failed, so it is not tried again.
#pragma once
#include <cstdint>
#include <string>

constexpr const char* MACRO_ICON_FILE = "system\\MacroIcon.MDA";
constexpr const char* MACRO_PANEL_FILE = "system\\c1meu005c.MDA";

// The media handle, loaded at first use; -1 when it failed (not tried again until forgotten).
int32_t macro_media_icon_file();
int32_t macro_media_panel_file();
// The handle of the named file, replacing the kept one when the name differs (byte-wise); -1
// when that name failed to load.
int32_t macro_media_draw_file(const char* name);
// The whole text file, kept by name; null when it cannot be read.
const std::string* macro_media_text_file(const char* name);
// Everything released and forgotten (each start of the game's main task).
void macro_media_forget();
