/*
 * Installs and runs the modal dialogs that the server's macro commands open. macro_dialog_open
 * records the command code, picks the speaking character and puts one of four per-frame handlers
 * in MODAL_BOX_HANDLER. Each handler draws its dialog on the back buffer, reads the frame's click
 * and, when it closes, clears the slot and answers the world server with a choice message or a
 * text message. State shared across frames is macro_dialog, macro_args.strings (the prompt in [0],
 * the option list in [1]) and macro_options, whose rectangles are laid out when the dialog opens
 * and hit-tested every frame. Every handler path ends in end_frame, which flushes the queued emote
 * text and clears the frame's key and event bytes so that no other window acts on the same input.
 */
#include "social/windows/macro_dialogs.h"

#include <cstring>
#include <optional>

#include "base/common/bad_words.h"
#include "base/game/frame_input.h"
#include "base/game/system_mda.h"
#include "base/net/net_link.h"
#include "base/sound/hud_sound.h"
#include "base/windows/game_edit.h"
#include "base/windows/interaction_target.h"
#include "base/windows/modal_box.h"
#include "base/windows/npc_dialog_frame.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_contract.h"
#include "base/windows/window_manager.h"
#include "core/reset/module_resets.h"
#include "engine/emote/emote_text.h"
#include "engine/input/input.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/primitives/gfx16.h"
#include "plat/platform.h"
#include "social/macro/macro_commands.h"
#include "world/scene/scene_chars.h"

MACRO_DIALOG_STATE macro_dialog;

