#include "shell/main_screen.hpp"

#include "frontend/frontend.hpp"
#include "graphics/graphics_device.hpp"
#include "shell/info_screens.hpp"
#include "shell/session.hpp"
#include "tui/line_editor.hpp"

namespace vessantor {

namespace {

constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kYellow = 14;

// A caller that went to graphics without taking the main screen down would
// otherwise leave stale cells in the windows' save buffers.
void TakeDownStaleMainScreen(Session& session) {
    if (session.menuBar.isShown() || session.windows.actualValues.isOpen()) LeaveMainScreen(session);
}

// The menu on the text screen, which is set already.
void ShowMenuOnTextScreen(Session& session) {
    session.menuBar.Show();
    TextWindow& window = session.windows.actualValues;
    window.Open();
    ShowActualValues(session);
    window.ShowFooter(kTitleBanner, kYellow);
    if (session.frontend != nullptr) session.frontend->Present();
}

}  // namespace

void ShowMainScreen(Session& session) {
    TakeDownStaleMainScreen(session);
    session.device().LeaveGraphics();
    ShowMenuOnTextScreen(session);
}

StoredPictureMark MarkStoredPicture(Session& session) {
    GraphicsDevice& device = session.device();
    StoredPictureMark mark;
    mark.screen = device.storedScreen();
    device.GetPalette(mark.palette);
    return mark;
}

void ShowMainScreenKeeping(Session& session, const StoredPictureMark& mark, bool restorePalette) {
    TakeDownStaleMainScreen(session);
    GraphicsDevice& device = session.device();
    if (restorePalette) device.SetPalette(mark.palette);
    device.SetBiosMode(0x03);
    device.SetStoredScreen(mark.screen);
    ShowMenuOnTextScreen(session);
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
        state.colourIndex >= kColourDepths.size()) {
        state.errorCode = ErrorCode::ModeUnsupported;
        return state.errorCode;
    }
    const ResolutionRow& resolution = ResolutionTable(state.resolutionIndex);
    const ColourDepth& depth = ColourDepthTable(state.colourIndex);
    state.errorCode = session.device().SetGraphMode(static_cast<std::uint16_t>(resolution.right),
                                                    static_cast<std::uint16_t>(resolution.bottom), depth.bits);
    return state.errorCode;
}

}  // namespace vessantor
