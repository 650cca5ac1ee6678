/*
 * Answers DOS-style directory searches and path questions with POSIX calls. A search splits its
 * mask into a host directory and a pattern, reads the directory in one go, filters the names by
 * 8.3 form, pattern, file type and attributes, and stores what passes. FindNext then only moves
 * along that stored list, so changes on disk show up at the next FindFirst. Relative masks,
 * ChangeDirectory and FreeDiskBytes all depend on the working directory of the host process.
 */
#include "platform/dos.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "host/host_path.hpp"

namespace vessantor {

namespace {

bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

// The 11 positions of the FCB form of a name or mask: 8 for the name part,
// 3 for the extension, blank padded, '*' expanded to '?'. Parts longer than
// their positions are cut, as DOS does with masks.
std::array<char, 11> FcbForm(std::string_view text) {
    std::array<char, 11> form;
    form.fill(' ');
    // Split at its dot, "." would come out as 11 blanks, the same as an empty text.
    if (IsDotEntry(text)) {
        std::copy(text.begin(), text.end(), form.begin());
        return form;
    }
    // Without a dot, substr(0, npos) takes the whole text as the name part. "pic.pcx" becomes
    // "PIC", five blanks, "PCX".
    const std::size_t dot = text.rfind('.');
    const std::string_view base = text.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    const auto fill = [&form](std::string_view part, std::size_t start, std::size_t width) {
        for (std::size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                std::fill(form.begin() + static_cast<std::ptrdiff_t>(start + i),
                          form.begin() + static_cast<std::ptrdiff_t>(start + width), '?');
                return;
            }
            form[start + i] = UpperChar(part[i]);
        }
    };
    fill(base, 0, 8);
    fill(extension, 8, 3);
    return form;
}

// Takes an unsigned char so that bytes from 128 up do not count as negative and fall under the
// control character test; they are accepted.
bool IsForbiddenInDosName(unsigned char c) {
    return c <= ' ' || c == 127 || std::string_view("\"*+,/:;<=>?[\\]|").find(static_cast<char>(c)) != std::string_view::npos;
}

struct SplitMask {
    std::string directory;  // host path, ends with '/' unless empty
    std::string pattern;
};

// "C:\PICS\*.PCX" gives the host path for "\PICS\" and the pattern "*.PCX"; "C:*.PCX" gives an
// empty directory. A mask ending in a slash has an empty pattern, which FindFirst answers with
// kFileNotFound.
SplitMask Split(std::string_view mask) {
    if (mask.size() >= 2 && mask[1] == ':' && std::isalpha(static_cast<unsigned char>(mask[0])))
        mask.remove_prefix(2);
    const std::size_t slash = mask.find_last_of("/\\");
    if (slash == std::string_view::npos) return SplitMask{"", std::string(mask)};
    std::string directory = HostPathFor(mask.substr(0, slash + 1));
    if (directory.empty() || directory.back() != '/') directory += '/';
    return SplitMask{directory, std::string(mask.substr(slash + 1))};
}

// What DOS would call the entry, from the host's view of it; false for
// entries DOS could not have (sockets, devices, dangling links).
bool DescribeEntry(const std::string& hostPath, std::string_view name, DosDirEntry& entry) {
    struct stat info {};
    // stat follows links, so a link is described as the file or directory it points to.
    if (::stat(hostPath.c_str(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) {
        entry.attribute = dos_attribute::kDirectory;
    } else if (S_ISREG(info.st_mode)) {
        entry.attribute = dos_attribute::kArchive;
        if (::access(hostPath.c_str(), W_OK) != 0) entry.attribute |= dos_attribute::kReadOnly;
    } else {
        return false;
    }
    if (!IsDotEntry(name) && name.front() == '.') entry.attribute |= dos_attribute::kHidden;
    // The cap keeps the narrowing cast from wrapping: a 5 GiB file reports 4294967295 bytes, not 1
    // GiB.
    entry.size = S_ISREG(info.st_mode)
                     ? static_cast<std::uint32_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), 0xFFFFFFFFu))
                     : 0;
    entry.name = IsDotEntry(name) ? std::string(name) : UpperString(name);
    entry.hostName = std::string(name);
    return true;
}

bool AttributesAllowed(std::uint8_t entryAttribute, std::uint8_t mask) {
    constexpr std::uint8_t kNeedsAsking = dos_attribute::kHidden | dos_attribute::kSystem | dos_attribute::kDirectory;
    // A directory (10h) searched with mask 27h leaves bit 10h over and is refused. Read-only and
    // archive are outside kNeedsAsking, so they never hold an entry back.
    return (entryAttribute & kNeedsAsking & ~mask) == 0;
}

}  // namespace

