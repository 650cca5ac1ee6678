/*
 * Cuts paths down to base names, judges whether a typed one can be saved, and offers matching
 * files in the picker, keeping no state between calls.
 */
#include "shell/file_names.hpp"

#include "platform/dos.hpp"
#include "shell/session.hpp"
#include "tui/file_selector.hpp"

namespace vessantor {

namespace {

constexpr std::size_t kDosBaseLength = 8;

}  // namespace

std::string BaseName(std::string_view path) {
    const auto separator = path.find_last_of("\\:/");
    std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    return std::string(name.substr(0, name.find('.')));
}

bool IsSavableName(std::string_view entry) {
    // Only the first eight characters are judged, so a forbidden character from the ninth on does
    // not refuse the name.
    const std::string base = BaseName(entry).substr(0, kDosBaseLength);
    return !base.empty() && IsDosName(base);
}

std::string PickFile(Session& session, std::string_view mask) {
    if (!FileExists(mask)) return {};
    return ChooseEntry(session.windows.choice, ListFiles(mask, 0x27)).FileName();
}

}  // namespace vessantor
