#include "shell/dispatcher.hpp"

#include <string_view>
#include <vector>

#include "engine/type_table.hpp"
#include "shell/file_commands.hpp"
#include "shell/info_screens.hpp"
#include "shell/main_screen.hpp"
#include "shell/menu_tree.hpp"
#include "shell/movie_maker.hpp"
#include "shell/parameter_dialog.hpp"
#include "shell/picture_mode.hpp"
#include "shell/picture_pair.hpp"
#include "shell/session.hpp"
#include "tui/file_selector.hpp"
#include "tui/line_editor.hpp"

namespace vessantor {

namespace {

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
        case 2: ChangeDirectory(session); break;
        case 3:
            if (!DumpTextScreen(session.machine())) session.state().errorCode = ErrorCode::DiskError;
            break;
        default: break;
    }
}

void DispatchFractales(Session& session, int item) {
    switch (item) {
        case 1: ChangeFractal(session); break;
        case 2: DrawFractal(session); break;
        case 3: DrawToEnd(session); break;
        case 4: LastFractal(session); break;
        case 5: ShowOriginalValues(session, session.engine().params.fractalType); break;
        default: break;
    }
}

void DispatchWork(Session& session, int item) {
    switch (item) {
        case 1: ZoomInFile(session); break;
        case 2: LoadPictureFile(session); break;
        case 3: LoadValuesFile(session); break;
        case 4: SaveValuesFile(session); break;
        case 5: ChooseColourMap(session); break;
        case 6: RunColourMapEditor(session); break;
        default: break;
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
    // Leaving the list is no choice: taking it as the first type would throw
    // away the values of a zoomed picture with no way back.
    if (chosen.name.empty()) return;
    session.engine().LoadTypeDefaults(IsCatalogueType(chosen.number) ? chosen.number : 1);
    ShowActualValues(session);
}

void DrawFractal(Session& session) {
    if (!ParameterDialog(session)) return;
    ShellState& state = session.state();
    LeaveMainScreen(session);
    if (SetModeFromChoice(session) != ErrorCode::NoError) {
        // The dialog has handed its values over: whatever the store holds
        // is no picture of them any more.
        state.pictureValid = 0;
        ShowMainScreen(session);
        return;
    }
    state.pictureValid = 1;
    // Interrupted or not: the bell, the save (with the resume position) and
    // the picture mode follow.
    TimedDraw(session.program, session.program.drawOptions);
    SoundBell(session);
    SavePictureAndValues(session, state.saveName);
    RunPictureMode(session);
}

void DrawToEnd(Session& session) {
    if (session.state().pictureValid != 1 || !BackToStoredPicture(session)) return;
    TimedDraw(session.program, session.program.drawOptions);
    SoundBell(session);
    RunPictureMode(session);
}

void LastFractal(Session& session) {
    if (BackToStoredPicture(session)) RunPictureMode(session);
}

void ChooseResolution(Session& session, int item) {
    if (item < 1 || item > static_cast<int>(kResolutionTable.size())) return;
    session.state().resolutionIndex = static_cast<std::uint8_t>(item);
    WriteVideoModeLine(session.windows.actualValues, session.state());
}

void ChooseColourDepth(Session& session, int item) {
    if (item < 1 || item > static_cast<int>(kColourDepths.size())) return;
    session.state().colourIndex = static_cast<std::uint8_t>(item - 1);
    WriteVideoModeLine(session.windows.actualValues, session.state());
}

void DispatchCommand(Session& session, int menu, int item) {
    switch (menu) {
        case shell_menu::kDifferents: DispatchDifferents(session, item); break;
        case shell_menu::kFractales: DispatchFractales(session, item); break;
        case shell_menu::kResolution: ChooseResolution(session, item); break;
        case shell_menu::kColors: ChooseColourDepth(session, item); break;
        case shell_menu::kWork: DispatchWork(session, item); break;
        case shell_menu::kMovie: DispatchMovie(session, item); break;
        case shell_menu::kEnd:
            if (item == 2) {
                session.quitRequested = true;
                return;
            }
            break;
        default: break;
    }
    ShowErrorBox(session);
}

}  // namespace vessantor
