// The Work menu, Change Dir and the pair save: what each writes and loads,
// and that a bad file or a failed save leaves everything as it was.
#include "shell/file_commands.hpp"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/draw.hpp"
#include "engine/param_file.hpp"
#include "graphics/graphics_device.hpp"
#include "host/pair_commit.hpp"
#include "platform/dos.hpp"
#include "shell/dispatcher.hpp"
#include "shell/file_names.hpp"
#include "shell/info_screens.hpp"
#include "shell/pair_save.hpp"
#include "shell/picture_pair.hpp"
#include "shell_test_support.hpp"

namespace vessantor::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

class FileCommands : public ShellFixture {
protected:
    void SetUp() override { Start(); }

    // Draws a small picture in the mode of (resolution, bits) and leaves it
    // on the screen, with the values that made it.
    void DrawPicture(std::uint8_t resolution, std::uint8_t bits, std::uint16_t type = 1,
                     std::uint8_t style = kRenderNormal) {
        FractalEngine& engine = program.engine;
        engine.LoadTypeDefaults(type);
        engine.SetMaxIteration(20);
        engine.SetRenderStyle(style);
        const ResolutionRow& row = ResolutionTable(resolution);
        engine.SetWindow(row.left, row.top, row.right, row.bottom);
        engine.SetVideoMode(resolution, bits);
        engine.SetPosition(0, 0);
        LeaveMainScreen(*session);
        ASSERT_EQ(program.device.SetGraphMode(static_cast<std::uint16_t>(row.right),
                                              static_cast<std::uint16_t>(row.bottom), bits),
                  ErrorCode::NoError);
        Draw(engine, program.device, machine, program.drawOptions);
    }
    // A picture pair on disk, and the main screen back with nothing stored.
    void MakePair(const std::string& base, std::uint16_t type = 1, std::uint8_t style = kRenderNormal) {
        DrawPicture(2, 8, type, style);
        SavePictureAndValues(*session, base);
        ASSERT_EQ(session->state().errorCode, ErrorCode::NoError);
        ShowMainScreen(*session);
    }
    // Draws and stores a picture as a drawing does on the way to the menu.
    void StorePicture() {
        DrawPicture(1, 8, 5);
        session->state().pictureValid = true;
        ShowMainScreen(*session);
        ASSERT_TRUE(program.device.screenSaved());
    }
    Bytes StoredPictureRgb() {
        EXPECT_TRUE(program.device.ReturnToGraphics());
        Bytes rgb = VisibleRgb24(machine.video);
        ShowMainScreen(*session);
        return rgb;
    }
    Palette Dac() {
        Palette pal{};
        program.device.GetPalette(pal);
        return pal;
    }
    // The message of the error box, if one is on the recorded screen.
    static bool ShowsError(const ScreenRecorder& recorder, const std::string& message) {
        for (const Screen& screen : recorder.screens)
            for (const std::string& line : screen)
                if (line.find(message) != std::string::npos) return true;
        return false;
    }
};

TEST_F(FileCommands, PairSaveWritesWhatThePictureAndValueSavesWrite) {
    DrawPicture(1, 8);
    SavePictureAndValues(*session, "PAIR");
    EXPECT_EQ(session->state().errorCode, ErrorCode::NoError);
    EXPECT_EQ(session->bells, 1u);
    ASSERT_EQ(program.codec.SavePcx(program.device, 0, 0, 319, 199, "REF.PCX", 8), ErrorCode::NoError);
    ASSERT_EQ(SaveParams(program.engine, "REF.VSR"), ErrorCode::NoError);
    EXPECT_EQ(ReadBytes("PAIR.PCX"), ReadBytes("REF.PCX"));
    EXPECT_EQ(ReadBytes("PAIR.VSR"), ReadBytes("REF.VSR"));

    SavePictureAndValues(*session, "");
    EXPECT_EQ(session->bells, 1u);
}

TEST_F(FileCommands, PairSaveTakesThePictureOnTheScreenNotTheMenuChoice) {
    DrawPicture(2, 16);  // the menus still say 320 x 200 in 256 colours
    SavePictureAndValues(*session, "WIDE");
    ASSERT_EQ(session->state().errorCode, ErrorCode::NoError);
    const Bytes header = ReadBytes("WIDE.PCX");
    ASSERT_GE(header.size(), 128u);
    EXPECT_EQ(header[8] | header[9] << 8, 639);    // xmax
    EXPECT_EQ(header[10] | header[11] << 8, 479);  // ymax
    EXPECT_EQ(header[65], 3);                      // planes: a true-colour picture
}

