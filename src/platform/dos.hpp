#pragma once
// The DOS file services the program itself uses, over the Linux file system:
// directory search with masks and attributes, the current directory, free
// disk space, and the small helpers built on them.
//
// DOS names on Linux: a name or a mask matches regardless of case, and the
// search reports names the way DOS shows them, in capitals (a user's
// spiral.vsr is found as SPIRAL.VSR; opening that name goes through
// HostPathFor and finds the file). Entries whose names do not fit the DOS
// 8.3 form (longer parts, a second dot, blanks or characters DOS forbids)
// are not reported: no name the program could be handed is longer than 12
// characters, and a cut-down name would open some other file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vessantor {

namespace dos_attribute {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolumeLabel = 0x08;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
inline constexpr std::uint8_t kFiles = 0x27;  // read-only, hidden, system, archive: files only
}  // namespace dos_attribute

namespace dos_error {
inline constexpr std::uint8_t kNone = 0;
inline constexpr std::uint8_t kFileNotFound = 2;
inline constexpr std::uint8_t kPathNotFound = 3;
inline constexpr std::uint8_t kNoMoreFiles = 18;
}  // namespace dos_error

inline constexpr std::size_t kDosNameLength = 12;  // "NAMENAME.EXT"

// One entry of a directory search (the find data of the DTA).
struct DosDirEntry {
    std::string name;  // at most 12 characters, in capitals; "." and ".." as they are
    std::uint8_t attribute = 0;
    std::uint32_t size = 0;  // bytes, limited to 4 GiB - 1
    // The entry's own spelling on the host ("pic.pcx" where `name` says
    // "PIC.PCX"), which opens exactly this entry even beside a PIC.PCX.
    std::string hostName = {};
};

// Find first / find next (INT 21h AH=4Eh, 4Fh). A search matches the
// mask's last component in the directory the rest of it names (the current
// directory when there is none; a drive letter is ignored). The attribute
// mask follows DOS: plain files are always found, hidden, system and
// directory entries only when their bit is in the mask, volume labels never.
// Entries come in directory order, "." and ".." first.
class DosSearch {
public:
    // 0 and the first entry, or 2 (nothing matches) or 3 (bad path).
    std::uint8_t FindFirst(std::string_view mask, std::uint8_t attributes);
    // 0 and the next entry, or 18 when there are no more.
    std::uint8_t FindNext();
    // The entry found by the last successful call (an empty one before).
    const DosDirEntry& entry() const;

private:
    std::vector<DosDirEntry> entries_;
    std::size_t next_ = 0;
};

// DOS wildcard matching of a name against a mask, both without a directory,
// without regard to case: each part is padded to 8 + 3 positions, '*' fills
// the rest of its part with '?', and '?' matches any character there,
// also a missing one. So "*.*" matches everything, "*.PCX" every name with
// the extension PCX, "?" every one-character name without an extension.
bool MatchesDosMask(std::string_view name, std::string_view mask);
// Whether a host file name can be a DOS 8.3 name.
bool IsDosName(std::string_view name);

// Every letter a..z as A..Z; all other characters unchanged.
char UpperChar(char c);
std::string UpperString(std::string_view text);
// A directory search for `name` (wildcards allowed) with the attribute mask
// 27h finds at least one entry; any error of the search gives false.
bool FileExists(std::string_view name);

// The current directory as the host names it ("/home/user/pictures").
std::string CurrentDirectory();
// The same as DOS shows it: drive letter, colon and full path with
// backslashes ("C:\home\user\pictures").
std::string DosCurrentDirectory();
// INT 21h AH=3Bh: change to a directory given by a DOS name (relative or
// absolute, '\' or '/', any case). False when there is no such directory.
bool ChangeDirectory(std::string_view dosName);
// Free space on the drive of the current directory in bytes (INT 21h
// AH=36h gives it in clusters; the caller scales it as it likes).
std::uint64_t FreeDiskBytes();

}  // namespace vessantor