namespace {

// World message carrying the chosen option's index, or -1 when the dialog is dismissed or
// cancelled.
constexpr uint32_t kMsgChoice = 0x40003;
// World message carrying the typed line with its terminator, or no payload at all when the input
// is cancelled.
constexpr uint32_t kMsgText = 0x40006;
// The two press codes only change how a button is drawn; only kClick makes a dialog act.
constexpr uint8_t kPress = 242, kPressAlt = 244, kClick = 245;
constexpr uint32_t kFlagsNormal = 2;
// The two flag values the arrow alternates between to blink.
constexpr uint32_t kArrowA = 0x10, kArrowB = 0x12;
// The arrow flips every 40 ms of frame_time: 0..39 draws with kArrowA, 40..79 with kArrowB,
// 80..119 with kArrowA again.
constexpr uint32_t kBlinkMs = 40;
constexpr float kEmoteSpeed = 0.07f;
// The character limit handed to edit_show_at for the text input box.
constexpr int32_t kTextInputMax = 160;
constexpr int kNpcNameColour = 3;
constexpr int kHighlightColour = 5;
// Without its frame file the dialogue still has a clickable area of this size.
constexpr int32_t kFallbackWidth = 600, kFallbackHeight = 180;

// Zeroes talking_object and code whenever the module resets.
MODULE_RESET("macro dialogs", [] { macro_dialog = MACRO_DIALOG_STATE{}; });

int32_t ox() { return npc_dialog_frame.x; }
int32_t oy() { return npc_dialog_frame.y; }
// A non-positive frame width means the frame file gave no size, so 600 is used; the frame height
// falls back to 180 the same way.
int32_t frame_w() { return npc_dialog_frame.width > 0 ? npc_dialog_frame.width : kFallbackWidth; }
int32_t frame_h() { return npc_dialog_frame.height > 0 ? npc_dialog_frame.height : kFallbackHeight; }

// Both corners are inclusive, so callers pass right - 1 and bottom - 1 when they hold exclusive
// edges.
bool mouse_in(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return frame_input.mouse_x >= x0 && frame_input.mouse_x <= x1 && frame_input.mouse_y >= y0 &&
         frame_input.mouse_y <= y1;
}
// Half-open, unlike mouse_in: with the origin at x 100 and the fallback width, x 699 is inside and
// x 700 is not.
bool mouse_in_frame() {
  return frame_input.mouse_x >= ox() && frame_input.mouse_x < ox() + frame_w() && frame_input.mouse_y >= oy() &&
         frame_input.mouse_y < oy() + frame_h();
}

// NPC dialogs close as soon as the player's own character is taken into a party.
bool player_taken() {
  // scene_player_slot can return a negative slot, and the upper bound is checked before
  // scene_chars is indexed.
  const int32_t i = scene_player_slot();
  return i >= 0 && i < scene_chars.count && (scene_chars[i].flags & SCENE_FLAG_PARTY_MEMBER) != 0;
}

// The texts queued this frame are drawn now: nothing else in the game screen's frame draws them.
void end_frame() {
  // Without emote_text or a back buffer nothing is flushed, but the input bytes are still cleared.
  if (emote_text && screen_back) {
    emote_text->emote_text_flush(frame_input.mouse_x, frame_input.mouse_y, kEmoteSpeed, screen_back, 0);
  }
  // Clearing these bytes keeps windows handled later in the frame from seeing the click or key the
  // dialog already consumed.
  frame_input.event_code = 0;
  frame_input.key_code = 0;
  input_clear_key();
}

// Emptying the modal slot is what ends the dialog: its handler is no longer called on later
// frames.
void close_dialog() {
  MODAL_BOX_HANDLER = nullptr;
  plat::get().debugOut("macro dialog close");
}

// Closes the NPC dialog with its answer.
void answer(int32_t choice) {
  // The slot is cleared before the answer is sent.
  close_dialog();
  net_send_world(kMsgChoice, choice, nullptr, 0);
}

void draw_frame(const char* command) {
  if (screen_back) mda_run_command(npc_dialog_media(), command, ox(), oy(), screen_back, kFlagsNormal, 0, 0, 0);
}

// text must not be null, since its first byte is read; an empty string queues nothing.
void draw_text(int32_t x, int32_t y, int32_t w, int32_t h, const char* text) {
  if (emote_text && text[0] != '\0') emote_text->emote_text_draw_line(x, y, w, h, text);
}

void draw_speaker() {
  if (!screen_back) return;
  // The name comes from the NPC record by default and is replaced by the scene character's name
  // when talking_object is found in the scene.
  const char* name = npc_dialog_npc_name();
  const int32_t i = macro_dialog.talking_object != 0 ? scene_find_char(macro_dialog.talking_object) : -1;
  if (i >= 0) {
    // The speaker's portrait is drawn from that character's own look handle.
    mda_run_command(scene_chars[i].look_handle, "MainCommand3", ox() + 73, oy() + 133, screen_back, kFlagsNormal, 0, 0,
                    0);
    name = scene_chars[i].name;
  }
  // Colour-table entry 0 is swapped for the NPC name colour only for this draw and then restored,
  // so later text keeps its colour.
  const uint16_t before = font_get_color();
  font_set_table_color(0, system_colours[kNpcNameColour]);
  font_draw_text(ox() + 36, oy() + 167, name, 1, screen_back);
  font_set_table_color(0, before);
}

void draw_arrow() {
  if (!screen_back) return;
  const uint32_t flags = (frame_input.frame_time / kBlinkMs) % 2 == 0 ? kArrowA : kArrowB;
  mda_run_command(system_mda, "MainCommand7", ox() + 545, oy() + 142, screen_back, flags, 0, 0, 0);
}

// A measured text size: the emote renderer's layout in an 800 x 600 area, else the font's cells.
MacroOptionSize measure(const char* text) {
  // Lays the text out in a full 800 x 600 area and reads its size back from r; if the renderer is
  // missing or the layout fails, each character counts as 6 x 14, so "Yes" measures 18 x 14.
  if (emote_text) {
    plat::Rect r{0, 0, 800, 600};
    if (emote_text->emote_text_layout(text, &r, 0, nullptr, 0) != EMOTE_TEXT_FAIL) {
      return {r.right - r.left, r.bottom - r.top};
    }
  }
  return {static_cast<int32_t>(std::strlen(text)) * 6, 14};
}

// The two buttons of the input dialogs, from the origin: confirm at +251, cancel at +337.
enum class Button { None, Confirm, Cancel };
// Inclusive hit areas 63 x 21 pixels each: confirm spans x 251..313 and cancel x 337..399, both at
// y 83..103 from the frame origin.
Button button_under_mouse() {
  if (mouse_in(ox() + 251, oy() + 83, ox() + 313, oy() + 103)) return Button::Confirm;
  if (mouse_in(ox() + 337, oy() + 83, ox() + 399, oy() + 103)) return Button::Cancel;
  return Button::None;
}
void draw_buttons() {
  if (!screen_back) return;
  const Button under = button_under_mouse();
  // A button shows its pressed frame only while a press code arrives with the mouse over that
  // button.
  const bool pressed = frame_input.event_code == kPress || frame_input.event_code == kPressAlt;
  mda_run_command(system_mda, pressed && under == Button::Confirm ? "MainCommand28" : "MainCommand27", ox() + 251,
                  oy() + 83, screen_back, kFlagsNormal, 0, 0, 0);
  mda_run_command(system_mda, pressed && under == Button::Cancel ? "MainCommand30" : "MainCommand29", ox() + 337,
                  oy() + 83, screen_back, kFlagsNormal, 0, 0, 0);
}
Button clicked_button() {
  // The close sound plays only when a click lands on a button; a click elsewhere returns None
  // without sound.
  if (frame_input.event_code != kClick) return Button::None;
  const Button b = button_under_mouse();
  if (b != Button::None) hud_play_sound(HUD_SOUND_CLOSE);
  return b;
}

void focus_chat_line() {
  if (window_activate_chat_line) window_activate_chat_line();
}

void text_input_finish(bool confirmed) {
  if (confirmed) {
    char text[MACRO_STRING_SIZE];
    // The typed text is copied into a buffer of MACRO_STRING_SIZE, passed through the bad-word
    // filter, and then sent with its terminator (strlen + 1 bytes).
    command_edit.get_text(text, sizeof text);
    filter_bad_words(text, false);
    net_send_world(kMsgText, 0, text, static_cast<uint32_t>(std::strlen(text) + 1));
  } else {
    // A cancel still answers the server, with an empty 0x40006 message.
    net_send_world(kMsgText, 0, nullptr, 0);
  }
  // The dialog is closed, then the edit box is deactivated and focus goes back to the chat line.
  close_dialog();
  edit_deactivate(&command_edit);
  focus_chat_line();
}

void command_input_finish(bool confirmed) {
  close_dialog();
  if (confirmed) {
    // Confirming hands the line to password_edit's own Enter handling instead of sending it here.
    password_edit.on_enter();
  } else {
    // Cancelling resets that edit box and answers with an empty text message.
    edit_deactivate_reset(&password_edit);
    net_send_world(kMsgText, 0, nullptr, 0);
  }
  focus_chat_line();
}

// The modal slot stands in for the HUD's input, which routes the typing otherwise. Enter in the
// box says the line (0x40006 with the text) and clears the modal slot itself: false then.
bool route_typing(ModalBoxHandler self) {
  // The edit list may process Enter this frame and clear the modal slot on its own; comparing the
  // slot with self afterwards detects that.
  edit_list_route_input();
  if (MODAL_BOX_HANDLER == self) return true;
  plat::get().debugOut("macro dialog close");
  // Once the edit box has closed the dialog, the frame is ended here and the caller must not draw.
  end_frame();
  return false;
}

// Before an input dialog: the key bytes cleared and the text viewer (the other two-button
// window) closed, so that only the dialog takes the typing.
void prepare_input() {
  // The key and scan codes are cleared so that the keystroke that opened the dialog is not typed
  // into it.
  frame_input.key_code = 0;
  frame_input.scan_code = 0;
  window_close_kind(WindowKind::TextViewer, WindowCloseBy::Own);
}

// The frame shared by the dialogue and option boxes: the party bit cancels (-1), then the frame,
// the speaker and the text (of the given height) are drawn. False when the dialog ended.
bool npc_frame_start(int32_t text_height) {
  // If the player joins a party, the dialog is cancelled with -1 before anything is drawn.
  if (player_taken()) {
    answer(-1);
    end_frame();
    return false;
  }
  draw_frame(NPC_DIALOG_FRAME_COMMAND);
  draw_speaker();
  // The prompt gets 419 pixels of width at (+152, +21); the height differs between the dialogue
  // box (125) and the option box (131).
  draw_text(ox() + 152, oy() + 21, 419, text_height, macro_args.strings[0]);
  return true;
}

// The frame shared by the two input dialogs: the party bit cancels, the box takes the typing, then
// the frame, prompt, buttons and box are drawn. The clicked button (None: no click), or nullopt
// when the dialog already ended this frame.
struct TextRect {
  int32_t x, y, w, h;
};
// self identifies the handler so route_typing can tell whether the slot still holds this dialog;
// finish sends the cancel when the party check ends it.
std::optional<Button> input_dialog_frame(ModalBoxHandler self, void (*finish)(bool), const char* frame, TextRect prompt,
                                         void (*draw_box)()) {
  if (player_taken()) {
    finish(false);
    end_frame();
    return std::nullopt;
  }
  if (!route_typing(self)) return std::nullopt;
  draw_frame(frame);
  draw_text(prompt.x, prompt.y, prompt.w, prompt.h, macro_args.strings[0]);
  draw_buttons();
  // The edit box is drawn last so that it lies over the frame.
  if (screen_back) draw_box();
  return clicked_button();
}

}  // namespace