TEST_F(FileCommands, FailedPairSaveLeavesTheOldPair) {
    DrawPicture(1, 8);
    const Bytes oldPicture(300, 7);
    const Bytes oldValues(500, 9);
    WriteBytes("KEEP.PCX", oldPicture);
    WriteBytes("KEEP.VSR", oldValues);
    // The values cannot go where a directory is: the picture must not be
    // replaced either.
    fs::create_directory("SPLIT.VSR");
    WriteBytes("SPLIT.PCX", oldPicture);
    SavePictureAndValues(*session, "SPLIT");
    EXPECT_EQ(session->state().errorCode, ErrorCode::DiskError);
    EXPECT_EQ(ReadBytes("SPLIT.PCX"), oldPicture);

    // A full disk: no file may grow past 1000 bytes, the picture needs more.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    SavePictureAndValues(*session, "KEEP");
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(session->state().errorCode, ErrorCode::DiskError);
    EXPECT_EQ(ReadBytes("KEEP.PCX"), oldPicture);
    EXPECT_EQ(ReadBytes("KEEP.VSR"), oldValues);
    for (const auto& entry : fs::directory_iterator(".")) {
        EXPECT_EQ(entry.path().filename().string().rfind(".vessantor-", 0), std::string::npos) << entry.path();
    }
}

// A link that leads nowhere is refused with the error box; a link to a file
// is followed, the link staying as it was.
TEST_F(FileCommands, NamedSavesRefuseDanglingLinksAndFollowGoodOnes) {
    fs::create_directory("home");
    fs::create_symlink("home/new.sh", "LOST.VSR");
    {
        ScreenRecorder recorder(machine, {Typed("LOST\r"), {Key(' ')}});
        DispatchCommand(*session, 5, 4);
        EXPECT_TRUE(ShowsError(recorder, "Error at disk access"));
    }
    DrawPicture(1, 8);
    fs::create_symlink("home/pic.pcx", "LOST.PCX");
    SavePictureAndValues(*session, "LOST");
    EXPECT_EQ(session->state().errorCode, ErrorCode::DiskError);
    EXPECT_TRUE(fs::is_empty("home"));

    WriteBytes("home/kept.vsr", Bytes(500, 1));
    fs::create_symlink("home/kept.vsr", "KEPT.VSR");
    SavePictureAndValues(*session, "KEPT");
    EXPECT_EQ(session->state().errorCode, ErrorCode::NoError);
    EXPECT_TRUE(fs::is_symlink("KEPT.VSR"));
    EXPECT_EQ(ReadBytes("home/kept.vsr"), ReadBytes("KEPT.VSR"));
    EXPECT_NE(ReadBytes("home/kept.vsr"), Bytes(500, 1));
}

// A batch run drawing the same name holds the pair: the save fails rather
// than mix its files with the run's.
TEST_F(FileCommands, PairHeldByAnotherRunIsNotSaved) {
    DrawPicture(1, 8);
    const Bytes oldPicture(300, 7);
    WriteBytes("BUSY.PCX", oldPicture);
    {
        const PairLock other("BUSY");
        SavePictureAndValues(*session, "BUSY");
        EXPECT_EQ(session->state().errorCode, ErrorCode::DiskError);
        EXPECT_EQ(ReadBytes("BUSY.PCX"), oldPicture);
        EXPECT_FALSE(fs::exists("BUSY.VSR"));
    }
    SavePictureAndValues(*session, "BUSY");
    EXPECT_EQ(session->state().errorCode, ErrorCode::NoError);
    EXPECT_NE(ReadBytes("BUSY.PCX"), oldPicture);
}

// A save that a killed run left between its renames is completed before
// the pair is loaded: the values that come are the picture's.
TEST_F(FileCommands, LoadingCompletesAnInterruptedPairSave) {
    MakePair("HALF");
    program.engine.SetMaxIteration(33);
    {
        const PairLock lock("HALF");
        const PictureArea screen{0, 0, program.device.MaxX(), program.device.MaxY(), program.device.bits()};
        SavePicturePair(lock, program.codec, program.device, program.engine, screen, [](PairStep step) {
            return step == PairStep::ReplaceValues ? PairFault::Stop : PairFault::None;
        });
    }
    program.engine.SetMaxIteration(50);
    {
        ScreenRecorder recorder(machine, {{kEnterKey}, {kEscKey}});
        DispatchCommand(*session, 5, 2);  // Load PCX File, then out of the picture mode
    }
    EXPECT_EQ(session->state().errorCode, ErrorCode::NoError);
    EXPECT_EQ(program.engine.params.maxIteration, 33);
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".vessantor-")) << entry.path();
}

