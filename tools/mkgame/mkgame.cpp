// The sample game folder's file set: the start-up manifests, the cursors and the front end's art,
// one file per name whatever its spelling.
#include "tools/mkgame/mkgame.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include "plat/files.h"
#include "tools/curwrite/curwrite.h"
#include "tools/mdawriter/mdapack.h"
#include "tools/helpwrite/helpwrite.h"
#include "tools/reswrite/reswrite.h"

namespace mkgame {

namespace fs = std::filesystem;

namespace {

// ASCII case folding through unsigned char, so bytes above 127 reach std::tolower as valid values;
// every case-insensitive match of paths, frame names and command names below goes through it.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A script's commands, each with the records that follow it.
std::vector<std::vector<mdaw::ScriptRecord>> commands(const mdaw::MdaFile& f) {
  std::vector<std::vector<mdaw::ScriptRecord>> out;
  for (const mdaw::ScriptRecord& r : f.script) {
    // A type-1 record opens a new command; records before the first type-1 record form a leading
    // group whose first record is not type 1, and mergeMedia keeps that group as it is.
    if (r.type == 1 || out.empty()) out.emplace_back();
    out.back().push_back(r);
  }
  return out;
}

std::vector<fs::path> manifests(const fs::path& dir) {
  std::vector<fs::path> out;
  // A missing folder gives no manifests rather than an error.
  if (!fs::is_directory(dir)) return out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".txt") out.push_back(e.path());
  // Sorted so that the files come out in one order whatever the directory listing's.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<MediaFile> startupMedia(const std::string& startupDir) {
  std::vector<MediaFile> out;
  const fs::path root = fs::path(startupDir) / "media";
  for (const fs::path& m : manifests(root)) {
    // The media path is the manifest's place under media/ with ".mda", e.g. media/system/a.txt
    // gives "system/a.mda" with '/' separators on every host.
    fs::path rel = fs::relative(m, root);
    rel.replace_extension(".mda");
    out.push_back({rel.generic_string(), mdaw::read_manifest(m.string())});
  }
  return out;
}

std::vector<GameFile> startupTables(const std::string& startupDir) {
  std::vector<GameFile> out;
  for (const fs::path& m : manifests(fs::path(startupDir) / "res"))
    out.push_back({"res/" + m.stem().string() + ".res", resw::write_table(resw::read_manifest(m.string()))});
  // The help topics are written from their outline.
  const fs::path help = fs::path(startupDir) / "help.outline";
  // help.outline is optional; without it there is no "res/help.res".
  if (fs::exists(help)) out.push_back({"res/help.res", helpw::write_table(helpw::read_outline(help.string()))});
  return out;
}

}  // namespace

// VELDRA_STARTUP_DIR comes from the build as a string macro.
std::string defaultStartupDir() { return VELDRA_STARTUP_DIR; }

mdaw::MdaFile mergeMedia(const mdaw::MdaFile& a, const mdaw::MdaFile& b) {
  mdaw::MdaFile out = a;
  std::set<std::string> names;
  // Frame names are compared case-folded, so "F1" in a and "f1" in b count as one name; a name
  // repeated within b alone throws too, since each insert into the same set must succeed.
  for (const mdaw::MdaFrame& f : a.frames) names.insert(lower(f.name));
  for (const mdaw::MdaFrame& f : b.frames) {
    if (!names.insert(lower(f.name)).second) throw std::runtime_error("frame " + f.name + " is in both media files");
    out.frames.push_back(f);
  }
  std::set<std::string> replaced;
  for (const auto& c : commands(b))
    if (c.front().type == 1) replaced.insert(lower(c.front().text));
  std::vector<std::vector<mdaw::ScriptRecord>> merged;
  for (auto& c : commands(a))
    if (c.front().type != 1 || !replaced.count(lower(c.front().text))) merged.push_back(std::move(c));
  for (auto& c : commands(b)) merged.push_back(std::move(c));
  // The client takes a numbered command's step count by its place in the file and runs it by
  // name: "MainCommand<n>" has to stand at place n, whichever file brought it.
  std::vector<long> numbers;
  for (const auto& c : merged) {
    const std::string name = c.front().type == 1 ? lower(c.front().text) : "";
    const std::string stem = "maincommand";
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0 ||
        name.find_first_not_of("0123456789", stem.size()) != std::string::npos) {
      // Any group that is not "MainCommand" followed by digits only (an unnamed leading group,
      // another name, or bare "MainCommand") leaves numbers empty, and the merged order is kept as
      // it is.
      numbers.clear();
      break;
    }
    numbers.push_back(std::stol(name.substr(stem.size())));
  }
  std::vector<size_t> order(merged.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The stable sort turns 0, 1, 3, 2 into 0, 1, 2, 3 and keeps the merged order among equal
  // numbers.
  if (numbers.size() == merged.size())
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return numbers[x] < numbers[y]; });
  out.script.clear();
  for (size_t i : order) out.script.insert(out.script.end(), merged[i].begin(), merged[i].end());
  return out;
}

