// The files the updater writes in the game folder for its own work, and the test that keeps an
// archive from writing the ones the updater deletes, overwrites or reads back as its own state.
#pragma once
#include <string_view>

namespace updater {

// Fetched each run; an archive may bring them (the next run fetches them again).
constexpr const char* SERVER_LIST_FILE = "server.cfg";
constexpr const char* VERSION_FILE = "version.txt";
constexpr const char* NOTICE_FILE = "Affiche01.txt";
constexpr const char* NOTICE_COPY = "download\\Affiche01.txt";
// The gateway's archive: written, unpacked and deleted.
constexpr const char* INFO_ZIP = "info.zip";
// The updater and the copy of it that a patch run keeps, from before its first archive until the
// restart: the restart puts it back when the updater a patch brought cannot be started.
constexpr const char* UPDATER_FILE = "update";
constexpr const char* UPDATER_COPY = "update.old";
// What a small file is written to before it is renamed over its place.
constexpr std::string_view WORK_SUFFIX = ".tmp";

// Whether `rel`, a safe name relative to the game folder ("/" between its parts), or a folder it
// lies in, is one of the updater's working files in any letter case: the downloaded archives
// ("bin.zip", "info.zip"), the resume record ("break.cfg", "break.bak" and the record's
// temporary name), the temporary names of the small files it fetches, and the copy of the
// updater with its temporary name.
bool IsWorkingFilePath(std::string_view rel);
// Whether `rel`, taken as above, is the updater `update` or the restart program (`replaceself`,
// "ReplaceSelf.dll") at the top of the game folder, or lies in a folder of such a name.
bool IsUpdaterProgramPath(std::string_view rel);

}  // namespace updater