TEST_F(FileCommands, BaseNameIsAskedUntilItNamesAFile) {
    // Empty, then a drive alone, then a path with an extension.
    ScreenRecorder recorder(machine, {Typed("\r"), Typed("A:\r"), Typed("AB\\CD.EF\r")});
    EXPECT_EQ(AskBaseName(*session), "CD");
    EXPECT_EQ(recorder.screens.size(), 3u);
    EXPECT_NE(recorder.screens[0][8].find("Name : "), std::string::npos);  // message window row 4
    EXPECT_FALSE(session->windows.message.isOpen());
}

// A*B.VSR could never be shown by a file list: such names are asked again.
TEST_F(FileCommands, NamesDosCannotHoldAreAskedAgain) {
    {
        ScreenRecorder recorder(machine, {Typed("A*B\r"), Typed("WHY?\r"), Typed("X+Y;Z\r"), Typed("[A]\r"),
                                          Typed("OK(1)\r")});
        DispatchCommand(*session, 5, 4);
        EXPECT_EQ(recorder.screens.size(), 5u);
    }
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(".")) written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"OK(1).VSR"});
    for (const char* entry : {"A*B", "?", "A=B", "<>", "C:", "DIR\\"}) EXPECT_FALSE(IsSavableName(entry)) << entry;
    for (const char* entry : {"SPIRAL", "a-b_c", "DIR\\X.VSR", "C:NAME", "@{}"}) EXPECT_TRUE(IsSavableName(entry)) << entry;
}

TEST_F(FileCommands, SaveAndLoadOnlyValues) {
    program.engine.LoadTypeDefaults(5);
    program.engine.SetMaxIteration(123);
    const ParamBytes saved = EncodeParams(program.engine.params);
    {
        ScreenRecorder recorder(machine, {Typed("VALS\r")});
        DispatchCommand(*session, 5, 4);
    }
    ASSERT_TRUE(fs::exists("VALS.VSR"));
    program.engine.LoadTypeDefaults(1);
    session->state().pictureValid = true;
    {
        ScreenRecorder recorder(machine, {{kEnterKey}});
        DispatchCommand(*session, 5, 3);
    }
    EXPECT_EQ(EncodeParams(program.engine.params), saved);
    EXPECT_FALSE(session->state().pictureValid);
    EXPECT_EQ(ScreenText(machine, ValuesColumn(2), ValuesRow(2), 20), "Fractal Typ  : JULIA");
}

TEST_F(FileCommands, BadValuesFileShowsItsErrorAndChangesNothing) {
    WriteBytes("BAD.VSR", {});
    program.engine.SetMaxIteration(77);
    session->state().pictureValid = true;
    const ParamBytes before = EncodeParams(program.engine.params);
    ScreenRecorder recorder(machine, {{kEnterKey}, {Key(' ')}});
    DispatchCommand(*session, 5, 3);
    EXPECT_TRUE(ShowsError(recorder, "Not an original PLM File"));
    EXPECT_EQ(EncodeParams(program.engine.params), before);
    EXPECT_TRUE(session->state().pictureValid);
}

TEST_F(FileCommands, LoadPictureFileShowsThePictureWithItsValues) {
    MakePair("SPOT", 5);
    const ParamBytes pair = EncodeParams(program.engine.params);
    program.engine.LoadTypeDefaults(1);
    // Enter takes the file; the picture mode then ends with M.
    ScreenRecorder recorder(machine, {{kEnterKey}, {Key('m')}});
    DispatchCommand(*session, 5, 2);
    EXPECT_EQ(EncodeParams(program.engine.params), pair);
    EXPECT_TRUE(session->state().pictureValid);
    EXPECT_EQ(session->state().errorCode, ErrorCode::NoError);
    EXPECT_TRUE(session->menuBar.isShown());
    EXPECT_EQ(program.device.modeIndex(), 2);  // 640 x 480, 256 colours, stored on the way back
}

