// Files through the one path resolver: game paths are code page 936 bytes with '\' or '/',
// any letter case, relative to the game folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class Access { Read, Write };

struct FileStat {
  uint64_t size = 0;
  int64_t mtime = 0;  // seconds since 1970
  bool isDir = false;
  bool writable = false;  // the owner's write permission
  bool isLink = false;    // only from linkStat: the name itself is a symbolic link
  uint32_t mode = 0;      // permission bits (07777)
  uint64_t inode = 0;     // its number on its disk, which a rename keeps
  // The storage a regular file holds on its disk (or in memory), whatever its size: what cutting
  // it gives back, storage reserved ahead of its bytes included.
  uint64_t allocated = 0;
};

// A writable shared mapping of part of a file (from File::mapWrite): bytes put into it are the
// file's, as a positioned write would leave them, without a write call or the file's write lock.
// Unmapped on destruction.
class FileMapping {
 public:
  virtual ~FileMapping() = default;
  // The mapped bytes: the first is the file's byte at the offset asked of mapWrite.
  virtual std::span<uint8_t> bytes() = 0;
  // Gives bytes [from, from + n) of the mapping their storage now, so that filling them cannot
  // fault; false when the file system cannot (it is full, the file was cut, the system does not
  // offer it): write those bytes with writeAt instead.
  virtual bool back(size_t from, size_t n) = 0;
};

// An open regular file. Mode strings follow fopen ("rb", "wb", "a+", "rb+", ...); a mode without
// 'b' is text mode as in the Windows runtime ("\n" written as CRLF, CRLF read as "\n"). Two more
// letters change what a "w" mode does to the file it names: 'x' fails when the file exists (as
// in C11), 'k' creates it when missing but keeps an existing one's contents ("w+bk").
class File {
 public:
  virtual ~File() = default;
  virtual size_t read(void* dst, size_t n) = 0;
  virtual size_t write(const void* src, size_t n) = 0;
  virtual bool seek(int64_t offset, int whence) = 0;  // SEEK_SET 0, SEEK_CUR 1, SEEK_END 2
  virtual int64_t tell() = 0;
  virtual int64_t size() = 0;
  virtual bool flush() = 0;
  // Sets the file's size: cut at `length`, or grown with zero bytes. The position is unchanged.
  // False when the file cannot be resized (a read-only handle, or a file without a size).
  virtual bool truncate(int64_t length) {
    (void)length;
    return false;
  }
  // Writes at `offset` without moving the position: one pwrite where the file has a descriptor,
  // so threads may write their own parts of one file at once; here a seek and a write, which
  // only one thread at a time may do. The count written.
  virtual size_t writeAt(const void* src, size_t n, int64_t offset) {
    const int64_t at = tell();
    if (at < 0 || !seek(offset, 0)) return 0;
    const size_t done = write(src, n);
    seek(at, 0);
    return done;
  }
  // The whole file mapped read-only, for a reader that takes many pieces of a large file without
  // a system call for each; empty when it cannot be mapped (then read it). The mapping lives as
  // long as this File and covers the size the file had when first asked. Touch it only inside
  // readMapped: a file cut after mapping leaves pages that fault.
  virtual std::span<const uint8_t> mapRead() { return {}; }
  // Bytes [offset, offset + n) mapped for writing, all inside the file's size; null when they
  // cannot be (a handle opened without reading, no descriptor, no room): then use writeAt.
  // Touch the bytes only after back() said yes for them: a store into a page without storage
  // kills the process.
  virtual std::unique_ptr<FileMapping> mapWrite(int64_t offset, size_t n) {
    (void)offset;
    (void)n;
    return nullptr;
  }
  // The file's number on its disk (see FileStat::inode), whatever name it has by now; 0 where it
  // cannot be read.
  virtual uint64_t inode() { return 0; }
  // Whether the file lives in memory (tmpfs): no disk and no journal behind its pages.
  virtual bool inMemory() { return false; }
  // Gives bytes [offset, offset + length) storage now, without writing zeros and without
  // changing the size; false where the file system cannot. Only for bytes not yet written: a
  // refused call gives back whatever it took there (a full disk keeps nothing of it).
  virtual bool reserve(int64_t offset, int64_t length) {
    (void)offset;
    (void)length;
    return false;
  }
  // Gives the storage of bytes [offset, offset + length) back (they read as zeros after), size
  // unchanged; false where the file system cannot.
  virtual bool release(int64_t offset, int64_t length) {
    (void)offset;
    (void)length;
    return false;
  }
  // Permission bits (07777) of the open file itself, whatever name it has by now; false where it
  // cannot take them.
  virtual bool setMode(uint32_t mode) {
    (void)mode;
    return false;
  }
  // Modification (and access) time of the open file itself, seconds since 1970.
  virtual bool setModifiedTime(int64_t seconds) {
    (void)seconds;
    return false;
  }
  // Whether the file still reaches `end` bytes, so that mapped bytes below it are the file's (a
  // mapping shows zeros, not a fault, between a cut and the end of its page). For mapped bytes
  // this is mostly one touch of the page after them; a stat only near a cut or the mapping's end.
  virtual bool reaches(uint64_t end) { return size() >= 0 && static_cast<uint64_t>(size()) >= end; }
};

