// The guild windows' graphics: commands of the interface media (the sample folder's mkgame
// writes them), the buttons' sounds, and the small drawing steps the four windows share.
#pragma once
#include <cstdint>

constexpr int32_t GUILD_ART_INFO = 90;       // the info window's background, 380 x 440
constexpr int32_t GUILD_ART_MANAGE = 91;     // the management window's, 450 x 440
constexpr int32_t GUILD_ART_DIRECTORY = 92;  // the directory dialog's, 420 x 380
constexpr int32_t GUILD_ART_POSITION = 93;   // the position dialog's, 470 x 360
constexpr int32_t GUILD_ART_ROW_FRAME = 0;   // the frame round the row under the pointer
constexpr int32_t GUILD_ART_BUTTON = 98;     // a dialog button, 80 x 25; 99 pressed

struct GUILD_ART_SIZE {
  int32_t command, width, height;
};
inline constexpr GUILD_ART_SIZE GUILD_ART_TABLE[] = {
    {GUILD_ART_INFO, 380, 440},     {GUILD_ART_MANAGE, 450, 440}, {GUILD_ART_DIRECTORY, 420, 380},
    {GUILD_ART_POSITION, 470, 360}, {GUILD_ART_BUTTON, 80, 25},   {GUILD_ART_BUTTON + 1, 80, 25},
};

constexpr const char* GUILD_SOUND_CLOSE = "EFC\\button01.wav";
constexpr const char* GUILD_SOUND_SCROLL = "EFC\\button02.wav";
constexpr const char* GUILD_SOUND_ACTION = "EFC\\button03.wav";

// Input event codes of the window system, and Escape's key code, which closes as the close event does.
constexpr uint8_t GUILD_EVENT_PRESS = 242, GUILD_EVENT_CLICK = 245, GUILD_EVENT_CLOSE = 248;
constexpr uint8_t GUILD_KEY_ESCAPE = 155;

// "MainCommand<n>" of the interface media at (x, y) on the back buffer.
void guild_draw_command(int32_t n, int32_t x, int32_t y);
// A text at (x, y); second: the second text colour (online members).
void guild_draw_text(int32_t x, int32_t y, const char* text, bool second = false);
void guild_sound(const char* name);
// Draws the emote-coded texts queued this frame (nothing else in the game screen's frame does).
void guild_flush_text();
// Paging a list by step within 0..count - 1 (0 for an empty list).
int32_t guild_page(int32_t scroll, int32_t step, int32_t count);
// A list's up or down button pressed: the scroll sound, and the scroll a page of rows up or down.
int32_t guild_scroll_page(int32_t scroll, bool up, int32_t rows, int32_t count);
// The row index shown at a visible row, or -1 when the list has no such row.
int32_t guild_row_index(int32_t scroll, int32_t visible_row, int32_t count);