// pic.pcx and PIC.PCX are both listed as "PIC.PCX"; each entry opens its own
// pair (and Load only Values its own file).
TEST_F(FileCommands, FilesThatDifferOnlyInCaseOpenTheirOwnPair) {
    MakePair("LOWER", 5);
    const ParamBytes lower = EncodeParams(program.engine.params);
    MakePair("UPPER", 11);
    const ParamBytes upper = EncodeParams(program.engine.params);
    fs::rename("LOWER.PCX", "pic.pcx");
    fs::rename("LOWER.VSR", "pic.vsr");
    fs::rename("UPPER.PCX", "PIC.PCX");
    fs::rename("UPPER.VSR", "PIC.VSR");
    const struct {
        std::vector<KeyStroke> choice;
        int item;  // Load PCX File, Load only Values
        const ParamBytes& loaded;
    } cases[] = {
        {{kEnterKey}, 2, upper},  // "PIC.PCX" sorts before "pic.pcx"
        {{Extended(key::kRight), kEnterKey}, 2, lower},
        {{kEnterKey}, 3, upper},
        {{Extended(key::kRight), kEnterKey}, 3, lower},
    };
    for (const auto& c : cases) {
        program.engine.LoadTypeDefaults(1);
        ScreenRecorder recorder(machine, {c.choice, {Key('m')}});
        DispatchCommand(*session, 5, c.item);
        ASSERT_FALSE(recorder.screens.empty());
        const std::string shown = c.item == 2 ? "PIC.PCX" : "PIC.VSR";
        EXPECT_EQ(recorder.screens[0][1].substr(2, 7) + recorder.screens[0][1].substr(22, 7), shown + shown);
        EXPECT_EQ(EncodeParams(program.engine.params), c.loaded) << c.item;
        EXPECT_EQ(session->state().errorCode, ErrorCode::NoError);
    }
}

TEST_F(FileCommands, BadPictureFileLeavesValuesColoursAndStoredPictureAsTheyWere) {
    MakePair("GOOD");
    const Bytes good = ReadBytes("GOOD.PCX");
    const Bytes goodValues = ReadBytes("GOOD.VSR");
    struct Case {
        const char* name;
        Bytes picture;
        bool withValues;
        const char* message;
    };
    Bytes foreign(good);
    foreign[0] = 0x0B;
    const Case cases[] = {
        {"truncated", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), true,
         "Error at disk access"},
        {"foreign", foreign, true, "Not an original PCX File"},
        {"zero-length", {}, true, "Error at disk access"},
        {"without values", good, false, "Error at disk access"},
    };
    fs::remove("GOOD.PCX");
    fs::remove("GOOD.VSR");
    StorePicture();
    Palette shown = Dac();
    shown[3] = 33;  // colours set since the picture was stored stay too
    program.device.SetPalette(shown);
    const Bytes stored = StoredPictureRgb();
    program.device.SetPalette(shown);
    for (const Case& c : cases) {
        WriteBytes("PIC.PCX", c.picture);
        if (c.withValues) WriteBytes("PIC.VSR", goodValues); else fs::remove("PIC.VSR");
        const ParamBytes before = EncodeParams(program.engine.params);
        ScreenRecorder recorder(machine, {{kEnterKey}, {Key(' ')}});
        DispatchCommand(*session, 5, 2);
        EXPECT_TRUE(ShowsError(recorder, c.message)) << c.name;
        EXPECT_EQ(EncodeParams(program.engine.params), before) << c.name;
        EXPECT_TRUE(session->state().pictureValid) << c.name;
        EXPECT_EQ(Dac(), shown) << c.name;
        EXPECT_TRUE(session->menuBar.isShown()) << c.name;
        EXPECT_EQ(StoredPictureRgb(), stored) << c.name;
        program.device.SetPalette(shown);
    }
}

TEST_F(FileCommands, ZoomingInFileZoomsTheValuesOfThePair) {
    MakePair("ZOOM");
    const FractalParams pair = program.engine.params;
    program.engine.LoadTypeDefaults(5);
    session->state().pictureValid = true;
    // Enter takes the file, then leaves the box where it starts.
    ScreenRecorder recorder(machine, {{kEnterKey}, {kEnterKey}});
    DispatchCommand(*session, 5, 1);
    const FractalParams& p = program.engine.params;
    EXPECT_EQ(p.fractalType, pair.fractalType);
    // The first box on 640 x 480 is (5, 5, 634, 474).
    const Real80 dx = (pair.xmax - pair.xmin) / 639;
    const Real80 dy = (pair.ymax - pair.ymin) / 479;
    EXPECT_EQ(p.xmin, pair.xmin + dx * 5);
    EXPECT_EQ(p.xmax, pair.xmin + dx * 634);
    EXPECT_EQ(p.ymin, pair.ymax - dy * 474);
    EXPECT_EQ(p.ymax, pair.ymax - dy * 5);
    EXPECT_FALSE(session->state().pictureValid);
    EXPECT_TRUE(session->menuBar.isShown());
}