std::vector<GameFile> startupFiles(const std::string& startupDir) {
  std::vector<GameFile> out;
  // Start-up media are built straight from their manifests here, with no front-end merge and no
  // frame replacement.
  for (const MediaFile& m : startupMedia(startupDir)) out.push_back({m.path, mdaw::mda_build(m.file)});
  for (GameFile& t : startupTables(startupDir)) out.push_back(std::move(t));
  return out;
}

std::vector<GameFile> cursorFiles() {
  std::vector<GameFile> out;
  // One cursor file per index from 0 to kCursorSetSize - 1.
  for (int n = 0; n < curwrite::kCursorSetSize; ++n)
    out.push_back({"system/MOUSE" + std::to_string(n) + ".ani", curwrite::cursorSetFile(n)});
  return out;
}

std::vector<GameFile> gameFiles(const std::string& startupDir) {
  // Media by folded name: the front end's commands go into the start-up file of that name.
  std::vector<MediaFile> media = startupMedia(startupDir);
  std::map<std::string, size_t> byName;
  // Keyed by folded path so that a later set's "system/X.MDA" merges into the start-up set's
  // "system/x.mda" and keeps the start-up spelling; paths new to the set are registered too, so
  // later sets merge into them as well.
  for (size_t i = 0; i < media.size(); ++i) byName[lower(media[i].path)] = i;
  auto merge = [&](std::vector<MediaFile> more) {
    for (MediaFile& m : more) {
      auto it = byName.find(lower(m.path));
      if (it != byName.end()) {
        media[it->second].file = mergeMedia(media[it->second].file, m.file);
      } else {
        byName[lower(m.path)] = media.size();
        media.push_back(std::move(m));
      }
    }
  };
  // The order counts: each set's commands replace the same-named ones of the sets before it, and
  // any frame name already present makes mergeMedia throw.
  merge(frontEndMedia());
  merge(sceneLookMedia());
  merge(battleLookMedia());
  merge(petPictureMedia());
  merge(guildMedia());
  merge(battleArtMedia());
  merge(battleSkillMedia());
  merge(gameWindowMedia());
  const MediaFile emotes = emoteMedia();
  auto emoteFile = byName.find(lower(emotes.path));
  if (emoteFile == byName.end()) throw std::runtime_error("no " + emotes.path + " in the start-up set");
  // The emote file must already be in the set; its contents are swapped whole while the path keeps
  // the set's spelling.
  media[emoteFile->second].file = emotes.file;
  std::vector<MediaFrame> frames = gameWindowFrames();
  for (MediaFrame& f : chatChannelFrames()) frames.push_back(std::move(f));
  // The replacements run after every merge, so they can reach frames the merged sets brought;
  // every frame whose folded name matches takes the new data, and a missing file or frame throws.
  for (const MediaFrame& f : frames) {
    auto it = byName.find(lower(f.path));
    bool replaced = false;
    if (it != byName.end()) {
      for (mdaw::MdaFrame& frame : media[it->second].file.frames) {
        if (lower(frame.name) != lower(f.frame)) continue;
        frame.data = f.data;
        replaced = true;
      }
    }
    if (!replaced) throw std::runtime_error("no frame " + f.frame + " in " + f.path + " to replace");
  }
  std::vector<GameFile> out;
  // Media are built only now, after every merge and replacement.
  for (const MediaFile& m : media) out.push_back({m.path, mdaw::mda_build(m.file)});
  std::set<std::string> taken;
  for (const GameFile& f : out) taken.insert(lower(f.path));
  auto add = [&](std::vector<GameFile> files) {
    for (GameFile& f : files) {
      const std::string key = lower(f.path);
      // The first file to claim a folded path wins: built media first, then the sets in the order
      // of the calls below, so a later set's file of the same name is dropped.
      if (taken.count(key)) continue;  // media, already merged above
      taken.insert(key);
      out.push_back(std::move(f));
    }
  };
  add(startupTables(startupDir));
  add(cursorFiles());
  add(frontEndArt());
  add(gameSceneFiles());
  add(gameMapFiles());
  add(mapWindowFiles());
  add(battleArtFiles());
  add(battleSkillFiles());
  add(folderFiles());
  add(macroFiles());
  return out;
}

