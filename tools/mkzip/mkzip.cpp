// The zip writer: minizip writes every entry; names holding a NUL are patched in afterwards,
// since minizip takes names as C strings.
#include "tools/mkzip/mkzip.h"

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace mkzip {

namespace {

// The high byte of "made by" is the host (3 for Unix, 0 for MS-DOS) and the low byte 20 is version
// 2.0; 0x800 is general-purpose flag bit 11, and 0120000 is the Unix symlink file type.
constexpr uLong kMadeByUnix = (3u << 8) | 20;
constexpr uLong kMadeByDos = 20;
constexpr uLong kUtf8Flag = 0x800;
constexpr uint32_t kLinkType = 0120000;

// Sets *error only when error is non-null and always returns false, which lets callers write
// "return ok || fail(...)".
bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// A stand-in of the same length for a name minizip cannot take.
std::string placeholder(const std::string& name, size_t index) {
  // Each NUL becomes a letter picked from index + position, e.g. entry 0 with a NUL at position 2
  // gets 'C'; the length never changes, which patchHeaders needs in order to write the raw name
  // over it in place.
  std::string p = name;
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i] == '\0') p[i] = static_cast<char>('A' + (index + i) % 26);
  return p;
}

uint32_t rd16(const std::string& b, size_t at) { return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8; }
uint32_t rd32(const std::string& b, size_t at) { return rd16(b, at) | rd16(b, at + 2) << 16; }
void wr32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}
// Appends v's low bytes in little-endian order, e.g. add(t, 44, 8) appends 44 and then seven zero
// bytes.
void add(std::string& b, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b += static_cast<char>(v >> (8 * i));
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes each raw name over its placeholder, and each declared size over the true one, in the
// central directory and the local header.
bool patchHeaders(const std::string& path, const std::vector<Entry>& entries, std::string* error) {
  std::string b = readAll(path);
  // The last end-record signature locates the end record, which must hold its full 22 bytes;
  // offset 16 in it gives where the central directory starts.
  const size_t eocd = b.rfind(std::string("PK\x05\x06", 4));
  if (eocd == std::string::npos || eocd + 22 > b.size()) return fail(error, "no end record to patch");
  size_t at = rd32(b, eocd + 16);
  for (const Entry& e : entries) {
    // The walk expects one central record per entry, in entry order; a missing 0x02014b50
    // signature stops it with an error.
    if (at + 46 > b.size() || rd32(b, at) != 0x02014b50) return fail(error, "central directory damaged");
    const size_t nameLen = rd16(b, at + 28);
    // Offset 28 of the 46-byte fixed central record is the name length and offset 42 is the local
    // header's offset; a local header's name starts after its own fixed 30 bytes.
    const size_t local = rd32(b, at + 42);
    if (nameLen == e.name.size() && local + 30 + nameLen <= b.size()) {
      b.replace(at + 46, nameLen, e.name);
      b.replace(local + 30, nameLen, e.name);
    }
    if (e.declaredSize && local + 30 <= b.size()) {
      // The uncompressed size sits at offset 24 in the central record and offset 22 in the local
      // header; the compressed size and the CRC stay as minizip wrote them.
      wr32(b, at + 24, *e.declaredSize);
      wr32(b, local + 22, *e.declaredSize);
    }
    // The next central record follows the fixed 46 bytes, the name, the extra field (length at 30)
    // and the comment (length at 32).
    at += 46 + nameLen + rd16(b, at + 30) + rd16(b, at + 32);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << b;
  return out.good() || fail(error, "cannot rewrite " + path);
}

// minizip leaves 65,535 (the 16-bit count's top) in the end record of an archive with more entries
// and writes no zip64 end record unless the offsets need one: the zip64 end record and its locator
// go in before the end record, which keeps the top as the format asks.
bool addZip64End(const std::string& path, uint64_t count, std::string* error) {
  std::string b = readAll(path);
  // The end record must be the file's last 22 bytes, which holds because writeZip passes no
  // archive comment.
  if (b.size() < 22 || rd32(b, b.size() - 22) != 0x06054b50) return fail(error, "no end record at the end of " + path);
  const size_t eocd = b.size() - 22;
  if (rd32(b, eocd - 20) == 0x07064b50) return true;  // minizip wrote one itself
  const uint64_t dirSize = rd32(b, eocd + 12), dirOffset = rd32(b, eocd + 16);
  // The inserted records sit right where the directory ends, so the offsets written below are
  // right only when nothing lies between the directory and the end record.
  if (dirOffset + dirSize != eocd) return fail(error, "the directory does not end at the end record");
  // The zip64 end record is 56 bytes and its locator 20, so the file grows by 76 bytes and the old
  // end record moves back by that much.
  std::string tail;
  add(tail, 0x06064b50, 4);
  add(tail, 44, 8);  // the record's size after this field
  add(tail, 45, 2);  // made by: version 4.5 (zip64)
  add(tail, 45, 2);  // version needed
  add(tail, 0, 4);   // this disk
  add(tail, 0, 4);   // the directory's disk
  add(tail, count, 8);
  add(tail, count, 8);
  add(tail, dirSize, 8);
  add(tail, dirOffset, 8);
  add(tail, 0x07064b50, 4);
  add(tail, 0, 4);     // the zip64 end record's disk
  // After the insertion, the zip64 end record starts exactly at the old end record's offset.
  add(tail, eocd, 8);  // ... and its offset
  add(tail, 1, 4);     // disks
  b.insert(eocd, tail);
  // The write at offset 8 covers both 16-bit counts, at 8 and 10, setting each to 0xFFFF so
  // readers take the zip64 counts.
  wr32(b, eocd + tail.size() + 8, 0xFFFFFFFFu);  // the counts on this disk and in all
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << b;
  return out.good() || fail(error, "cannot rewrite " + path);
}

bool writeEntry(zipFile z, const Entry& e, size_t index, std::string* error) {
  zip_fileinfo info{};
  // tm_zip months are zero-based, hence month - 1; the year goes in as the full year.
  info.tmz_date.tm_year = static_cast<uInt>(e.year);
  info.tmz_date.tm_mon = static_cast<uInt>(e.month - 1);
  info.tmz_date.tm_mday = static_cast<uInt>(e.day);
  info.tmz_date.tm_hour = static_cast<uInt>(e.hour);
  info.tmz_date.tm_min = static_cast<uInt>(e.minute);
  info.tmz_date.tm_sec = static_cast<uInt>(e.second);
  std::string name = e.name;
  // A folder name always ends in '/', so an empty name becomes "/".
  if (e.kind == Kind::Dir && (name.empty() || name.back() != '/')) name += '/';
  uLong madeBy = kMadeByDos;
  if (e.kind == Kind::Symlink) {
    madeBy = kMadeByUnix;
    // A link always gets type 0120000 with mode 0777 in the high 16 bits of the external
    // attributes, whatever mode= says.
    info.external_fa = static_cast<uLong>(kLinkType | 0777) << 16;
  } else if (e.unixMode) {
    madeBy = kMadeByUnix;
    const uint32_t type = e.kind == Kind::Dir ? 0040000 : 0100000;
    // E.g. mode=0755 on a file gives (0100000 | 0755) << 16 = 0x81ED0000; bits above 07777 are
    // dropped.
    info.external_fa = static_cast<uLong>(type | (*e.unixMode & 07777)) << 16;
  }
  if (e.kind == Kind::Dir) info.external_fa |= 0x10;  // the DOS folder bit
  const std::string stored = name.find('\0') != std::string::npos ? placeholder(name, index) : name;
  const bool raw = e.badCrc;
  // Plain files are deflated unless store is set; bad-CRC entries, folders and links are stored.
  // Raw mode makes minizip write the data as given and take the size and CRC from the close call.
  const int method = e.store || raw || e.kind != Kind::File ? 0 : Z_DEFLATED;
  // -MAX_WBITS asks zlib for a raw deflate stream without the zlib header, which is the form zip
  // entries hold.
  if (zipOpenNewFileInZip4_64(z, stored.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                              method ? Z_DEFAULT_COMPRESSION : 0, raw, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                              nullptr, 0, madeBy, e.utf8 ? kUtf8Flag : 0, 0) != ZIP_OK)
    return fail(error, "cannot add entry " + std::to_string(index));
  // A folder writes no data even when the manifest gave it text=.
  const std::string& data = e.kind == Kind::Dir ? std::string() : e.data;
  if (!data.empty() && zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size())) != ZIP_OK)
    return fail(error, "cannot write entry " + std::to_string(index));
  int rc;
  if (raw) {
    // The true CRC with its lowest bit flipped is recorded, so a reader's check fails while the
    // size stays right; the size passed is the stored byte count, since raw data is uncompressed.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    rc = zipCloseFileInZipRaw64(z, data.size(), crc ^ 1);
  } else {
    rc = zipCloseFileInZip(z);
  }
  return rc == ZIP_OK || fail(error, "cannot close entry " + std::to_string(index));
}

