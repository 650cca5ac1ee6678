#include "shell/file_names.hpp"

#include "platform/dos.hpp"
#include "shell/session.hpp"
#include "tui/file_selector.hpp"

namespace vessantor {

std::string BaseName(std::string_view path) {
    const auto separator = path.find_last_of("\\:/");
    std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    return std::string(name.substr(0, name.find('.')));
}

std::string PickFile(Session& session, std::string_view mask) {
    if (!FileExists(mask)) return {};
    return ChooseEntry(session.windows.choice, ListFiles(mask, 0x27)).name;
}

}  // namespace vessantor
