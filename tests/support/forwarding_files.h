// A file system that hands every call to another one. Test wrappers derive from it and override
// only what they change (the free space a disk reports, ...). Header-only, like the platform
// wrapper it goes with.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/files.h"

namespace veldra_test {

// A held folder that hands every call to another one; wrappers derive from it as from the files'.
class ForwardingFolder : public plat::Folder {
 public:
  // Takes ownership of the wrapped folder. Each override below calls the wrapped folder with the
  // same arguments and returns its result unchanged, so a subclass changes behaviour only where it
  // overrides.
  explicit ForwardingFolder(std::unique_ptr<plat::Folder> inner) : inner_(std::move(inner)) {}
  std::unique_ptr<plat::File> create(std::string_view n, uint32_t mode) override { return inner_->create(n, mode); }
  std::optional<plat::FoundName> find(std::string_view n) override { return inner_->find(n); }
  std::optional<plat::FileStat> stat(std::string_view n) override { return inner_->stat(n); }
  std::unique_ptr<plat::Folder> child(std::string_view n, bool make) override { return inner_->child(n, make); }
  bool remove(std::string_view n) override { return inner_->remove(n); }
  bool rmdir(std::string_view n) override { return inner_->rmdir(n); }
  // The destination folder is handed on as given. When it is itself a wrapper, the wrapped folder
  // receives the wrapper, not the folder inside it.
  bool move(std::string_view n, plat::Folder& to, std::string_view toName, Move how) override {
    return inner_->move(n, to, toName, how);
  }
  plat::LockAttempt tryLock() override { return inner_->tryLock(); }
  // Returns the wrapped folder's own inner() rather than the wrapped folder itself, so through a
  // chain of forwarding folders the call passes down to the innermost one.
  plat::Folder& inner() override { return inner_->inner(); }

 private:
  std::unique_ptr<plat::Folder> inner_;
};

// Forwards every call of the platform file-system interface to another file system, unchanged.
// Derived test wrappers override a few calls and call the base version for the real work.
class ForwardingFiles : public plat::IFileSystem {
 public:
  // Holds a reference, not ownership: the wrapped file system must outlive this wrapper.
  explicit ForwardingFiles(plat::IFileSystem& inner) : inner_(inner) {}

  std::optional<std::string> resolve(std::string_view p, plat::Access a) override { return inner_.resolve(p, a); }
  std::unique_ptr<plat::File> open(std::string_view p, const char* mode) override { return inner_.open(p, mode); }
  bool exists(std::string_view p) override { return inner_.exists(p); }
  bool isFile(std::string_view p) override { return inner_.isFile(p); }
  bool isDir(std::string_view p) override { return inner_.isDir(p); }
  std::optional<plat::FileStat> stat(std::string_view p) override { return inner_.stat(p); }
  bool mkdir(std::string_view p) override { return inner_.mkdir(p); }
  bool rmdir(std::string_view p) override { return inner_.rmdir(p); }
  bool remove(std::string_view p) override { return inner_.remove(p); }
  bool rename(std::string_view a, std::string_view b) override { return inner_.rename(a, b); }
  bool replaceFile(std::string_view a, std::string_view b) override { return inner_.replaceFile(a, b); }
  std::vector<plat::DirEntry> list(std::string_view p) override { return inner_.list(p); }
  bool removeLink(std::string_view p) override { return inner_.removeLink(p); }
  std::optional<plat::FileStat> linkStat(std::string_view p) override { return inner_.linkStat(p); }
  bool setMode(std::string_view p, uint32_t mode) override { return inner_.setMode(p, mode); }
  bool setModifiedTime(std::string_view p, int64_t s) override { return inner_.setModifiedTime(p, s); }
  std::optional<plat::FileIdentity> identity(std::string_view p) override { return inner_.identity(p); }
  bool exchange(std::string_view a, std::string_view b) override { return inner_.exchange(a, b); }
  plat::LockAttempt tryLock(std::string_view p) override { return inner_.tryLock(p); }
  std::optional<uint64_t> freeBytes(std::string_view p) override { return inner_.freeBytes(p); }
  // The wrapped system's folder is returned as is, not wrapped in a ForwardingFolder. A wrapper
  // that wants to see folder calls must wrap the folder itself.
  std::unique_ptr<plat::Folder> openFolder(std::string_view p) override { return inner_.openFolder(p); }
  std::string gameDir() override { return inner_.gameDir(); }
  std::string exePath() override { return inner_.exePath(); }
  // Comes from the wrapped system, so a call that a derived wrapper refuses without calling
  // through leaves whatever error the wrapped system set last.
  std::string lastError() override { return inner_.lastError(); }

 private:
  plat::IFileSystem& inner_;
};

}  // namespace veldra_test