bool fromHex(std::string_view hex, std::string& out) {
  // Two hex digits make each byte, e.g. "4100" gives 'A' and a NUL; an odd length or any character
  // strtol does not consume fails.
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    char* end = nullptr;
    const std::string two(hex.substr(i, 2));
    const long v = std::strtol(two.c_str(), &end, 16);
    if (*end) return false;
    out += static_cast<char>(v);
  }
  return true;
}

// A quoted text's escapes resolved.
bool unescape(std::string_view q, std::string& out) {
  out.clear();
  for (size_t i = 0; i < q.size(); ++i) {
    if (q[i] != '\\') {
      out += q[i];
      continue;
    }
    // A backslash at the very end, or followed by a letter not listed below, fails the whole text.
    if (++i >= q.size()) return false;
    switch (q[i]) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'x': {
        std::string byte;
        // \x takes exactly the next two characters, so both must exist and be hex.
        if (i + 2 >= q.size() || !fromHex(q.substr(i + 1, 2), byte)) return false;
        out += byte;
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// Splits a line into words; a word may hold a quoted part ("a b" or text="x y").
bool words(std::string_view line, std::vector<std::string>& out) {
  // Blanks and tabs split words unless they are inside quotes; a quoted part is unescaped and
  // joined to the text around it, so text="x y" gives the single word `text=x y`.
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string w;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      if (line[i] == '"') {
        size_t end = i + 1;
        while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
        if (end >= line.size()) return false;
        std::string text;
        if (!unescape(line.substr(i + 1, end - i - 1), text)) return false;
        w += text;
        i = end + 1;
      } else {
        w += line[i++];
      }
    }
    out.push_back(std::move(w));
  }
  return true;
}

// Applies one option word to e; on failure it sets why and returns false, using "why = ..., false"
// to do both in one return.
bool option(Entry& e, const std::string& w, const std::string& baseDir, std::string& why) {
  auto value = [&](const char* key) -> std::optional<std::string> {
    const std::string k = std::string(key) + "=";
    // Matching is by the "key=" prefix, so "text=" with nothing after it sets empty data.
    if (w.compare(0, k.size(), k) == 0) return w.substr(k.size());
    return std::nullopt;
  };
  if (w == "utf8") e.utf8 = true;
  else if (w == "store") e.store = true;
  else if (auto v = value("text")) e.data = *v;
  else if (auto v = value("target")) e.data = *v;
  else if (auto v = value("mode")) e.unixMode = static_cast<uint32_t>(std::strtoul(v->c_str(), nullptr, 8));
  else if (auto v = value("from")) {
    // A path starting with '/' is used as it is; any other path is taken under baseDir.
    std::ifstream in(v->front() == '/' ? *v : baseDir + "/" + *v, std::ios::binary);
    if (!in) return why = "cannot read " + *v, false;
    std::ostringstream s;
    s << in.rdbuf();
    e.data = s.str();
  } else if (auto v = value("time")) {
    // All six numbers are required, e.g. 2021-05-06T07:08:09; their ranges are not checked.
    if (std::sscanf(v->c_str(), "%d-%d-%dT%d:%d:%d", &e.year, &e.month, &e.day, &e.hour, &e.minute, &e.second) != 6)
      return why = "bad time " + *v, false;
  } else {
    return why = "unknown option " + w, false;
  }
  return true;
}

}  // namespace