// A blank in the mask matches only a blank, so "*" alone, with its three blank extension
// positions, finds just names without an extension.
bool MatchesDosMask(std::string_view name, std::string_view mask) {
    const std::array<char, 11> n = FcbForm(name);
    const std::array<char, 11> m = FcbForm(mask);
    for (std::size_t i = 0; i < n.size(); ++i) {
        if (m[i] != '?' && m[i] != n[i]) return false;
    }
    return true;
}

bool IsDosName(std::string_view name) {
    if (IsDotEntry(name)) return true;
    if (name.empty() || name.size() > kDosNameLength) return false;
    // Splitting at the first dot leaves a second one in the extension, where the check below
    // rejects it.
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (extension.find('.') != std::string_view::npos) return false;
    for (const char c : name) {
        if (c != '.' && IsForbiddenInDosName(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::uint8_t DosSearch::FindFirst(std::string_view mask, std::uint8_t attributes) {
    // Cleared before anything can fail, so after an unsuccessful search entry() gives the empty
    // entry and FindNext reports no more files.
    entries_.clear();
    next_ = 0;
    const SplitMask split = Split(mask);
    if (split.pattern.empty()) return dos_error::kFileNotFound;
    // Only opendir needs the "."; split.directory stays empty so that the paths built below are
    // plain relative names.
    const std::string directory = split.directory.empty() ? "." : split.directory;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
    if (!dir) return dos_error::kPathNotFound;

    std::vector<DosDirEntry> dots;
    while (const dirent* host = ::readdir(dir.get())) {
        // A view into readdir's buffer, which the next readdir may overwrite; DescribeEntry copies
        // the name into the entry before that.
        const std::string_view name = host->d_name;
        if (!IsDosName(name) || !MatchesDosMask(name, split.pattern)) continue;
        DosDirEntry entry;
        if (!DescribeEntry(split.directory + std::string(name), name, entry)) continue;
        if (!AttributesAllowed(entry.attribute, attributes)) continue;
        (IsDotEntry(name) ? dots : entries_).push_back(std::move(entry));
    }
    std::sort(dots.begin(), dots.end(), [](const DosDirEntry& a, const DosDirEntry& b) { return a.name < b.name; });
    entries_.insert(entries_.begin(), dots.begin(), dots.end());
    if (entries_.empty()) return dos_error::kFileNotFound;
    // next_ is one past the current entry, which leaves 0 to mean that there is none.
    next_ = 1;
    return dos_error::kNone;
}

// The reference points into entries_ and does not outlive the next FindFirst on this object.
const DosDirEntry& DosSearch::entry() const {
    static const DosDirEntry kNothing{};
    return next_ == 0 ? kNothing : entries_[next_ - 1];
}

std::uint8_t DosSearch::FindNext() {
    // At the end next_ stays put, so entry() keeps giving the last entry. With two entries, next_
    // goes from 1 to 2, and the following call returns 18.
    if (next_ == 0 || next_ >= entries_.size()) return dos_error::kNoMoreFiles;
    ++next_;
    return dos_error::kNone;
}

// Works on ASCII alone, whatever the locale, so the bytes of UTF-8 characters pass unchanged.
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperString(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperChar);
    return upper;
}

bool FileExists(std::string_view name) {
    DosSearch search;
    // kFiles lacks the directory bit, so a name that only a directory bears gives false.
    return search.FindFirst(name, dos_attribute::kFiles) == dos_error::kNone;
}

std::string CurrentDirectory() {
    // getcwd allocates the buffer itself when given null, hence the free as deleter.
    std::unique_ptr<char, void (*)(void*)> path(::getcwd(nullptr, 0), ::free);
    return path ? std::string(path.get()) : std::string("/");
}

std::string DosCurrentDirectory() {
    std::string path = CurrentDirectory();
    std::replace(path.begin(), path.end(), '/', '\\');
    return "C:" + path;
}

bool ChangeDirectory(std::string_view dosName) {
    if (dosName.size() >= 2 && dosName[1] == ':' && std::isalpha(static_cast<unsigned char>(dosName[0])))
        dosName.remove_prefix(2);
    // A bare drive such as "C:" ends up here, since nothing is left after its prefix.
    if (dosName.empty()) return false;
    std::string path = HostPathFor(dosName);
    if (path.empty()) path = "/";
    return ::chdir(path.c_str()) == 0;
}

std::uint64_t FreeDiskBytes() {
    struct statvfs info {};
    if (::statvfs(".", &info) != 0) return 0;
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize. Widening before
    // the multiplication avoids overflow where the block count is 32 bits wide.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace vessantor
