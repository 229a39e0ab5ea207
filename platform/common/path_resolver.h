// Game paths to host paths: ASCII-case-insensitive lookup over cached folder listings.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/folder_fd.h"
#include "plat/files.h"

struct stat;

namespace plat::common {

struct Resolved {
  std::string host;    // absolute UTF-8 path
  std::string parent;  // its folder (the root for the root itself)
  bool found = false;  // the last part exists in the listing
  // A listing of the folder proved a part missing (not merely unreadable): there is nothing to
  // open.
  bool absent = false;
  bool lastIsLink = false;  // the last part is a symbolic link (checked to stay inside)
};

class PathResolver {
 public:
  // What one stat of a folder says about its content: any entry made, renamed or removed in it
  // moves its modification and change times.
  struct FolderStamp {
    int64_t mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
    uint64_t ino = 0, dev = 0, size = 0;
    bool operator==(const FolderStamp&) const = default;
  };
  // A folder about to be changed by us, and whether its cached listing was its content just before.
  struct FolderChange {
    const std::string* dir = nullptr;  // the caller's, which outlives the change
    bool current = false;
    bool held = false;  // see hold()
    FolderStamp stamp;
  };
  // recordMisses: reads that find no regular file go to plat::test::readMisses().
  explicit PathResolver(std::string rootUtf8, bool recordMisses = false);
  // nullopt when the path climbs above the root, names a part that is no plain name on disk, or
  // goes through a link whose real path lies outside the game folder. With followLast false a
  // link in the last part is the object itself (to be removed or described), so only the folder
  // holding it must stay inside.
  std::optional<Resolved> resolve(std::string_view gamePath, Access access, bool followLast = true);
  // A name in one folder as resolve() finds it there: its name on disk; nullopt when it is
  // missing or the folder cannot be listed. With `exactThere`, asked when the folder's listing is
  // not at hand: whether the name as spelt is there (an exact name wins over every look-alike).
  std::optional<std::string> find(const std::string& dirHost, const std::string& nameUtf8,
                                  const std::function<bool()>& exactThere);
  // An open for reading of gamePath found no regular file.
  void noteReadMiss(std::string_view gamePath) const;
  // After our own change of a folder's content.
  void invalidate(const std::string& hostDir);
  // Our own change of names in a folder: beforeChange just before it, afterChange once it is
  // done, with the name it removed and the name it made ("" for none). The cached listing takes
  // the change in place of a fresh read of the folder, so making n files in one folder costs no
  // n listings of it; a folder changed by anyone else since its listing is read again.
  FolderChange beforeChange(const std::string& hostDir);
  void afterChange(const FolderChange& change, const std::string& removed, const std::string& added);
  // Our own change of a name in a folder held open (see hold()), which made no link: its listing,
  // where one is read, takes it in place.
  void heldChanged(const std::string& hostDir, const std::string& removed, const std::string& added);
  // Our own move of the name `a` in the folder fromDir to `b` in toDir: the two folders' listings
  // and every listing below the two names are read again when next asked for.
  void afterMove(const std::string& fromDir, const std::string& a, const std::string& toDir, const std::string& b);
  // After a folder itself was renamed or removed: its listing and every listing below it.
  void invalidateTree(const std::string& hostDir);
  // While a caller holds a folder open (see plat::Folder), its listing takes this process's
  // word: read once, it answers a miss without a stat, and our changes are taken into it in
  // place without one; changes made meanwhile by other processes are not seen (what we then do
  // there fails rather than overwrites: files are made with O_EXCL, moved without replacing). The
  // listing is read again at its first use after the last hold ends. Holds of one folder nest.
  void hold(const std::string& hostDir);
  void release(const std::string& hostDir);
  const std::string& root() const { return root_; }
  // The game folder's descriptor: opens below it stay inside (see FolderFd).
  const FolderFd& folder() const { return folder_; }

 private:
  struct Listing {
    // Hashed: a look-up in a folder of many thousand names costs no walk through them.
    std::unordered_map<std::string, bool> exact;                    // names on disk (UTF-8) -> is a symbolic link
    std::unordered_map<std::string, std::set<std::string>> folded;  // ASCII-lowered name -> its names, byte order
    FolderStamp stamp;
    // The stamp proves the listing complete: the folder's last change came before the clock
    // tick in which the listing was read, so any later change moves the stamp.
    bool trusted = false;
    // The stamp was taken after our own change (see afterChange), not with a read of the folder.
    bool ownStamp = false;
    int64_t readAtNs = 0;  // monotonic time the read ended
    int64_t readNs = 0;    // how long it took
  };
  struct Entry {
    std::string name;
    bool isLink = false;
  };
  // `listed` tells whether a listing answered (false when the folder could not be read).
  std::optional<Entry> lookup(const std::string& dirHost, const std::string& nameUtf8, bool& listed);
  bool load(const std::string& dirHost, Listing& out);
  static bool ownStampExpired(const Listing& l);
  static std::string trimmed(std::string root);
  // The folder's stamp now; false when it cannot be read (the folder is gone).
  bool stampOf(const std::string& dirHost, FolderStamp& out) const;
  static void stampFrom(const struct stat& st, FolderStamp& out);
  bool staysInside(std::string hostPath) const;
  void dropBelow(const std::string& dirHost, const std::string& name);
  void erase(Listing& l, const std::string& name);
  void put(Listing& l, const std::string& name, bool link);

  std::string root_;
  bool recordMisses_ = false;
  FolderFd folder_;
  std::string rootCp936_;
  std::string realRoot_;
  std::mutex m_;
  std::map<std::string, Listing> cache_;
  std::map<std::string, int> held_;  // folders held, and how many times
  std::set<std::string> foldNoted_;
  std::string below_;  // dropBelow's scratch, under m_
  std::atomic<bool> driveNoted_{false};
};

}  // namespace plat::common
