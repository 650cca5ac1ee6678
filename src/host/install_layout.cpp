/*
 * Locates shared files by deriving candidate directories from the running executable and probing
 * them in order. SharedDataRoots builds the list that FindSharedFile then searches, and file
 * system errors end in an empty result or a skipped candidate rather than an exception.
 */
#include "host/install_layout.hpp"

#include <filesystem>
#include <system_error>

namespace vessantor {

namespace fs = std::filesystem;

std::string ExecutableDirectory() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) return {};
    return self.parent_path().string();
}

std::vector<std::string> SharedDataRoots() {
    std::vector<fs::path> candidates;
    const std::string executable = ExecutableDirectory();
    if (!executable.empty()) {
        candidates.push_back(fs::path(executable).parent_path() / "share");
        candidates.push_back(fs::path(executable) / "share");
    }
    candidates.emplace_back("/usr/share");

    std::vector<std::string> roots;
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        const fs::path normal = fs::weakly_canonical(candidate, error);
        if (error || !fs::is_directory(normal, error)) continue;
        const std::string text = normal.string();
        bool seen = false;
        // Roots are compared in canonical form. For an executable in /usr/bin the first candidate
        // is already /usr/share, so the fixed last one is not listed twice.
        for (const std::string& root : roots) seen = seen || root == text;
        if (!seen) roots.push_back(text);
    }
    return roots;
}

std::string FindSharedFile(const std::vector<std::string>& roots, const std::string& relative) {
    for (const std::string& root : roots) {
        std::error_code error;
        const fs::path path = fs::path(root) / relative;
        if (fs::exists(path, error)) return path.string();
    }
    return {};
}

}  // namespace vessantor
