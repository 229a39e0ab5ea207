/*
 * Keeps the scene's character table and the indexes into it. scene_add_char checks a record's look
 * file, appends a prepared empty entry, copies the record into it and loads its display;
 * scene_remove_char and scene_clear_chars flag or release looks and drop entries. Lookups by id go
 * through scene_find_char, which uses a per-id index hint only after checking it against the
 * table, since a removal moves later entries up. Each removal adjusts the player, hover and picked
 * indexes so they keep naming the same characters, and the module reset returns every shared word
 * to its starting value.
 */
#include "world/scene/scene_chars.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "base/common/text_field.h"
#include "base/windows/message_box.h"
#include "core/pak/pak.h"
#include "core/reset/module_resets.h"
#include "graphics/frame_cmd/map_effects.h"
#include "graphics/mda/mda.h"
#include "plat/tier0.h"
#include "world/scene/scene_services.h"

uint32_t scene_player_id = 0;
int32_t scene_map_hold = 0;
int32_t scene_draw_hold = 0;
GrowArray<SCENE_CHAR> scene_chars;
// -2 means not looked up since the last clear or reset; scene_player_slot searches by id again
// whenever this word does not hold the player.
int32_t scene_player_index = -2;
int32_t scene_hover_index = -1;
int32_t scene_picked_index = -1;

namespace {

// Where each id was last found, so that a burst of position messages does not walk the table
// for every record.
std::unordered_map<uint32_t, int32_t> g_index;

// Run by the module reset. It releases no looks; it only empties the hint map and the table and
// zeroes the words, including the zoom level and in-scene word from scene_view.
void scene_reset() {
  g_index.clear();
  scene_zoom_level = scene_in_scene = 0;
  scene_player_id = 0;
  scene_map_hold = scene_draw_hold = 0;
  scene_chars.free();
  scene_player_index = -2;
  scene_hover_index = scene_picked_index = -1;
}

// The NPC bit is tested first, so the pet bit alone does not make a pet: 0x40000001 is a player,
// 0xC0000001 a pet, 0x80000001 an NPC.
int32_t kind_of(uint32_t id) {
  if (!(id & SCENE_ID_NPC_BIT)) return SCENE_KIND_PLAYER;
  return (id & SCENE_ID_PET_BIT) ? SCENE_KIND_PET : SCENE_KIND_NPC;
}

// Refuses a look file that cannot be opened or is not a media file, after its box.
bool look_file_usable(const char* path, const SCENE_CHAR_RECORD& r) {
  char text[512];
  if (PAK_FILE* f = pak_fopen(path, "rb")) {
    pak_fclose(f);
  } else {
    char name[SCENE_CHAR_NAME_SIZE];
    text_field_set(name, std::string_view(r.name, sizeof r.name));
    // The mask drops the top four bits, so the kind bits do not show: id 0x80000007 prints as 7.
    std::snprintf(text, sizeof text, "Unable to launch %s file, name %s id %d", path, name,
                  static_cast<int32_t>(r.id & 0x0FFFFFFFu));
    show_message_box(text, 1);
    return false;
  }
  // Reached only after the file opened, so one bad path raises one box, not two.
  if (mda_check_file(path) != 0) {
    std::snprintf(text, sizeof text, "%s is not MDA file", path);
    show_message_box(text, 1);
    return false;
  }
  return true;
}

// After a removal at k the indexes that named later characters move up; the one that named
// the removed character names none.
void follow_removal(int32_t& index, int32_t k) {
  // Example with k = 3: an index of 3 becomes -1, 5 becomes 4, and 2 stays 2.
  if (index == k) {
    index = -1;
  } else if (index > k) {
    --index;
  }
}

}  // namespace

void scene_look_path(char (&out)[SCENE_LOOK_PATH_SIZE], int32_t look) {
  // %03d pads but never cuts: look 7 gives NPC\NPC007a.MDA and look 1234 gives NPC\NPC1234a.MDA.
  std::snprintf(out, sizeof out, "NPC\\NPC%03da.MDA", look);
}

int32_t scene_player_slot() {
  const int32_t i = scene_player_index;
  // The kept index is used only while it lies inside the table and still holds the player's id. A
  // miss leaves the kept index unchanged and returns the search's -2.
  if (i >= 0 && i < scene_chars.count && scene_chars[i].id == scene_player_id) return i;
  const int32_t found = scene_find_char(scene_player_id);
  if (found >= 0) scene_player_index = found;
  return found;
}

int32_t scene_find_char(uint32_t id) {
  // The kept index is a hint, checked against the table: removals move characters up.
  const auto hint = g_index.find(id);
  if (hint != g_index.end() && hint->second < scene_chars.count && scene_chars[hint->second].id == id) {
    return hint->second;
  }
  // Runs when there is no hint or the hint is stale; the first match is remembered. A missing id
  // stores no hint.
  for (int32_t i = 0; i < scene_chars.count; ++i) {
    if (scene_chars[i].id == id) {
      g_index[id] = i;
      return i;
    }
  }
  return -2;
}

