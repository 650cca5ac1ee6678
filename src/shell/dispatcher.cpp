#include "shell/dispatcher.hpp"

#include <string_view>
#include <vector>

#include "engine/type_table.hpp"
#include "shell/info_screens.hpp"
#include "shell/main_screen.hpp"
#include "shell/menu_tree.hpp"
#include "shell/movie_maker.hpp"
#include "shell/session.hpp"
#include "tui/file_selector.hpp"
#include "tui/line_editor.hpp"

namespace vessantor {

namespace {

// After a drawing or with a stored picture on the screen: until the picture
// mode with its keys exists, the picture stays until a key or a click.
void ViewPicture(Session& session) {
    WaitKeyOrClick(session.machine());
    ShowMainScreen(session);
}

// Leaves the menus for the stored picture. When it cannot be brought back
// (none stored, no extended memory, the mode is gone) the main screen
// returns with the error box and the result is false.
bool BackToStoredPicture(Session& session) {
    LeaveMainScreen(session);
    if (session.device().ReturnToGraphics()) return true;
    ShowMainScreen(session);
    session.state().errorCode = ErrorCode::NoXmsMemory;
    ShowErrorBox(session);
    return false;
}

void DispatchDifferents(Session& session, int item) {
    switch (item) {
        case 1: ShowSystemInfo(session); break;
        case 3: DumpTextScreen(session.machine()); break;
        default: break;  // 2 Change Dir: not yet
    }
}

void DispatchFractales(Session& session, int item) {
    switch (item) {
        case 1: ChangeFractal(session); break;
        case 3: DrawToEnd(session); break;
        case 4: LastFractal(session); break;
        case 5: ShowOriginalValues(session, session.engine().params.fractalType); break;
        default: break;  // 2 Draw Fractal: needs the parameter dialog
    }
}

void DispatchMovie(Session& session, int item) {
    switch (item) {
        case 1: PlayMovieFile(session); break;
        case 2: MakeMovie(session); break;
        default: break;
    }
}

}  // namespace

void ChangeFractal(Session& session) {
    std::vector<std::string_view> names;
    for (std::uint16_t type = 1; type <= kFractalTypeCount; ++type) names.push_back(FractalTypeTable(type).name);
    const PickEntry chosen = ChooseEntry(session.windows.choice, ListFractalTypes(names));
    session.engine().LoadTypeDefaults(IsCatalogueType(chosen.number) ? chosen.number : 1);
    ShowActualValues(session);
}

void DrawToEnd(Session& session) {
    if (session.state().pictureValid != 1 || !BackToStoredPicture(session)) return;
    TimedDraw(session.program, session.program.drawOptions);
    SoundBell(session);
    ViewPicture(session);
}

void LastFractal(Session& session) {
    if (BackToStoredPicture(session)) ViewPicture(session);
}

void ChooseResolution(Session& session, int item) {
    if (item < 1 || item > static_cast<int>(kResolutionTable.size())) return;
    session.state().resolutionIndex = static_cast<std::uint8_t>(item);
    WriteVideoModeLine(session.windows.actualValues, session.state());
}

void ChooseColourDepth(Session& session, int item) {
    if (item < 1 || item > static_cast<int>(kColourDepthTable.size())) return;
    session.state().colourIndex = static_cast<std::uint8_t>(item - 1);
    WriteVideoModeLine(session.windows.actualValues, session.state());
}

void DispatchCommand(Session& session, int menu, int item) {
    switch (menu) {
        case shell_menu::kDifferents: DispatchDifferents(session, item); break;
        case shell_menu::kFractales: DispatchFractales(session, item); break;
        case shell_menu::kResolution: ChooseResolution(session, item); break;
        case shell_menu::kColors: ChooseColourDepth(session, item); break;
        case shell_menu::kMovie: DispatchMovie(session, item); break;
        case shell_menu::kEnd:
            if (item == 2) {
                session.quitRequested = true;
                return;
            }
            break;
        default: break;  // Work: not yet
    }
    ShowErrorBox(session);
}

}  // namespace vessantor