TEST_F(FileCommands, ZoomingInFileOfASphereLoadsOnlyItsValues) {
    MakePair("BALL", 1, kRenderSphere);
    const ParamBytes pair = EncodeParams(program.engine.params);
    program.engine.LoadTypeDefaults(5);
    ShowActualValues(*session);
    session->state().pictureValid = true;
    const auto modeSets = machine.video.modeSets;
    ScreenRecorder recorder(machine, {{kEnterKey}});
    DispatchCommand(*session, 5, 1);
    EXPECT_EQ(EncodeParams(program.engine.params), pair);
    EXPECT_EQ(machine.video.modeSets, modeSets);
    EXPECT_FALSE(session->state().pictureValid);  // the stored picture is not of these values
    // The main screen shows the values now loaded, not JULIA's.
    EXPECT_EQ(ScreenText(machine, ValuesColumn(2), ValuesRow(2), 25), "Fractal Typ  : MANDELBROT");
    const Screen shown = Lines();
    ShowActualValues(*session);
    EXPECT_EQ(Lines(), shown);
}

TEST_F(FileCommands, ZoomingInFileOfABadPictureReportsItAndKeepsTheValues) {
    MakePair("HALF");
    const Bytes good = ReadBytes("HALF.PCX");
    WriteBytes("HALF.PCX", Bytes(good.begin(), good.begin() + 200));
    program.engine.LoadTypeDefaults(5);
    const ParamBytes before = EncodeParams(program.engine.params);
    ScreenRecorder recorder(machine, {{kEnterKey}, {Key(' ')}});
    DispatchCommand(*session, 5, 1);
    EXPECT_TRUE(ShowsError(recorder, "Error at disk access"));
    EXPECT_EQ(EncodeParams(program.engine.params), before);
}

TEST_F(FileCommands, NoMatchingFileShowsNothing) {
    const Screen menu = Lines();
    for (int item : {1, 2, 3, 5}) {
        session->state().paletteFileName = "KEPT.PAL";
        ScreenRecorder recorder(machine, {});
        DispatchCommand(*session, 5, item);
        EXPECT_EQ(Lines(), menu) << item;
        EXPECT_EQ(recorder.screens.size(), 0u) << item;
        EXPECT_EQ(session->state().paletteFileName, "KEPT.PAL") << item;
    }
}

TEST_F(FileCommands, ActiveColorMapIsTheChosenNameAndEscClearsIt) {
    WriteBytes("B.PAL", Bytes(768, 1));
    WriteBytes("A.PAL", Bytes(768, 2));
    {
        ScreenRecorder recorder(machine, {{Extended(key::kRight), kEnterKey}});
        DispatchCommand(*session, 5, 5);
    }
    EXPECT_EQ(session->state().paletteFileName, "B.PAL");
    {
        ScreenRecorder recorder(machine, {{kEscKey}});
        DispatchCommand(*session, 5, 5);
    }
    EXPECT_EQ(session->state().paletteFileName, "");
}

TEST_F(FileCommands, ChangeDirTakesTheChosenSubdirectory) {
    fs::create_directory("sub");
    WriteBytes("FILE.TXT", {});
    const fs::path start = fs::current_path();
    // ".", ".." and SUB in one row; files are not listed.
    ScreenRecorder recorder(machine, {{Extended(key::kRight), Extended(key::kRight), kEnterKey}});
    DispatchCommand(*session, 1, 2);
    ASSERT_EQ(recorder.screens.size(), 1u);
    EXPECT_EQ(recorder.screens[0][1].find("FILE.TXT"), std::string::npos);
    EXPECT_EQ(fs::current_path(), start / "sub");
    fs::current_path(start);

    ScreenRecorder esc(machine, {{kEscKey}});
    DispatchCommand(*session, 1, 2);
    EXPECT_EQ(fs::current_path(), start);
}