// Stacks the options top-down from (x + 168, top). With top 100, frame_bottom 280 and heights of
// 20, options sit at y 100..220; the eighth, at 240, reaches 260 >= 260 and restarts at (x + 361,
// 100).
void macro_options_layout(int32_t x, int32_t top, int32_t frame_bottom, const MacroOptionSize* sizes, int32_t count) {
  int32_t column_x = x + 168;
  int32_t y = top;
  bool second = false;
  // At most MACRO_OPTION_MAX options are placed, whatever count says.
  for (int32_t i = 0; i < count && i < MACRO_OPTION_MAX; ++i) {
    // The column breaks only once; options in the second column are not checked against
    // frame_bottom.
    if (!second && y + sizes[i].h >= frame_bottom - 20) {
      second = true;
      column_x = x + 361;
      y = top;
    }
    // Each rect holds left, top, right and bottom, with right and bottom exclusive.
    int32_t* r = macro_options.options[i].rect;
    r[0] = column_x;
    r[1] = y;
    r[2] = column_x + sizes[i].w;
    r[3] = y + sizes[i].h;
    y += sizes[i].h;
  }
}

void macro_dialog_open(uint8_t code) {
  macro_dialog.code = code;
  npc_dialog_media();
  switch (code) {
    case 0x20:
    // The dialogue and option commands 0x20 and 0x21 speak as the current interaction target; 0x27
    // and 0x28 have no character, so draw_speaker falls back to the NPC record's name.
    case 0x21: macro_dialog.talking_object = interaction_target_id; break;
    case 0x27:
    case 0x28: macro_dialog.talking_object = 0; break;
    default: break;
  }
  switch (code) {
    case 0x20:
    case 0x27: MODAL_BOX_HANDLER = macro_dialogue_box; break;
    case 0x21:
    case 0x28: {
      macro_options_split(macro_args.strings[1]);
      // The same 419 x 131 area the option box draws its prompt into, so the options start right
      // under the prompt's measured bottom.
      plat::Rect text_rect{ox() + 152, oy() + 21, ox() + 152 + 419, oy() + 21 + 131};
      // With no prompt text, or a failed layout, the options start at the top of the text area.
      int32_t text_bottom = text_rect.top;
      if (emote_text && macro_args.strings[0][0] != '\0' &&
          emote_text->emote_text_layout(macro_args.strings[0], &text_rect, 0, nullptr, 0) != EMOTE_TEXT_FAIL) {
        text_bottom = text_rect.bottom;
      }
      MacroOptionSize sizes[MACRO_OPTION_MAX];
      // macro_options.count must not exceed MACRO_OPTION_MAX, the size of sizes.
      for (int32_t i = 0; i < macro_options.count; ++i) sizes[i] = measure(macro_options.options[i].text);
      macro_options_layout(ox(), text_bottom, oy() + frame_h(), sizes, macro_options.count);
      MODAL_BOX_HANDLER = macro_option_box;
      break;
    }
    case 0x50: {
      // The edit box spans 368 x 16 pixels inside the frame, under the prompt.
      const CTL_RECT r{ox() + 33, oy() + 57, ox() + 401, oy() + 73};
      edit_show_at(&command_edit, r, kTextInputMax);
      edit_place_and_focus(&command_edit, r);
      command_edit.clear_text();
      prepare_input();
      MODAL_BOX_HANDLER = macro_text_input;
      break;
    }
    case 0x52:
      edit_show_chat_line_ex();
      // Unlike command_edit, this rectangle is given without the frame origin.
      password_edit.base_rect = CTL_RECT{33, 57, 401, 73};
      prepare_input();
      MODAL_BOX_HANDLER = macro_command_input;
      break;
    // Unknown codes return without installing a handler or logging the open.
    default: return;
  }
  plat::get().debugOut("macro dialog open");
}

