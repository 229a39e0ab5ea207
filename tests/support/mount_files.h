// A game folder whose subfolder acts as another mount: a move between it and the rest fails as
// the kernel's EXDEV does. It can also refuse the Nth move of a run (the disk refusing a rename),
// or every move from the Nth on (a disk gone read-only), and lack the one-step exchange (file
// systems without it). Header-only, like the wrapper it
// derives from.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/forwarding_files.h"

namespace veldra_test {

class MountFiles : public ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;
  std::optional<plat::FileIdentity> identity(std::string_view p) override {
    auto id = ForwardingFiles::identity(p);
    if (id && !subHost.empty()) id->mount = mountOf(p);
    return id;
  }
  bool rename(std::string_view a, std::string_view b) override {
    return allowed(a, b) && ForwardingFiles::rename(a, b);
  }
  bool replaceFile(std::string_view a, std::string_view b) override {
    return allowed(a, b) && ForwardingFiles::replaceFile(a, b);
  }
  bool exchange(std::string_view a, std::string_view b) override {
    return canExchange && allowed(a, b) && ForwardingFiles::exchange(a, b);
  }
  // Held folders are watched too: their moves are moves as above (by the names' game paths).
  std::unique_ptr<plat::Folder> openFolder(std::string_view p) override {
    std::unique_ptr<plat::Folder> inner = ForwardingFiles::openFolder(p);
    return inner ? std::make_unique<WatchedFolder>(std::move(inner), *this, std::string(p)) : nullptr;
  }

  std::string subHost;  // the host path of the other mount's folder; "" for the disk's own mounts
  bool canExchange = true;
  int refuseMove = 0;  // the move (counted from 1) that fails; 0 none
  int refuseFrom = 0;  // the first move of those that all fail; 0 none
  int moves = 0;
  int crossings = 0;  // moves refused as crossing mounts

 protected:
  // What a held folder's calls ask first, by the game paths of the names they act on; false
  // refuses the call. A file made, a file or folder removed, a name moved.
  virtual void folderCreate(const std::string& path) { (void)path; }
  virtual bool folderRemove(const std::string& path) { (void)path; return true; }
  virtual bool folderMove(const std::string& a, const std::string& b, plat::Folder::Move how) {
    return (how != plat::Folder::Move::Exchange || canExchange) && allowed(a, b);
  }

 private:
  class WatchedFolder final : public ForwardingFolder {
   public:
    WatchedFolder(std::unique_ptr<plat::Folder> inner, MountFiles& files, std::string path)
        : ForwardingFolder(std::move(inner)), files_(files), path_(std::move(path)) {}
    std::unique_ptr<plat::File> create(std::string_view n, uint32_t mode) override {
      files_.folderCreate(at(n));
      return ForwardingFolder::create(n, mode);
    }
    std::unique_ptr<plat::Folder> child(std::string_view n, bool make) override {
      std::unique_ptr<plat::Folder> inner = ForwardingFolder::child(n, make);
      return inner ? std::make_unique<WatchedFolder>(std::move(inner), files_, at(n)) : nullptr;
    }
    bool remove(std::string_view n) override { return files_.folderRemove(at(n)) && ForwardingFolder::remove(n); }
    bool rmdir(std::string_view n) override { return files_.folderRemove(at(n)) && ForwardingFolder::rmdir(n); }
    bool move(std::string_view n, plat::Folder& to, std::string_view toName, Move how) override {
      const auto* watched = dynamic_cast<const WatchedFolder*>(&to);
      return watched && files_.folderMove(at(n), watched->at(toName), how) && ForwardingFolder::move(n, to, toName, how);
    }

   private:
    std::string at(std::string_view name) const { return path_.empty() ? std::string(name) : path_ + "/" + std::string(name); }
    MountFiles& files_;
    std::string path_;
  };

  int mountOf(std::string_view p) {
    const std::string host = resolve(p, plat::Access::Read).value_or("");
    return !subHost.empty() && (host == subHost || host.rfind(subHost + "/", 0) == 0) ? 2 : 1;
  }
  bool allowed(std::string_view a, std::string_view b) {
    ++moves;
    if (mountOf(a) != mountOf(b)) return ++crossings, false;
    return moves != refuseMove && (refuseFrom == 0 || moves < refuseFrom);
  }
};

}  // namespace veldra_test
