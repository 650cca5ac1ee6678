#include "shell/main_screen.hpp"

#include "frontend/frontend.hpp"
#include "shell/info_screens.hpp"
#include "shell/session.hpp"
#include "tui/line_editor.hpp"

namespace vessantor {

namespace {

constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kYellow = 14;

}  // namespace

void ShowMainScreen(Session& session) {
    // A caller that went to graphics without taking the main screen down
    // would otherwise leave stale cells in the windows' save buffers.
    if (session.menuBar.isShown() || session.windows.actualValues.isOpen()) LeaveMainScreen(session);
    session.device().LeaveGraphics();
    session.menuBar.Show();
    TextWindow& window = session.windows.actualValues;
    window.Open();
    ShowActualValues(session);
    window.ShowFooter(kTitleBanner, kYellow);
    if (session.frontend != nullptr) session.frontend->Present();
}

void LeaveMainScreen(Session& session) {
    session.menuBar.Hide();
    session.windows.actualValues.Close();
}

void ShowErrorBox(Session& session) {
    ShellState& state = session.state();
    if (state.errorCode == ErrorCode::NoError) return;
    TextWindow& window = session.windows.message;
    window.Open();
    window.WriteCentered(2, "There was an Error !", kWhite);
    window.WriteCentered(5, ErrorMessage(state.errorCode), kYellow);
    WaitKeyOrClick(session.machine());
    window.Close();
    state.errorCode = ErrorCode::NoError;
}

ErrorCode SetModeFromChoice(Session& session) {
    ShellState& state = session.state();
    // The choices come from the menus, but a command that sets them from a
    // file must not take the program down with a row the tables lack.
    if (state.resolutionIndex < 1 || state.resolutionIndex > kResolutionTable.size() ||
        state.colourIndex >= kColourDepthTable.size()) {
        state.errorCode = ErrorCode::ModeUnsupported;
        return state.errorCode;
    }
    const ResolutionRow& resolution = ResolutionTable(state.resolutionIndex);
    const ColourDepthRow& depth = ColourDepthTable(state.colourIndex);
    state.errorCode = session.device().SetGraphMode(static_cast<std::uint16_t>(resolution.right),
                                                    static_cast<std::uint16_t>(resolution.bottom), depth.bits);
    return state.errorCode;
}

}  // namespace vessantor