void macro_dialogue_box() {
  if (!npc_frame_start(125)) return;
  draw_arrow();
  // Any click inside the frame dismisses the dialogue and answers -1.
  if (frame_input.event_code == kClick && mouse_in_frame()) answer(-1);
  end_frame();
}

void macro_option_box() {
  if (!npc_frame_start(131)) return;
  int32_t chosen = -1;
  for (int32_t i = 0; i < macro_options.count; ++i) {
    const MACRO_OPTION& o = macro_options.options[i];
    // The exclusive right and bottom are turned into the inclusive corners that mouse_in takes.
    const bool over = mouse_in(o.rect[0], o.rect[1], o.rect[2] - 1, o.rect[3] - 1);
    // The highlight is blended at 128 and only for non-empty rectangles.
    if (over && screen_back && o.rect[2] > o.rect[0] && o.rect[3] > o.rect[1]) {
      gfx16_fill_rect_blend(o.rect[0], o.rect[1], o.rect[2] - o.rect[0], o.rect[3] - o.rect[1],
                            system_colours[kHighlightColour], screen_back, 128);
    }
    draw_text(o.rect[0], o.rect[1], 800 - o.rect[0], 20, o.text);
    // If option rectangles overlap, the last one under the mouse wins.
    if (over && frame_input.event_code == kClick) chosen = i;
  }
  if (chosen >= 0) answer(chosen);
  end_frame();
}

void macro_text_input() {
  const std::optional<Button> b = input_dialog_frame(macro_text_input, text_input_finish, NPC_DIALOG_FRAME_COMMAND,
                                                     {ox() + 152, oy() + 21, 419, 125},
                                                     [] { edit_draw(&command_edit, screen_back); });
  // No click leaves the dialog open; any button click ends it.
  if (b && *b != Button::None) text_input_finish(*b == Button::Confirm);
  end_frame();
}

void macro_command_input() {
  const std::optional<Button> b = input_dialog_frame(macro_command_input, command_input_finish,
                                                     NPC_DIALOG_COMMAND_FRAME, {ox(), oy(), 472, 122},
                                                     [] { edit_draw_offset_ex(ox(), oy(), screen_back); });
  // A nullopt compares unequal to both buttons, so a dialog that has already ended is not finished
  // twice.
  if (b == Button::Cancel) {
    command_input_finish(false);
  } else if (b == Button::Confirm && edit_get_count() > 0) {
    command_input_finish(true);
  }
  end_frame();
}
