#include "shell/dispatcher.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "engine/type_table.hpp"
#include "graphics/screen_formats.hpp"
#include "shell/file_commands.hpp"
#include "shell/info_screens.hpp"
#include "shell/main_screen.hpp"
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

// " 1280 x 1024", the first figure of the height hot.
std::string ResolutionMenuLabel(const Resolution& r) {
    std::string height = std::to_string(r.height);
    height.insert(0, 4 - height.size(), ' ');
    const std::size_t hot = height.find_first_not_of(' ');
    height.insert(hot, 1, kMenuHotMark);
    return std::to_string(r.width) + " x " + height;
}

std::vector<MenuEntry> ResolutionEntries() {
    std::vector<MenuEntry> entries;
    for (std::size_t i = 0; i < kResolutions.size(); ++i)
        entries.push_back({ResolutionMenuLabel(kResolutions[i]),
                           [item = static_cast<int>(i + 1)](Session& s) { ChooseResolution(s, item); }});
    return entries;
}

std::vector<MenuEntry> ColourDepthEntries() {
    std::vector<MenuEntry> entries;
    for (std::size_t i = 0; i < kColourDepths.size(); ++i)
        entries.push_back({std::string(1, kMenuHotMark) + std::string(kColourDepths[i].menuName),
                           [item = static_cast<int>(i + 1)](Session& s) { ChooseColourDepth(s, item); }});
    return entries;
}

// A dump that cannot be written shows the error box, as every failed save.
void TakeScreenshot(Session& session) {
    if (!DumpTextScreen(session.machine())) session.state().errorCode = ErrorCode::DiskError;
}

void RequestQuit(Session& session) { session.quitRequested = true; }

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

namespace {

// The mode of the choice, the drawing, the bell, the save under `saveName`
// (none when empty) and the picture mode; the values are the engine's.
void DrawInChosenMode(Session& session, const std::string& saveName) {
    ShellState& state = session.state();
    LeaveMainScreen(session);
    if (SetModeFromChoice(session) != ErrorCode::NoError) {
        // The values have changed: whatever the store holds is no picture
        // of them any more.
        state.pictureValid = false;
        ShowMainScreen(session);
        return;
    }
    state.pictureValid = true;
    // Interrupted or not: the bell, the save (with the resume position) and
    // the picture mode follow.
    TimedDraw(session.program, session.program.drawOptions);
    SoundBell(session);
    SavePictureAndValues(session, saveName);
    RunPictureMode(session);
}

}  // namespace

void DrawFractal(Session& session) {
    if (!ParameterDialog(session)) return;
    DrawInChosenMode(session, session.state().saveName);
}

void DrawCurrentValues(Session& session) {
    CommitScreenFormat(session.engine(), session.state());
    DrawInChosenMode(session, "");
}

void DrawToEnd(Session& session) {
    if (!session.state().pictureValid || !BackToStoredPicture(session)) return;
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

std::vector<ShellMenu> ShellMenus() {
    return {
        {"Differents",
         {
             {"&Informations", ShowSystemInfo},
             // A lambda: the DOS call of the same name makes the bare name ambiguous.
             {"&Change Dir", [](Session& s) { ChangeDirectory(s); }},
             {"&Screenshot", TakeScreenshot},
         }},
        {"Fractales",
         {
             {"&Change Fractal", ChangeFractal},
             {"&Draw Fractal", DrawFractal},
             {"Draw to &End", DrawToEnd},
             {"&Last Fractal", LastFractal},
             {"&Original Value", [](Session& s) { ShowOriginalValues(s, s.engine().params.fractalType); }},
         }},
        {"Resolution", ResolutionEntries()},
        {"Colors", ColourDepthEntries()},
        {"Work",
         {
             {"&Zooming in File", ZoomInFile},
             {"&Load PCX File", LoadPictureFile},
             {"Load only &Values", LoadValuesFile},
             {"&Save only Values", SaveValuesFile},
             {"&Active Color Map", ChooseColourMap},
             {"&Color Map Editor", RunColourMapEditor},
         }},
        {"Movie",
         {
             {"&Loading FLI file", PlayMovieFile},
             {"&Make Movie File", MakeMovie},
         }},
        {"End",
         {
             {"&Not for Today", nullptr},
             {"&End of Program", RequestQuit},
         }},
    };
}

void DispatchCommand(Session& session, int menu, int item) {
    const std::vector<ShellMenu> menus = ShellMenus();
    if (menu >= 1 && menu <= static_cast<int>(menus.size())) {
        const std::vector<MenuEntry>& items = menus[static_cast<std::size_t>(menu - 1)].items;
        if (item >= 1 && item <= static_cast<int>(items.size())) {
            const MenuCommand& command = items[static_cast<std::size_t>(item - 1)].command;
            if (command) command(session);
        }
    }
    // Only End of Program asks to quit; the program ends without the box.
    if (session.quitRequested) return;
    ShowErrorBox(session);
}

}  // namespace vessantor