void writeFiles(const std::string& hostDir, const std::vector<GameFile>& files) {
  std::error_code ec;
  // Errors here are only collected in ec; a folder that could not be made shows up as a failure of
  // the file layer below.
  fs::create_directories(hostDir, ec);
  std::unique_ptr<plat::IFileSystem> game = plat::makePosixFileSystem(hostDir);
  for (const GameFile& f : files) {
    // The parents first: the file layer makes one folder at a time.
    for (size_t cut = f.path.find('/'); cut != std::string::npos; cut = f.path.find('/', cut + 1)) {
      const std::string dir = f.path.substr(0, cut);
      if (!game->isDir(dir) && !game->mkdir(dir))
        throw std::runtime_error("mkgame: cannot make " + dir + ": " + game->lastError());
    }
    std::unique_ptr<plat::File> out = game->open(f.path, "wb");
    // A failed open or a short write throws; the files written before it stay on disk.
    if (!out || out->write(f.bytes.data(), f.bytes.size()) != f.bytes.size())
      throw std::runtime_error("mkgame: cannot write " + f.path + " in " + hostDir);
  }
}

std::vector<GameFile> readGame(const std::string& hostDir) {
  std::error_code ec;
  if (!fs::exists(fs::path(hostDir) / kMarker, ec))
    throw std::runtime_error(hostDir + " was not made by mkgame (no " + kMarker + ")");
  std::vector<GameFile> files;
  // Iteration stops at the first listing error, which is reported after the loop.
  for (fs::recursive_directory_iterator it(hostDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // Relative to hostDir with '/' separators, so that the paths match GameFile's form and the
    // marker test.
    const std::string rel = it->path().lexically_relative(hostDir).generic_string();
    if (rel == kMarker) continue;
    std::ifstream in(it->path(), std::ios::binary);
    GameFile f{rel, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
    // At the end of a full read only eof is set; any other failure state means the bytes are
    // incomplete.
    if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + it->path().string());
    files.push_back(std::move(f));
  }
  if (ec) throw std::runtime_error("cannot list " + hostDir + ": " + ec.message());
  // In one order, whatever the listing's.
  std::sort(files.begin(), files.end(), [](const GameFile& a, const GameFile& b) { return a.path < b.path; });
  return files;
}

void writeGame(const std::string& hostDir, const std::vector<GameFile>& files) {
  std::error_code ec;
  // Empty means missing or an empty folder; an existing non-folder or a non-empty folder needs the
  // marker.
  const bool empty = !fs::exists(hostDir, ec) || (fs::is_directory(hostDir, ec) && fs::is_empty(hostDir, ec));
  if (!empty && !fs::exists(fs::path(hostDir) / kMarker, ec))
    throw std::runtime_error(hostDir + " is not empty and was not made by mkgame (no " + kMarker + "); left alone");
  std::vector<GameFile> todo;
  for (const GameFile& f : files) {
    bool kept = false;
    // A file is kept only when its folded path is exactly a kept name and that file already exists
    // in hostDir; on a first run veldra.cfg is written.
    for (const char* k : kKeptFiles) kept = kept || (lower(f.path) == k && fs::exists(fs::path(hostDir) / k, ec));
    if (!kept) todo.push_back(f);
  }
  const std::string note = "Made by mkgame: a sample game folder that mkgame may rewrite.\n";
  // Appended last, so the marker is written after every other file.
  todo.push_back({kMarker, std::vector<uint8_t>(note.begin(), note.end())});
  writeFiles(hostDir, todo);
}

}  // namespace mkgame