int32_t scene_alloc_char() {
  // Value-initialisation zeroes every field; then the fields whose "none" is not zero are set: no
  // look handle, no icon, no owner.
  SCENE_CHAR empty{};
  empty.look_handle = -1;
  empty.icon = -1;
  empty.owner_id = SCENE_NO_OWNER;
  // Returns whatever append returns; scene_add_char treats any negative result as a failure.
  return scene_chars.append(empty);
}

void scene_delete_char_at(int32_t index) { scene_chars.remove(index); }

int32_t scene_add_char(const SCENE_CHAR_RECORD& r) {
  // Checked before the file test, so a duplicate id never raises a box.
  if (scene_find_char(r.id) != -2) return -2;
  char path[SCENE_LOOK_PATH_SIZE];
  scene_look_path(path, r.look);
  if (!look_file_usable(path, r)) return -2;
  if (scene_find_char(r.id) != -2) return -2;  // the box ran frames whose handlers may have added it
  const int32_t index = scene_alloc_char();
  if (index < 0) {
    char text[512];
    std::snprintf(text, sizeof text, "Unable to create %s file", path);
    show_message_box(text, 1);
    return -2;
  }
  SCENE_CHAR& c = scene_chars[index];
  c.id = r.id;
  text_field_set(c.name, std::string_view(r.name, sizeof r.name));
  text_field_set(c.title, std::string_view(r.title, sizeof r.title));
  c.look = r.look;
  c.byte_56 = r.byte_56;
  c.x = r.x;
  c.y = r.y;
  c.target_x = r.target_x;
  c.target_y = r.target_y;
  c.walking = r.walking;
  c.posture = static_cast<int8_t>(r.posture);
  c.kind = kind_of(r.id);
  c.direction = static_cast<int8_t>(r.direction);
  // C++ % keeps the dividend's sign: a wire byte of 6 becomes 2, but 0xFE cast to int8_t is -2 and
  // stays -2.
  if (c.kind != SCENE_KIND_PLAYER) c.direction = static_cast<int8_t>(c.direction % 4);  // keeps the sign
  c.mode = static_cast<int8_t>(r.mode);
  c.flags = r.status;
  c.class_byte = static_cast<int8_t>(r.class_byte);
  c.icon = r.icon;
  c.look_handle = -1;
  const uint32_t now = plat::tier0::msTime();
  c.created_time = c.moved_time = now;
  // The first idle comes 15 s after creation. The creation and move times share the same reading
  // of the clock.
  c.time_stamp = now + SCENE_IDLE_DELAY_MS;
  // server_value keeps the first status word after flags changes, for example when the drawing
  // clears one-shot bits.
  c.server_value = r.status;
  c.owner_id = SCENE_NO_OWNER;
  // Set before the display load, so scene_player_index already names this entry while its display
  // loads.
  if (r.id == scene_player_id) scene_player_index = index;
  scene_load_char_display(index);
  // Looked up again instead of returning index: the display load may run frames that change the
  // table, so the result can differ or be -2.
  return scene_find_char(r.id);
}

void scene_remove_char(uint32_t id) {
  const int32_t k = scene_find_char(id);
  if (k < 0) return;
  // The look is only flagged here; the media table's release byte frees it later.
  mda_flag_release(scene_chars[k].look_handle, SCENE_RELEASE_CHAR_LOOK);
  scene_delete_char_at(k);
  // Done after the delete, so the three indexes shift with the entries that moved up. The id hints
  // need no update, because every use of a hint checks it.
  follow_removal(scene_player_index, k);
  follow_removal(scene_hover_index, k);
  follow_removal(scene_picked_index, k);
}

void scene_clear_chars() {
  // Looks and map effects are released while their handles are still readable, before the table is
  // freed.
  for (int32_t i = 0; i < scene_chars.count; ++i) mda_object_release(&scene_chars[i].look_handle);
  for (MAP_EFFECT* effect : map_effect_list)
    if (effect) mda_object_release(&effect->handle);
  map_effect_list_clear();
  scene_chars.free();
  g_index.clear();
  // The player index goes back to -2 (not yet sought); a removal sets -1 instead.
  scene_hover_index = scene_picked_index = -1;
  scene_player_index = -2;
}

void scene_set_char_name(uint32_t id, const char* name) {
  const int32_t i = scene_find_char(id);
  if (i < 0 || !name) return;
  // The source may fill its field without a NUL: never read past the name field's length.
  text_field_set(scene_chars[i].name, std::string_view(name, strnlen(name, SCENE_CHAR_NAME_SIZE)));
}

void scene_set_char_posture(int32_t index, int8_t posture) {
  if (index < 0 || index >= scene_chars.count) return;
  SCENE_CHAR& c = scene_chars[index];
  // NPCs and pets have no posture 3 and are set to 2; a player keeps 3.
  if (c.kind != SCENE_KIND_PLAYER && posture == 3) posture = 2;
  // Leaving an unchanged posture alone keeps the tracks' current steps instead of resetting them
  // with a rebuild.
  if (posture == c.posture) return;
  c.posture = posture;
  scene_build_frame_tracks(index);
}

MODULE_RESET("scene characters", scene_reset);
