// The HUD's pictures: the panels, bar images and party frame of the HUD's panel file (each frame
// at its own position), and the numbered commands of the interface files, drawn only when the
// file has them.
#pragma once
#include <cstdint>

struct BITMAP16;
class Img256Frame;

constexpr const char* HUD_PANEL_FILE = "system\\c1meu018a.mda";
constexpr const char* HUD_BUTTON_FILE = "system\\c1meu018b.mda";
constexpr const char* HUD_HEAD_FILE = "system\\head.mda";
constexpr const char* HUD_FIGHT_HEAD_FILE = "system\\fighthead.mda";
constexpr const char* HUD_BONUS_FILE = "system\\estate.mda";
constexpr const char* HUD_WEATHER_FILE = "system\\weather.mda";
constexpr const char* HUD_CHANNEL_FILE = "system\\mend.mda";

enum HudPanelFrame : int32_t {
  HUD_FRAME_LEFT_PANEL = 0,
  HUD_FRAME_TOP_RIGHT = 1,
  HUD_FRAME_BOTTOM_BAR = 2,
  HUD_FRAME_BARS_FIRST = 4,  // player HP, MP, experience, pet HP, MP, experience, two extra bars
  HUD_FRAME_PARTY = 12,
  HUD_PANEL_FRAMES = 13,
};

// Loads the panel file once (its frames and the bar records); later calls do nothing while it
// stays loaded. Missing frames stay empty and draw nothing.
void hud_media_load();
// The panel file's frame, or null when it is missing.
const Img256Frame* hud_panel_frame(int32_t frame);
// Draws the panel frame at its own position.
void hud_draw_panel_frame(int32_t frame, BITMAP16* target);

// The media handle of an interface file: the start-up's, or one the HUD loads itself on first
// use; -1 when it cannot be had.
int32_t hud_media_handle(const char* file);

// Plays the current step of "MainCommand<number>" of the file at (x, y) when the file has that
// command; otherwise draws nothing (the first miss of each name is logged). The result is
// mda_run_command's, 0 for a miss.
int32_t hud_draw_command(const char* file, int32_t number, int32_t x, int32_t y, BITMAP16* target, uint32_t flags = 0);

void hud_media_reset();