TEST_F(FileCommands, ColourMapEditorKeepsTheStoredPicture) {
    StorePicture();
    const Bytes stored = StoredPictureRgb();
    WriteBytes("OLD.PAL", Bytes(768, 3));
    {
        ScreenRecorder recorder(machine, {{Key('n')}, {kEnterKey}, {kEscKey}});
        DispatchCommand(*session, 5, 6);
    }
    EXPECT_EQ(session->state().paletteFileName, "OLD.PAL");
    EXPECT_TRUE(session->state().pictureValid);
    EXPECT_TRUE(session->menuBar.isShown());
    EXPECT_EQ(StoredPictureRgb(), stored);
}

// New over an existing map asks first, default no; no leaves the file and
// goes back to the menu without the editor.
TEST_F(FileCommands, NewColourMapAsksBeforeReplacingAnExistingOne) {
    WriteBytes("warm.pal", Bytes(768, 5));
    session->state().paletteFileName = "OLD.PAL";
    {
        ScreenRecorder recorder(machine, {{Key('y')}, Typed("WARM\r"), {kEnterKey}});
        DispatchCommand(*session, 5, 6);
        ASSERT_EQ(recorder.screens.size(), 3u);  // a fourth would be the editor's wait for a key
        EXPECT_NE(recorder.screens[2][8].find("WARM.PAL replace ?"), std::string::npos);  // message window row 4
    }
    EXPECT_EQ(ReadBytes("warm.pal"), Bytes(768, 5));
    EXPECT_EQ(session->state().paletteFileName, "OLD.PAL");
    EXPECT_TRUE(session->menuBar.isShown());

    {
        ScreenRecorder recorder(machine, {{Key('y')}, Typed("WARM\r"), {Key('Y')}, {kEscKey}});
        DispatchCommand(*session, 5, 6);
    }
    EXPECT_EQ(session->state().paletteFileName, "WARM.PAL");
    EXPECT_NE(ReadBytes("warm.pal"), Bytes(768, 5));
}

// A save that fails (the editor's S, the screen dump) shows the error box as
// every other failed save does.
TEST_F(FileCommands, FailedEditorAndScreenSavesShowTheErrorBox) {
    WriteBytes("MAP.PAL", Bytes(768, 5));
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 100;  // a full disk: no file grows past 100 bytes
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool editorShowed = false;
    bool screenShowed = false;
    {
        ScreenRecorder recorder(machine, {{Key('n')}, {kEnterKey, Key('1'), Key('s'), kEscKey}, {Key(' ')}});
        DispatchCommand(*session, 5, 6);
        editorShowed = ShowsError(recorder, "Error at disk access");
    }
    {
        ScreenRecorder recorder(machine, {{Key(' ')}});
        DispatchCommand(*session, 1, 3);
        screenShowed = ShowsError(recorder, "Error at disk access");
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, SIG_DFL);
    EXPECT_TRUE(editorShowed);
    EXPECT_TRUE(screenShowed);
    EXPECT_EQ(ReadBytes("MAP.PAL"), Bytes(768, 5));
    EXPECT_FALSE(fs::exists("screen.txt"));

    // screen.txt that is a directory or a FIFO: the same box.
    fs::create_directory("screen.txt");
    ScreenRecorder directory(machine, {{Key(' ')}});
    DispatchCommand(*session, 1, 3);
    EXPECT_TRUE(ShowsError(directory, "Error at disk access"));
    fs::remove("screen.txt");
    ASSERT_EQ(::mkfifo("screen.txt", 0600), 0);
    ScreenRecorder fifo(machine, {{Key(' ')}});
    DispatchCommand(*session, 1, 3);
    EXPECT_TRUE(ShowsError(fifo, "Error at disk access"));
    EXPECT_EQ(session->state().errorCode, ErrorCode::NoError);  // shown once, then reset
}

TEST_F(FileCommands, NewColourMapStartsFromTheStandardColours) {
    {
        ScreenRecorder recorder(machine, {{Key('y')}, Typed("WARM\r"), {kEscKey}});
        DispatchCommand(*session, 5, 6);
    }
    EXPECT_EQ(session->state().paletteFileName, "WARM.PAL");
    EXPECT_EQ(session->state().errorCode, ErrorCode::NoError);
    const Bytes map = ReadBytes("WARM.PAL");
    ASSERT_EQ(map.size(), 768u);
    Machine fresh;
    EXPECT_EQ(std::vector<std::uint8_t>(fresh.video.dac.rgb.begin(), fresh.video.dac.rgb.end()), map);
}

}  // namespace
}  // namespace vessantor::test
