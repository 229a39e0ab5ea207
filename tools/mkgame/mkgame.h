// mkgame: the sample game folder, as files in memory or written to a folder. It holds the
// start-up files (the res tables and media of the start-up manifests), the cursor set, the art
// of the front-end screens (account input, server select, character select and character
// create) and the sample scene's music. Test-only; never linked into the programs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mdawriter/img256_writer.h"
#include "tools/mdawriter/mda_writer.h"

namespace mkgame {

// A text's bytes as they are.
inline std::vector<uint8_t> bytesOf(const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); }

struct GameFile {
  std::string path;  // relative, '/' separators, lower-case folders
  std::vector<uint8_t> bytes;
};

// The start-up manifests' folder (tools/startup of the source tree) as the build knew it.
std::string defaultStartupDir();

// The front-end screens' art alone (media files, pictures, texts and the menu music).
std::vector<GameFile> frontEndArt();
// The start-up files from the manifests under startupDir (media/<folder>/<name>.txt and
// res/<name>.txt) and the help topics from help.outline.
std::vector<GameFile> startupFiles(const std::string& startupDir);
// system/MOUSE0.ani to MOUSE12.ani.
std::vector<GameFile> cursorFiles();
// The sample scene's files: its music, music/MUS001.MP3.
std::vector<GameFile> gameSceneFiles();
// The sample maps (map/MAP001.MAP, Demo Town, and map/MAP002.MAP) with their small-map pictures,
// the fountain's sound, the flag's look and map 2's music.
std::vector<GameFile> gameMapFiles();
// The world map's picture, system/world.JPG (800 x 600).
std::vector<GameFile> mapWindowFiles();
// The folder's own files: veldra.cfg, registry.ini, the item and scene tables, the sounds of the
// boxes and the game screen, the weather's clouds and the chat window's cursor.
std::vector<GameFile> folderFiles();

// The macro files: system/main_map.mda (the game screen's help script, Lua text), the icon and
// panel media system/MacroIcon.MDA and system/c1meu005c.MDA, and system/macro_help.txt (three
// sections separated by "*").
std::vector<GameFile> macroFiles();

// system/chat/chat_back0.bmp to chat_back4.bmp through the game's BMP writer, into the
// installed platform's game folder (which has its system/chat folder); throws std::runtime_error.
void writeChatBackgrounds();

// The marker of a folder that mkgame made; mkgame writes into no other non-empty folder.
constexpr const char* kMarker = ".sample";
// The player's own files among ours, kept when the folder is made again.
constexpr const char* kKeptFiles[] = {"veldra.cfg"};

// Everything of this form. Where two sets hold one file under two spellings (case differs) it
// is one file: media files with the commands of both (the front end's where a name is in
// both), under the start-up set's spelling. Throws std::runtime_error on a bad manifest.
std::vector<GameFile> gameFiles(const std::string& startupDir);

// Writes the files under a host folder (made as needed) through the game's file layer, so that
// nothing lands outside it; throws std::runtime_error.
void writeFiles(const std::string& hostDir, const std::vector<GameFile>& files);
// The files of a sample folder mkgame made before (its marker left out), each under its path there,
// to be written again elsewhere: a test run makes the folder once and each test copies it, which
// under the sanitizers is seconds quicker than making it again. Throws std::runtime_error for a
// folder without the marker or a file that cannot be read.
std::vector<GameFile> readGame(const std::string& hostDir);
// The sample folder: refuses (std::runtime_error, nothing written) a non-empty folder without
// the marker; rewrites the generated files but keeps the player's (kKeptFiles) when they exist;
// writes the marker last.
void writeGame(const std::string& hostDir, const std::vector<GameFile>& files);

// The one media file of two: b's commands replace a's of the same name (case ignored), a's
// others stay; the frames of both are kept. Throws std::runtime_error when a frame name is in
// both.
mdaw::MdaFile mergeMedia(const mdaw::MdaFile& a, const mdaw::MdaFile& b);

