/*
 * Turns DOS names into host paths by resolving one component at a time against the directory found
 * so far, and tells whether a name is taken or may be saved to. NameTaken and HostPathForSave both
 * go through HostPathFor, which reads the file system afresh on each call, so an answer holds only
 * until the directory changes.
 */
#include "host/host_path.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <memory>

namespace vessantor {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters: toupper is undefined for negative values, which a plain char above
        // 0x7F may have.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool Exists(const std::string& path) {
    // lstat does not follow links, so a symbolic link counts as an entry even when its target is
    // gone.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::size_t SameSpellingFromStart(std::string_view a, std::string_view b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

// Whether `candidate` is a better spelling of `name` than `best`.
bool BetterSpelling(const std::string& candidate, const std::string& best, const std::string& name) {
    if (best.empty()) return true;
    const std::size_t a = SameSpellingFromStart(candidate, name);
    const std::size_t b = SameSpellingFromStart(best, name);
    // For the name "pic.VSR", "pic.vsr" agrees over 4 characters and "PIC.VSR" over 0, so
    // "pic.vsr" wins.
    return a != b ? a > b : candidate < best;
}

// The real spelling of `name` inside `directory` ("" is the current one), or
// `name` itself when nothing matches.
std::string MatchInDirectory(const std::string& directory, const std::string& name) {
    const std::string exact = directory.empty() ? name : directory + name;
    if (name == "." || name == ".." || Exists(exact)) return name;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.empty() ? "." : directory.c_str()), ::closedir);
    if (!dir) return name;
    std::string best;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (EqualsIgnoringCase(entry->d_name, name) && BetterSpelling(entry->d_name, best, name)) best = entry->d_name;
    }
    return best.empty() ? name : best;
}

}  // namespace

std::string HostPathFor(std::string_view dosName) {
    // `path` always ends with '/' once it holds a directory, so that a
    // component is looked up in exactly that directory.
    std::string path;
    std::string component;
    for (const char c : dosName) {
        if (c != '/' && c != '\\') {
            component += c;
            continue;
        }
        // A leading separator arrives here with an empty component, which matches no entry and
        // comes back empty, so the path starts as "/".
        path += MatchInDirectory(path, component) + "/";
        component.clear();
    }
    if (!component.empty()) path += MatchInDirectory(path, component);
    return path;
}

bool NameTaken(std::string_view dosName) { return Exists(HostPathFor(dosName)); }

bool IsDanglingLink(const std::string& hostPath) {
    struct stat link {};
    struct stat target {};
    // errno is read only after stat has failed, so it belongs to that call. Other failures, such
    // as a link loop or a denied directory, do not count as dangling.
    return ::lstat(hostPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::stat(hostPath.c_str(), &target) != 0 &&
           errno == ENOENT;
}

std::optional<std::string> HostPathForSave(std::string_view dosName) {
    std::string path = HostPathFor(dosName);
    if (IsDanglingLink(path)) return std::nullopt;
    return path;
}

}  // namespace vessantor
