/*
 * Writes and reads Windows shortcut files in the Shell Link binary layout: a fixed header, a
 * LinkInfo block that carries the local target path, and counted strings for the description,
 * working folder and arguments. encodeShellLink always writes LinkInfo and 16-bit strings,
 * converting the 8-bit text as Windows-1252. decodeShellLink accepts either string width and steps
 * over an ID list, the relative path and the icon location, using the relative path only when
 * LinkInfo gives no local path. saveShellLink fills in the target's attributes, size and write
 * time from the file system before encoding. loadShellLink sets ERROR_FILE_INVALID for bytes that
 * do not parse. Times are held as nanoseconds since 1970 and converted to and from FILETIME.
 */
#include "platform/shell_link.h"

#include <array>
#include <vector>

#include "platform/byte_order.h"
#include "platform/files.h"
#include "platform/last_error.h"

namespace lv::platform {

namespace {

// Every file starts with this size as a 32-bit value; decodeShellLink rejects any other value.
constexpr std::uint32_t kHeaderSize = 0x4C;
// {00021401-0000-0000-C000-000000000046} as the GUID's bytes lie in a file.
constexpr std::array<unsigned char, 16> kLinkClsid = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// LinkFlags.
constexpr std::uint32_t HasLinkTargetIDList = 0x01;
constexpr std::uint32_t HasLinkInfo = 0x02;
constexpr std::uint32_t HasName = 0x04;
constexpr std::uint32_t HasRelativePath = 0x08;
constexpr std::uint32_t HasWorkingDir = 0x10;
constexpr std::uint32_t HasArguments = 0x20;
constexpr std::uint32_t HasIconLocation = 0x40;
constexpr std::uint32_t IsUnicode = 0x80;

// Seven 32-bit fields, as linkInfo writes them.
constexpr std::uint32_t kLinkInfoHeaderSize = 0x1C;
constexpr std::uint32_t VolumeIDAndLocalBasePath = 0x01;
// Four 32-bit fields; the volume label follows them.
constexpr std::uint32_t kVolumeIdHeaderSize = 0x10;

// Header ShowCommand values other than these read as SW_SHOWNORMAL.
constexpr std::uint32_t SW_SHOWMAXIMIZED = 3;
constexpr std::uint32_t SW_SHOWMINNOACTIVE = 7;

constexpr std::int64_t kFiletimeOf1970 = 116444736000000000LL;  // 100 ns steps since 1601

// Windows-1252 characters 0x80-0x9F; the five unassigned ones map to the
// same code points, as Windows maps them.
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::uint16_t toUtf16(char c) {
  auto b = static_cast<unsigned char>(c);
  // Only bytes 0x80-0x9F go through the table; every other byte keeps its value as the code point,
  // so 0x41 becomes U+0041.
  return (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b;
}

char fromUtf16(std::uint16_t u) {
  // Code points below 0x80 and from 0xA0 to 0xFF map straight back. A table hit gives 0x80 plus
  // its index. Anything else, including code points 0x80-0x9F that are not in the table, becomes
  // '?'.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
  for (size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == u) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Zero stays zero, meaning an unknown time. For example, 1000000000 ns gives 10000000 plus
// kFiletimeOf1970, which is 116444736010000000.
std::uint64_t toFiletime(std::int64_t ns) { return ns ? static_cast<std::uint64_t>(ns / 100 + kFiletimeOf1970) : 0; }
// Times a 64-bit nanosecond clock cannot hold (before 1678, after 2262) read
// as unknown, as a zero time does.
std::int64_t fromFiletime(std::uint64_t ft) {
  // These bounds keep the offset from kFiletimeOf1970, multiplied by 100, inside int64; past them
  // the multiplication below would overflow.
  constexpr std::uint64_t kMax = kFiletimeOf1970 + static_cast<std::uint64_t>(INT64_MAX / 100);
  constexpr std::uint64_t kMin = kFiletimeOf1970 - static_cast<std::uint64_t>(INT64_MAX / 100);
  if (ft == 0 || ft > kMax || ft < kMin) return 0;
  return (static_cast<std::int64_t>(ft) - static_cast<std::int64_t>(kFiletimeOf1970)) * 100;
}

void appendStringData(std::string& out, const std::string& text) {
  // The count field is 16 bits and counts characters, not bytes, so text beyond 65535 characters
  // is cut off.
  const size_t count = std::min<size_t>(text.size(), 0xFFFF);
  appendLittleEndian<std::uint16_t>(out, static_cast<std::uint16_t>(count));
  for (size_t i = 0; i < count; ++i) appendLittleEndian<std::uint16_t>(out, toUtf16(text[i]));
}

std::string linkInfo(const std::string& path) {
  // The parts lie back to back: the 28-byte header, the 17-byte VolumeID, the path with its NUL,
  // then a one-byte empty suffix. For an 8-character path such as C:\a.txt, localBasePathOffset is
  // 45, suffixOffset is 54 and size is 55.
  const std::uint32_t volumeIdSize = kVolumeIdHeaderSize + 1;  // an empty label
  const std::uint32_t localBasePathOffset = kLinkInfoHeaderSize + volumeIdSize;
  const std::uint32_t suffixOffset = localBasePathOffset + static_cast<std::uint32_t>(path.size()) + 1;
  const std::uint32_t size = suffixOffset + 1;
  std::string out;
  appendLittleEndian(out, size);
  appendLittleEndian(out, kLinkInfoHeaderSize);
  appendLittleEndian(out, VolumeIDAndLocalBasePath);
  appendLittleEndian(out, kLinkInfoHeaderSize);  // VolumeID right after the header
  appendLittleEndian(out, localBasePathOffset);
  appendLittleEndian<std::uint32_t>(out, 0);  // no network location
  appendLittleEndian(out, suffixOffset);
  appendLittleEndian(out, volumeIdSize);
  appendLittleEndian(out, win::DRIVE_FIXED);
  appendLittleEndian<std::uint32_t>(out, 0);  // serial number
  appendLittleEndian(out, kVolumeIdHeaderSize);
  // The empty volume label that the extra 1 in volumeIdSize counts.
  out += '\0';
  out += path;
  out += '\0';
  out += '\0';  // empty common path suffix
  return out;
}

// A NUL-terminated 8-bit string at `offset`.
bool readCString(std::string_view bytes, size_t offset, std::string& out) {
  // An offset past the end, or a string with no NUL after it, fails instead of being read to the
  // end.
  if (offset >= bytes.size()) return false;
  auto end = bytes.find('\0', offset);
  if (end == std::string_view::npos) return false;
  out.assign(bytes.substr(offset, end - offset));
  return true;
}

bool readLinkInfo(std::string_view info, std::string& path) {
  std::uint32_t flags = 0, localBasePathOffset = 0, suffixOffset = 0;
  // Reads the flags, LocalBasePathOffset and CommonPathSuffixOffset at bytes 8, 16 and 24, where
  // linkInfo writes them.
  if (!readLittleEndian(info, 8, flags) || !readLittleEndian(info, 16, localBasePathOffset) ||
      !readLittleEndian(info, 24, suffixOffset)) {
    return false;
  }
  if (!(flags & VolumeIDAndLocalBasePath)) return true;  // a network target: no local path
  std::string base, suffix;
  if (!readCString(info, localBasePathOffset, base)) return false;
  // A suffix that cannot be read leaves suffix empty, so the path is the base alone.
  readCString(info, suffixOffset, suffix);
  path = base + suffix;
  return true;
}

bool readStringData(std::string_view bytes, size_t& offset, bool unicode, std::string& out) {
  std::uint16_t count = 0;
  if (!readLittleEndian(bytes, offset, count)) return false;
  // offset is advanced through the reference, so the caller's next string starts right after this
  // one. Each character takes two bytes when unicode is set and one byte otherwise.
  offset += 2;
  out.clear();
  for (std::uint16_t i = 0; i < count; ++i) {
    if (unicode) {
      std::uint16_t u = 0;
      if (!readLittleEndian(bytes, offset, u)) return false;
      out += fromUtf16(u);
      offset += 2;
    } else {
      if (offset >= bytes.size()) return false;
      out += bytes[offset++];
    }
  }
  return true;
}

}  // namespace

std::string encodeShellLink(const ShellLink& link) {
  // LinkInfo and 16-bit strings are always written. A string's flag is set only when that string
  // is non-empty, so empty strings are left out rather than written with a zero count.
  std::uint32_t flags = HasLinkInfo | IsUnicode;
  if (!link.description.empty()) flags |= HasName;
  if (!link.workingDirectory.empty()) flags |= HasWorkingDir;
  if (!link.arguments.empty()) flags |= HasArguments;
  // All three header times receive the target's write time.
  const std::uint64_t time = toFiletime(link.targetWriteTime);

  std::string out;
  appendLittleEndian(out, kHeaderSize);
  out.append(reinterpret_cast<const char*>(kLinkClsid.data()), kLinkClsid.size());
  appendLittleEndian(out, flags);
  appendLittleEndian(out, link.targetAttributes);
  appendLittleEndian(out, time);  // creation
  appendLittleEndian(out, time);  // access
  appendLittleEndian(out, time);  // write
  appendLittleEndian(out, link.targetSize);
  appendLittleEndian<std::int32_t>(out, 0);  // icon index
  appendLittleEndian<std::uint32_t>(out, static_cast<std::uint32_t>(link.showCommand));
  // The hot key, then reserved fields, which bring the header to exactly kHeaderSize (76 bytes).
  appendLittleEndian<std::uint16_t>(out, 0);  // hot key
  appendLittleEndian<std::uint16_t>(out, 0);
  appendLittleEndian<std::uint32_t>(out, 0);
  appendLittleEndian<std::uint32_t>(out, 0);

  out += linkInfo(link.path);
  if (flags & HasName) appendStringData(out, link.description);
  if (flags & HasWorkingDir) appendStringData(out, link.workingDirectory);
  if (flags & HasArguments) appendStringData(out, link.arguments);
  // The terminal block: no extra data follows.
  appendLittleEndian<std::uint32_t>(out, 0);  // terminal block: no extra data
  return out;
}

std::optional<ShellLink> decodeShellLink(std::string_view bytes) {
  std::uint32_t headerSize = 0, flags = 0, showCommand = 0;
  std::uint64_t writeTime = 0;
  ShellLink link;
  // The whole header must be present, so the fixed-offset reads below stay inside it and need no
  // result check.
  if (!readLittleEndian(bytes, 0, headerSize) || headerSize != kHeaderSize || bytes.size() < kHeaderSize ||
      bytes.substr(4, 16) != std::string_view(reinterpret_cast<const char*>(kLinkClsid.data()), 16)) {
    return std::nullopt;
  }
  readLittleEndian(bytes, 20, flags);
  readLittleEndian(bytes, 24, link.targetAttributes);
  // Only the write time is read back; the creation and access times are ignored.
  readLittleEndian(bytes, 44, writeTime);
  readLittleEndian(bytes, 52, link.targetSize);
  readLittleEndian(bytes, 60, showCommand);
  link.targetWriteTime = fromFiletime(writeTime);
  // For example, a stored 3 comes back as 3, while a stored 0 or 1 becomes SW_SHOWNORMAL.
  link.showCommand = (showCommand == SW_SHOWMAXIMIZED || showCommand == SW_SHOWMINNOACTIVE)
                         ? static_cast<int>(showCommand)
                         : win::SW_SHOWNORMAL;

  size_t offset = kHeaderSize;
  if (flags & HasLinkTargetIDList) {
    std::uint16_t idListSize = 0;
    if (!readLittleEndian(bytes, offset, idListSize)) return std::nullopt;
    // The ID list is skipped, not parsed. Its size field does not count itself, hence the extra 2
    // bytes.
    offset += 2 + idListSize;
  }
  if (flags & HasLinkInfo) {
    std::uint32_t infoSize = 0;
    // infoSize is checked against the bytes that remain, so a block that claims more bytes than
    // the file has is rejected.
    if (!readLittleEndian(bytes, offset, infoSize) || infoSize > bytes.size() - offset ||
        !readLinkInfo(bytes.substr(offset, infoSize), link.path)) {
      return std::nullopt;
    }
    offset += infoSize;
  }
  const bool unicode = flags & IsUnicode;
  std::string relativePath, icon;
  // The entries follow the order in which the strings are stored, and each read starts where the
  // previous one ended, so reordering entries would misread every later string.
  const std::pair<std::uint32_t, std::string*> strings[] = {{HasName, &link.description},
                                                            {HasRelativePath, &relativePath},
                                                            {HasWorkingDir, &link.workingDirectory},
                                                            {HasArguments, &link.arguments},
                                                            {HasIconLocation, &icon}};
  for (const auto& [flag, target] : strings) {
    if ((flags & flag) && !readStringData(bytes, offset, unicode, *target)) return std::nullopt;
  }
  // Without a local path from LinkInfo, the relative path stands in as the target.
  if (link.path.empty()) link.path = relativePath;
  return link;
}

bool saveShellLink(const Machine& machine, std::string_view linkFile, ShellLink link) {
  Files files(machine);
  // When find returns nothing, the link keeps the attributes, size and time the caller gave.
  const std::vector<FindData> target = files.find(link.path);
  if (!target.empty()) {
    link.targetAttributes = target.front().attributes;
    // The header's size field is 32 bits, so larger targets are stored as 0xFFFFFFFF.
    link.targetSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(target.front().size, 0xFFFFFFFFu));
    link.targetWriteTime = target.front().lastWriteTime;
  }
  return files.writeFile(linkFile, encodeShellLink(link));
}

std::optional<ShellLink> loadShellLink(const Machine& machine, std::string_view linkFile) {
  std::string bytes;
  if (!Files(machine).readFile(linkFile, bytes)) return std::nullopt;
  auto link = decodeShellLink(bytes);
  // Only bytes that are read but do not parse set ERROR_FILE_INVALID here; a failed read returns
  // without setting a code in this function.
  if (!link) setLastError(win::ERROR_FILE_INVALID);
  return link;
}

}  // namespace lv::platform