// Runs work(context), which reads a mapping: false, instead of the process dying, when a page it
// touched is no longer backed by its file (the file was cut after mapping). The work is left part
// way then, so it must hold nothing that needs undoing: plain copies and decoders.
bool readMapped(void (*work)(void*), void* context);
template <class Work>
bool readMapped(Work& work) {
  return readMapped([](void* c) { (*static_cast<Work*>(c))(); }, &work);
}

struct DirEntry {
  std::string nameCp936;
  bool isDir = false;   // a folder, or a link to one
  bool isLink = false;  // the entry itself is a symbolic link
};

// What a name is on its disk. Names on one mount can be renamed into each other, names on two
// cannot (EXDEV); device and inode tell one file or folder from every other while it stands.
struct FileIdentity {
  uint64_t mount = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
};

// An exclusive lock on a file or folder, held while the object lives. The system gives it back
// when the process ends, however it ends, so a lock found free means its last holder is gone.
class HeldLock {
 public:
  virtual ~HeldLock() = default;
};

struct LockAttempt {
  std::unique_ptr<HeldLock> held;  // set when taken
  bool busy = false;               // another holder (another process, or another lock here) has it
};

// A name found in a held folder (see Folder::find).
struct FoundName {
  std::string nameCp936;  // its spelling on disk
  FileStat stat;          // what the name itself is (isLink set for a link)
};

// A folder of the game folder held open for much work on the names in it (an archive's files
// staged and put in place). While it lives, calls by game path on names directly in it act
// relative to its descriptor, without walking the folder's path again, and the resolver's listing
// of it takes this process's word: a name missing there is missing, without a stat, until the
// hold ends, so a name another process makes there meanwhile is not seen (making a file or
// moving one onto it then fails rather than overwrites). It stays the folder the path named when
// it was opened. Its own calls take one name (one part, code page 936) and act on that name in
// it: none follows a link there, so a link is made, moved or removed as the link itself.
class Folder {
 public:
  virtual ~Folder() = default;
  // A new regular file of exactly this name, open for writing, with `mode`'s permission bits
  // (0777) less the process's umask. Null when the name is taken, by anything, or the file cannot
  // be made (IFileSystem::lastError says why).
  virtual std::unique_ptr<File> create(std::string_view name, uint32_t mode) = 0;
  // The name as the resolver finds it here (its exact spelling, else one that differs from it
  // only in ASCII letter case) and what it is; nullopt when there is none. The exact spelling is
  // looked at first: the folder's listing is read (once while held) only when it is not there.
  virtual std::optional<FoundName> find(std::string_view name) = 0;
  // What the name itself is (a link is described, not followed); nullopt when it is not there.
  virtual std::optional<FileStat> stat(std::string_view name) = 0;
  // A folder of exactly this name in this one, held open in its turn, made first when `make`
  // (then only where nothing has the name). Null when it is no folder (a link to one neither) or
  // cannot be made.
  virtual std::unique_ptr<Folder> child(std::string_view name, bool make) = 0;
  // Removes the file or link of this name (what a link leads to stays); false for a folder.
  virtual bool remove(std::string_view name) = 0;
  // Removes the empty folder of this name.
  virtual bool rmdir(std::string_view name) = 0;
  // How a name moves: New never takes the place of a name that is there; Exchange swaps two names
  // that both are there, in one step; Replace takes the place of a file there in one step.
  enum class Move { New, Exchange, Replace };
  // Moves the name to `toName` in `to`, a held folder on the same mount; false when it cannot
  // (the names as `how` needs them, two mounts, a file system without the exchange).
  virtual bool move(std::string_view name, Folder& to, std::string_view toName, Move how) = 0;
  // The folder's own exclusive lock, as IFileSystem::tryLock takes it.
  virtual LockAttempt tryLock() = 0;
  // The folder that does the work, beneath any wrapper around it (tests watch folders so).
  virtual Folder& inner() { return *this; }
};

