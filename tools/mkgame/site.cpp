// The sample web site the updater fetches its server list, version file and patch from.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "tools/mkgame/mkgame.h"
#include "tools/mkzip/mkzip.h"

namespace mkgame {

namespace {

namespace fs = std::filesystem;

// Creates any missing parent folders first, so callers can name nested paths; earlier content is
// truncated, and a failed open or write leaves the stream bad, which turns into an exception.
void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Only the name and the data are set, so the entry keeps the default kind (a file), flags and
// timestamp, and is deflated by writeZip.
mkzip::Entry entry(const std::string& name, const std::string& data) {
  mkzip::Entry e;
  e.name = name;
  e.data = data;
  return e;
}

// The update notes say what this site offers: a folder at the base version and either nothing to
// fetch or the one patch.
std::string updateNotes(bool patch) {
  const std::string base = SITE_BASE_VERSION, next = SITE_PATCH_VERSION;
  const std::string text =
      patch ? "Version " + next + " brings the demo patch (patches/p1.zip): the updater fetches it, applies it to "
                  "the game folder at version " + base + " and starts again before the game."
            : "The game folder is at version " + base + ", the newest this site has: there is no patch to fetch "
                  "and the updater goes straight on to the game. (scripts/play --patch writes a site whose version " +
                  next + " brings the demo patch.)";
  return "<html><body><h2>Update notes</h2><p>" + text + "</p></body></html>\n";
}

// The pages the launcher shows in its notice panel or opens in the browser.
void writeLauncherPages(const fs::path& site, bool patch) {
  writeText(site / "login_vs/text.html",
            "<html><head><meta charset=\"utf-8\"><title>Veldra Saga notice</title></head><body>\n"
            "<h1>Welcome back to Veldra Saga</h1>\n"
            "<p>The demo server is open. Pick the Demo group on the next page and press Next.</p>\n"
            "<p>Updates are fetched from this machine; nothing leaves it.</p>\n"
            "<ul><li>Demo Town is open to all</li><li>Accounts: demo / demo</li><li>Have fun &amp; be kind</li></ul>\n"
            "</body></html>\n");
  // The notes text follows the same patch flag as version.txt, so the page describes what the
  // updater will find.
  writeText(site / "member/vs_update.php", updateNotes(patch));
  const std::pair<const char*, const char*> pages[] = {
      {"download/client.php", "Client download"}, {"index.php", "Veldra Saga"},
      {"member/vs2_reg.php", "Registration"},     {"modules/item/cardlist.php", "Item cards"},
      {"forum/index.html", "Forum"}};
  for (const auto& [path, title] : pages)
    writeText(site / path, std::string("<html><body><h1>") + title + "</h1><p>A page of the sample site.</p></body></html>\n");
}

}  // namespace

// Writes the chain the updater follows: server.txt names version.txt through updateAddr1, and
// version.txt lists the patch archive, if there is one, with its size and URL.
void writeSite(const std::string& siteDir, const std::string& baseUrl, int gatewayPort, bool patch) {
  const fs::path site(siteDir);
  // CRLF-separated key=value lines for a single server with suffix 1; the login port comes from
  // gatewayPort and updateAddr1 is version.txt under baseUrl.
  writeText(site / "autoupd/server.txt", "id1=100100\r\nline1=1\r\nloginIP1=127.0.0.1\r\nver1=1.0.1\r\nname1=Demo\r\n"
                                         "loginPort1=" + std::to_string(gatewayPort) + "\r\nupdateAddr1=" + baseUrl +
                                         "/autoupd/version.txt\r\n");
  std::string versions = "[version+]\r\n";
  const fs::path archive = site / "patches/p1.zip";
  // Removing the archive first keeps a site rewritten without a patch from holding p1.zip from an
  // earlier patch run; removing a missing file throws nothing.
  fs::remove(archive);
  if (patch) {
    fs::create_directories(archive.parent_path());
    const std::string note = "Demo patch " + std::string(SITE_PATCH_VERSION) + "\r\n";
    std::string error;
    // The archive holds a readme and a Patch.ini whose [DeleteFiles] section names patch\old.txt;
    // a failed write throws writeZip's error text.
    if (!mkzip::writeZip(archive.string(),
                         {entry("patch/readme.txt", note), entry("Patch.ini", "[DeleteFiles]\r\n1=patch\\old.txt\r\n")},
                         &error))
      throw std::runtime_error(error);
    // The size is read only after the zip is written, so the line is "VERSION=SIZE/URL" with the
    // archive's real byte count, e.g. a 1234-byte archive gives "=1234/" followed by baseUrl +
    // "/patches/p1.zip".
    versions += std::string(SITE_PATCH_VERSION) + "=" + std::to_string(fs::file_size(archive)) + "/" + baseUrl +
                "/patches/p1.zip\r\n";
  }
  // Without a patch the file holds only the "[version+]" header line.
  writeText(site / "autoupd/version.txt", versions);
  writeLauncherPages(site, patch);
}

}  // namespace mkgame
