#include "shell/file_commands.hpp"

#include "engine/param_file.hpp"
#include "graphics/graphics_device.hpp"
#include "host/pair_commit.hpp"
#include "platform/dos.hpp"
#include "shell/file_names.hpp"
#include "shell/info_screens.hpp"
#include "shell/main_screen.hpp"
#include "shell/picture_mode.hpp"
#include "shell/picture_pair.hpp"
#include "shell/session.hpp"
#include "tools/colour_map_editor.hpp"
#include "tools/palette_file.hpp"
#include "tui/file_selector.hpp"
#include "tui/line_editor.hpp"

namespace vessantor {

namespace {

constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kDirectories = dos_attribute::kDirectory;

// The question before a new colour map takes the name of an existing one;
// the form's yes/no prompt, default no.
bool MayReplace(Session& session, const std::string& fileName) {
    TextWindow& window = session.windows.message;
    window.Open();
    window.WriteText(5, 4, fileName + " replace ?", kWhite);
    const bool yes = AskYesNo(session.machine(), false);
    window.Close();
    return yes;
}

// The 320 x 200 256-colour screen of the colour-map editor.
void SetEditorMode(Session& session) { session.device().SetGraphMode(319, 199, 8); }

// The picture of a pair whose values are loaded already, in its own mode.
// When it cannot be shown, the values (as they were `before`), the colours
// and the stored picture are put back and the main screen returns. The
// result is also left in errorCode.
ErrorCode ShowPairPicture(Session& session, const std::string& base, const FractalParams& before) {
    ShellState& shell = session.state();
    const StoredPictureMark mark = MarkStoredPicture(session);
    LeaveMainScreen(session);
    shell.errorCode = session.program.codec.LoadPcx(session.device(), base + ".PCX");
    if (shell.errorCode == ErrorCode::NoError) return shell.errorCode;
    session.engine().params = before;
    ShowMainScreenKeeping(session, mark, true);
    return shell.errorCode;
}

}  // namespace

void ChangeDirectory(Session& session) {
    const std::string chosen = ChooseEntry(session.windows.choice, ListFiles("*.*", kDirectories)).FileName();
    if (!chosen.empty()) ChangeDirectory(std::string_view(chosen));
}

void ZoomInFile(Session& session) {
    const std::string base = BaseName(PickFile(session, "*.PCX"));
    if (base.empty()) return;
    FractalEngine& engine = session.engine();
    ShellState& shell = session.state();
    const FractalParams before = engine.params;
    if (!SettlePairForLoading(base)) return;
    shell.errorCode = LoadParams(engine, base + ".VSR");
    if (shell.errorCode != ErrorCode::NoError) return;
    if (engine.params.renderStyle == kRenderSphere) {
        // The values stay loaded, so the stored picture is no longer theirs,
        // and the main screen shows them.
        shell.pictureValid = false;
        ShowActualValues(session);
        return;
    }
    if (ShowPairPicture(session, base, before) != ErrorCode::NoError) return;
    const ZoomBox box = SelectZoomOnPicture(session.device(), engine.params, session.OverlayFont());
    CornersFromRectangle(engine, box, WindowWidth(engine.params), WindowHeight(engine.params));
    shell.pictureValid = false;
    ShowMainScreen(session);
}

void LoadPictureFile(Session& session) {
    const std::string base = BaseName(PickFile(session, "*.PCX"));
    if (base.empty()) return;
    ShellState& shell = session.state();
    const FractalParams before = session.engine().params;
    shell.errorCode = SettlePairForLoading(base) ? LoadParams(session.engine(), base + ".VSR") : ErrorCode::DiskError;
    if (shell.errorCode != ErrorCode::NoError || ShowPairPicture(session, base, before) != ErrorCode::NoError) return;
    shell.pictureValid = true;
    RunPictureMode(session);
}

void LoadValuesFile(Session& session) {
    const std::string name = PickFile(session, "*.VSR");
    if (name.empty()) return;
    ShellState& shell = session.state();
    shell.errorCode = SettlePairForLoading(BaseName(name)) ? LoadParams(session.engine(), name) : ErrorCode::DiskError;
    if (shell.errorCode != ErrorCode::NoError) return;
    shell.pictureValid = false;
    ShowActualValues(session);
}

void SaveValuesFile(Session& session) {
    const std::string base = AskBaseName(session);
    if (base.empty()) return;
    session.state().errorCode = SaveParams(session.engine(), base + ".VSR");
}

void ChooseColourMap(Session& session) {
    if (!FileExists("*.PAL")) return;
    session.state().paletteFileName =
        ChooseEntry(session.windows.choice, ListFiles("*.PAL", dos_attribute::kFiles)).FileName();
}

void RunColourMapEditor(Session& session) {
    TextWindow& window = session.windows.message;
    window.Open();
    window.WriteText(5, 4, "New Color Map (Y/N) ?", kWhite);
    const bool newMap = AskYesNo(session.machine(), false);
    window.Close();

    ShellState& shell = session.state();
    const std::string name = newMap ? AskBaseName(session) : PickFile(session, "*.PAL");
    if (name.empty()) return;
    if (newMap && FileExists(name + ".PAL") && !MayReplace(session, name + ".PAL")) return;
    // The editor's screen is no picture: the stored one stays for Last
    // Fractal and Draw to End.
    const StoredPictureMark mark = MarkStoredPicture(session);
    LeaveMainScreen(session);
    shell.paletteFileName = newMap ? name + ".PAL" : name;
    SetEditorMode(session);
    // A new map starts from the mode's standard colours.
    if (newMap && SavePaletteFile(session.device(), shell.paletteFileName) != 0) shell.errorCode = ErrorCode::DiskError;
    if (const std::optional<ErrorCode> saved = EditColourMap(session.device(), shell.paletteFileName))
        shell.errorCode = *saved;
    ShowMainScreenKeeping(session, mark, false);
}

}  // namespace vessantor