// The process's umask: the permission bits a new file or folder does not get.
uint32_t creationMask();

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  // Host path (UTF-8, absolute) for a game path; nullopt when it would leave the game folder.
  virtual std::optional<std::string> resolve(std::string_view gamePath, Access access) = 0;
  virtual std::unique_ptr<File> open(std::string_view gamePath, const char* mode) = 0;
  virtual bool exists(std::string_view gamePath) = 0;
  virtual bool isFile(std::string_view gamePath) = 0;
  virtual bool isDir(std::string_view gamePath) = 0;
  virtual std::optional<FileStat> stat(std::string_view gamePath) = 0;
  virtual bool mkdir(std::string_view gamePath) = 0;
  virtual bool rmdir(std::string_view gamePath) = 0;
  virtual bool remove(std::string_view gamePath) = 0;
  virtual bool rename(std::string_view from, std::string_view to) = 0;
  virtual bool replaceFile(std::string_view tmp, std::string_view target) = 0;  // atomic
  virtual std::vector<DirEntry> list(std::string_view gamePath) = 0;
  // Removes a symbolic link itself, never what it points to (which may lie outside the game
  // folder); false for anything that is not a link.
  virtual bool removeLink(std::string_view gamePath) {
    (void)gamePath;
    return false;
  }
  // As stat, but a symbolic link is described itself (isLink set) rather than followed.
  virtual std::optional<FileStat> linkStat(std::string_view gamePath) {
    (void)gamePath;
    return std::nullopt;
  }
  // Permission bits (07777) of a file or folder.
  virtual bool setMode(std::string_view gamePath, uint32_t mode) {
    (void)gamePath;
    (void)mode;
    return false;
  }
  // Modification (and access) time, seconds since 1970.
  virtual bool setModifiedTime(std::string_view gamePath, int64_t seconds) {
    (void)gamePath;
    (void)seconds;
    return false;
  }
  // What gamePath names (its last link followed); nullopt when it cannot be read.
  virtual std::optional<FileIdentity> identity(std::string_view gamePath) {
    (void)gamePath;
    return std::nullopt;
  }
  // Swaps two existing names in one step: each then names what the other did. False when either
  // is missing, they lie on two mounts, or the file system cannot.
  virtual bool exchange(std::string_view a, std::string_view b) {
    (void)a;
    (void)b;
    return false;
  }
  // Takes the exclusive lock of a file or folder without waiting; neither `held` nor `busy` when
  // it cannot be locked at all (missing, or a file system without locks).
  virtual LockAttempt tryLock(std::string_view gamePath) {
    (void)gamePath;
    return {};
  }
  // Bytes an unprivileged writer may still put on the disk that holds the path; nullopt when
  // unknown.
  virtual std::optional<uint64_t> freeBytes(std::string_view gamePath) {
    (void)gamePath;
    return std::nullopt;
  }
  // The folder at gamePath held open (see Folder); null when it is no folder or lies outside.
  virtual std::unique_ptr<Folder> openFolder(std::string_view gamePath) {
    (void)gamePath;
    return nullptr;
  }
  virtual std::string gameDir() = 0;  // absolute host path of the game folder (UTF-8)
  virtual std::string exePath() = 0;  // absolute host path of the running program
  // Why this thread's last failed open or mkdir failed ("Permission denied"); "" when unknown.
  virtual std::string lastError() { return {}; }
};

// The resolver's pure part: splits a game path into its parts, walking whole code page 936
// characters (a trail byte 0x5C never splits), dropping empty and "." parts and a leading
// drive prefix or the game folder's own absolute path. ".." is kept for the caller to apply.
std::vector<std::string> splitGamePath(std::string_view gamePath, std::string_view gameDirCp936 = {});
// One part other than ".." in the disk's form (UTF-8). nullopt when the converted name is no plain
// entry name: "", "." or "..", or holding '/', '\' or NUL (which would cut the host path short).
std::optional<std::string> diskName(std::string_view partCp936);

// A file system rooted at a host folder; both backends use it. The process's current directory
// is set to the root by the caller (SYSTEM's init). recordReadMisses (the headless backend):
// reads that find no regular file go to plat::test::readMisses().
std::unique_ptr<IFileSystem> makePosixFileSystem(const std::string& rootUtf8, bool recordReadMisses = false);

}  // namespace plat