// The front end's media files before they are built, by path.
struct MediaFile {
  std::string path;
  mdaw::MdaFile file;
};
std::vector<MediaFile> frontEndMedia();
// The game screen's windows with their words: the system menu's background and buttons
// ("system/c1meu074.mda"), the settings window's ("system/c1meu026.mda"), the missions window's
// tabs and buttons (commands 161 to 170 of "system/MapButton.MDA") and the friend list's
// background, tabs and buttons ("system/c1meu031.mda").
std::vector<MediaFile> gameWindowMedia();
// The emote pictures ("system/phiz.mda": codes 0 to 99, each picker cell's with its name), which
// replace the start-up set's file whole: the client sizes every picture by the file's first frame.
MediaFile emoteMedia();
// A frame of a start-up media file whose frames are read by number, replaced in place.
struct MediaFrame {
  std::string path, frame;
  std::vector<uint8_t> data;
};
// The missions window's, the bag's, the message entry's and the message reader's pictures (frames
// "f8", "f60", "f11" and "f10" of "system/mapmenu.mda").
std::vector<MediaFrame> gameWindowFrames();
// The chat channel button's pictures with the channels' names (frames "c0" to "c8" and "gm" of
// "system/mend.mda"), the channel menu's background with the choices' words (frame "f3" of
// "system/c1meu018a.mda"), the chat log window's with its tabs' words (frame "f3" of
// "system/mapmenu.mda") and the choices' looks without words (frames "b1" to "b12" of
// "system/c1meu018b.mda", which other boxes draw too).
std::vector<MediaFrame> chatChannelFrames();
// The scene's looks ("npc/NPC%03da.MDA": the figures' further posture commands, NPC 101, pets
// 102 and 120)
// and its timed animation "ani/Obj147a.mda".
std::vector<MediaFile> sceneLookMedia();
// The battle looks of the same figures ("npc/NPC%03db.MDA"): commands 0 to 35, command n with
// n % 5 + 1 steps, for the battle's animation groups; the attack poses' commands 8 to 19 signal a
// hit ("attack 100") beside their middle step.
std::vector<MediaFile> battleLookMedia();
// The pet pictures of the item windows' pet tooltips ("npc/NPC%da.MDA", no zero padding).
std::vector<MediaFile> petPictureMedia();
// The guild windows' backgrounds and buttons (commands of "system/c1meu018b.mda") and the NPC
// dialogue frames of "system/npctalk.mda".
std::vector<MediaFile> guildMedia();
// The battle screen's media: the menu, item, number, banner, hit, flash and head files, the
// status overlays, the box and the head command; and the field picture "system/fightback.mda"
// (a 1600 x 900 JPEG).
std::vector<MediaFile> battleArtMedia();
std::vector<GameFile> battleArtFiles();
// The skills' effects ("ani/skl001.mda", "ani/skl028.mda" with two hit steps, the ground effect
// "ani/effect0.mda", "system/catchpet.MDA") and skill 44's scripts "ani/skl044l.ani" and
// "ani/skl044r.ani" with their media "ani/skl044a.mda".
std::vector<MediaFile> battleSkillMedia();
std::vector<GameFile> battleSkillFiles();
// A picture as a baseline JPEG through the codec's own encoder.
std::vector<uint8_t> jpegPicture(const mdaw::Picture& p);

// The title's and the main menu's share of the front end: the menu's media file (seven
// decorations as frames 0 to 6, then the buttons' commands 0 to 8), and the menu picture, the
// menu music and the title film.
std::vector<MediaFile> titleMedia();
std::vector<GameFile> titleArt();

// The publisher's web site for the updater, written into siteDir: "autoupd/server.txt" with the
// one entry "Demo" (id 100100, the gateway at 127.0.0.1:gatewayPort, its version file at
// baseUrl + "/autoupd/version.txt") and that version file: nothing to fetch, or with `patch` one
// archive ("patches/p1.zip", made with mkzip) that takes SITE_BASE_VERSION to SITE_PATCH_VERSION.
constexpr const char* SITE_BASE_VERSION = "1.0.0.0";
constexpr const char* SITE_PATCH_VERSION = "1.0.1.0";
void writeSite(const std::string& siteDir, const std::string& baseUrl, int gatewayPort, bool patch);

}  // namespace mkgame
