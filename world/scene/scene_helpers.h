// Small operations of the map scene other parts call: a skill's description, the animation
// groups of a battle unit's look, the release of the character views' looks, and dropping the
// frames of an effect slot's media.
#pragma once
#include <cstdint>

// The description of the first skill record with that id and level, always terminated within
// its field (an unterminated field is handed out as a terminated copy that lasts until the next
// call); null when none matches or no records are loaded.
const char* skill_res_find_text(uint32_t skill, uint32_t level);

// Fills the unit's animation groups from its battle look: per facing d the poses' frame counts
// of command base + d, current frame 0, the base. The bases follow the large-look word (0: 0, 8,
// 12, 16, 20, 24, 32; 1: 0, 8, 8, 8, 12, 12, 20; other values leave the groups). Nothing for a
// unit outside the table or a look not in the media table.
void battle_unit_build_tracks(int32_t unit);

// Releases the look of every character view record that has one, then frees the view frames.
void char_views_release();

// Drops the frames of the media entry that the effect slot's look uses, when that entry is in
// the media table; a slot outside 0..49 or a free slot changes nothing.
void scene_clear_slot_mda_frames(int32_t slot);
