#include "host/host_path.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <memory>

namespace vessantor {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The real spelling of `name` inside `directory` ("" is the current one), or
// `name` itself when nothing matches.
std::string MatchInDirectory(const std::string& directory, const std::string& name) {
    const std::string exact = directory.empty() ? name : directory + name;
    if (name == "." || name == ".." || Exists(exact)) return name;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.empty() ? "." : directory.c_str()), ::closedir);
    if (!dir) return name;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (EqualsIgnoringCase(entry->d_name, name)) return entry->d_name;
    }
    return name;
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
        path += MatchInDirectory(path, component) + "/";
        component.clear();
    }
    if (!component.empty()) path += MatchInDirectory(path, component);
    return path;
}

}  // namespace vessantor