bool writeZip(const std::string& path, const std::vector<Entry>& entries, std::string* error) {
  zipFile z = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!z) return fail(error, "cannot create " + path);
  bool ok = true;
  bool needsPatch = false;
  // Writing stops at the first entry that fails, but zipClose still runs below; that entry's error
  // text is kept, because a close failure is reported only while ok is still true.
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    ok = writeEntry(z, entries[i], i, error);
    needsPatch = needsPatch || entries[i].name.find('\0') != std::string::npos || entries[i].declaredSize;
  }
  if (zipClose(z, nullptr) != ZIP_OK && ok) ok = fail(error, "cannot finish " + path);
  // Header patching comes before the zip64 insertion, and each reopens the finished file; archives
  // of 65,535 (0xFFFF) or more entries get the zip64 end records.
  return ok && (!needsPatch || patchHeaders(path, entries, error)) &&
         (entries.size() < 0xFFFF || addZip64End(path, entries.size(), error));
}

std::optional<std::vector<Entry>> parseManifest(std::string_view text, const std::string& baseDir, std::string* error) {
  std::vector<Entry> out;
  std::istringstream in{std::string(text)};
  std::string line;
  std::vector<std::string> w;
  for (int number = 1; std::getline(in, line); ++number) {
    // Dropping a trailing '\r' lets manifests with CRLF line ends parse the same way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::string why;
    // A line needs at least a kind and a name, so a lone "dir" fails here.
    if (!words(line, w) || w.size() < 2) why = "cannot read the line";
    Entry e;
    if (why.empty()) {
      const std::string& kind = w[0];
      e.name = w[1];
      if (kind == "dir") e.kind = Kind::Dir;
      else if (kind == "symlink") e.kind = Kind::Symlink;
      else if (kind == "badcrc") e.badCrc = true;
      else if (kind == "rawname") {
        if (!fromHex(w[1], e.name)) why = "bad hex name";
      } else if (kind != "file") why = "unknown kind " + kind;
    }
    // Options start at the third word, and the loop stops at the first one that sets why.
    for (size_t i = 2; why.empty() && i < w.size(); ++i) option(e, w[i], baseDir, why);
    if (!why.empty()) {
      // The line number counts from 1 and includes skipped blank and comment lines, so it matches
      // the line's place in the file.
      fail(error, "line " + std::to_string(number) + ": " + why);
      return std::nullopt;
    }
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace mkzip
