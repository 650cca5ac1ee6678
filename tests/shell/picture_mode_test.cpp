// The picture mode: colour cycling and its indices and pauses, the palette
// keys, numbered saves, the zoom key; and the step from a rectangle to new
// plane corners.
#include "shell/picture_mode.hpp"

#include <sys/stat.h>

#include <fstream>

#include <cmath>
#include <functional>

#include "engine/param_file.hpp"
#include "shell/picture_status.hpp"
#include "shell/view_steps.hpp"
#include "graphics/graphics_device.hpp"
#include "shell_test_support.hpp"

namespace vessantor::test {
namespace {

// Feeds one step of keys each time the program has polled the keyboard
// `pollsBetween` times in a row with nothing queued (at once when it blocks),
// and records the pauses it asks for.
class PacedKeys : public InputHost {
public:
    PacedKeys(Machine& machine, std::vector<std::vector<KeyStroke>> steps, long pollsBetween)
        : machine_(machine), steps_(std::move(steps)), pollsBetween_(pollsBetween) {
        machine_.input.host = this;
    }
    ~PacedKeys() override { machine_.input.host = nullptr; }

    void Poll(const PollInfo& info) override {
        if (info.source != PollSource::Keyboard || !machine_.input.keys.empty()) return;
        if (++idlePolls_ >= pollsBetween_) Next();
    }
    void WaitForInput() override { Next(); }
    void Pause(unsigned milliseconds) override { pauses.push_back(milliseconds); }

    std::vector<unsigned> pauses;
    long polls = 0;

private:
    void Next() {
        idlePolls_ = 0;
        if (next_ >= steps_.size()) {
            MarkInputExhausted(machine_);
            return;
        }
        for (const KeyStroke& k : steps_[next_++]) PushKey(machine_, k.ascii, k.scan);
    }

    Machine& machine_;
    std::vector<std::vector<KeyStroke>> steps_;
    long pollsBetween_;
    long idlePolls_ = 0;
    std::size_t next_ = 0;
};

// A colour map where every register differs from its neighbours.
Palette TestPalette() {
    Palette pal{};
    for (int i = 0; i < 256; ++i) {
        pal[i * 3] = static_cast<std::uint8_t>(i % 64);
        pal[i * 3 + 1] = static_cast<std::uint8_t>((i / 4) % 64);
        pal[i * 3 + 2] = static_cast<std::uint8_t>(63 - i % 61);
    }
    return pal;
}

std::array<std::uint8_t, 3> Entry(const Palette& pal, int i) {
    return {pal[i * 3], pal[i * 3 + 1], pal[i * 3 + 2]};
}

class PictureMode : public ShellFixture {
protected:
    void SetUp() override {
        Start();
        FractalEngine& engine = program.engine;
        engine.SetWindow(0, 0, 319, 199);
        engine.SetVideoMode(1, 8);
        engine.SetRenderStyle(kRenderNormal);
        LeaveMainScreen(*session);
        ASSERT_EQ(SetModeFromChoice(*session), ErrorCode::NoError);
        device().SetPalette(TestPalette());
        session->state().pictureValid = true;
    }

    GraphicsDevice& device() { return program.device; }
    Palette Dac() {
        Palette pal{};
        device().GetPalette(pal);
        return pal;
    }
    // Runs the picture mode on the keys, then M.
    void Run(std::vector<KeyStroke> keys, long pollsBetween = 1) {
        keys.push_back(Key('m'));
        PacedKeys host(machine, {keys}, pollsBetween);
        RunPictureMode(*session);
    }
};

TEST_F(PictureMode, ForwardPassWritesRegisters1To254AndTurnsTheColoursOnByOne) {
    PictureModeState state = StartPictureMode(device());
    int steps = 1;
    while (!CyclingStep(device(), state, true)) ++steps;
    EXPECT_EQ(steps, 255);
    const Palette pal = TestPalette();
    const Palette dac = Dac();
    EXPECT_EQ(Entry(dac, 0), Entry(pal, 0));
    EXPECT_EQ(Entry(dac, 255), Entry(pal, 255));
    EXPECT_EQ(Entry(dac, 1), Entry(pal, 254));  // the pass's last step wrapped to register 1
    for (int r = 2; r <= 254; ++r) EXPECT_EQ(Entry(dac, r), Entry(pal, r - 1)) << r;
    EXPECT_EQ(state.dacIndex, 2);
    EXPECT_EQ(state.tableIndex, 0);
}

TEST_F(PictureMode, BackwardPassEndsWhenTheEntriesWrapAndSkipsRegister1) {
    PictureModeState state = StartPictureMode(device());
    state.dacIndex = 3;
    state.tableIndex = 2;
    EXPECT_FALSE(CyclingStep(device(), state, false));  // register 3 <- entry 2
    EXPECT_EQ(state.dacIndex, 2);
    EXPECT_EQ(state.tableIndex, 1);
    EXPECT_TRUE(CyclingStep(device(), state, false));  // register 2 <- entry 1; the entries wrap
    EXPECT_EQ(state.tableIndex, 255);
    EXPECT_EQ(state.dacIndex, 254);  // register 1 is skipped
    EXPECT_EQ(Entry(Dac(), 3), Entry(TestPalette(), 2));
    EXPECT_EQ(Entry(Dac(), 2), Entry(TestPalette(), 1));
}

// The keys that change the colours, from a fresh picture mode (register 1,
// entry 0): each rewrite is one forward pass, so register r shows entry
// r - 1.
TEST_F(PictureMode, InversionKeysRewriteTheColoursAtTheCurrentRotation) {
    const Palette pal = TestPalette();
    struct Case {
        char key;
        bool red, green, blue;
    };
    for (const Case c : {Case{'I', true, true, true}, Case{'r', true, false, false}, Case{'G', false, true, false},
                         Case{'b', false, false, true}}) {
        device().SetPalette(pal);
        Run({Key(c.key)});
        const Palette dac = Dac();
        const bool inverted[3] = {c.red, c.green, c.blue};
        for (int r : {2, 5, 100, 254}) {
            for (int k = 0; k < 3; ++k) {
                const int original = pal[(r - 1) * 3 + k];
                EXPECT_EQ(dac[r * 3 + k], inverted[k] ? 63 - original : original) << c.key << " register " << r;
            }
        }
        EXPECT_EQ(Entry(dac, 0), Entry(pal, 0)) << c.key;
        EXPECT_EQ(Entry(dac, 255), Entry(pal, 255)) << c.key;
    }
}

TEST_F(PictureMode, HomeBringsBackThePaletteOfTheStartAndDelGreysAllButTheLast) {
    const Palette pal = TestPalette();
    Run({Key('I'), Key('I'), Extended(key::kHome)});
    EXPECT_EQ(Dac(), pal);

    Run({Extended(key::kDel)});
    Palette dac = Dac();
    for (int r = 0; r <= 254; ++r) {
        EXPECT_EQ(dac[r * 3], dac[r * 3 + 1]) << r;
        EXPECT_EQ(dac[r * 3], dac[r * 3 + 2]) << r;
    }
    EXPECT_EQ(Entry(dac, 255), Entry(pal, 255));
    // The working colours are the grey ones now.
    const Palette grey = dac;
    Run({Extended(key::kDel), Key('i')});
    dac = Dac();
    EXPECT_EQ(dac[5 * 3], 63 - grey[4 * 3]);
}

TEST_F(PictureMode, CyclingPausesAfterEachPassForTheStepDelayWithinItsLimits) {
    struct Case {
        const char* name;
        std::vector<KeyStroke> keys;
        unsigned delay;
    };
    const std::vector<KeyStroke> slower(3, Extended(key::kDown));
    const std::vector<KeyStroke> fastest(60, Extended(key::kUp));
    const std::vector<KeyStroke> slowest(1990, Extended(key::kDown));
    const Case cases[] = {{"start", {}, 50}, {"three slower", slower, 53}, {"fastest", fastest, 1},
                          {"slowest", slowest, 2000}};
    for (const Case& c : cases) {
        std::vector<KeyStroke> keys = c.keys;
        keys.push_back(Key(' '));
        keys.push_back(Key('m'));
        // Every key but the last arrives at once; M after 1000 cycling steps.
        std::vector<std::vector<KeyStroke>> steps;
        steps.push_back(std::vector<KeyStroke>(keys.begin(), keys.end() - 1));
        steps.push_back({Key('m')});
        PacedKeys host(machine, steps, 1000);
        RunPictureMode(*session);
        ASSERT_GE(host.pauses.size(), 3u) << c.name;
        for (unsigned pause : host.pauses) EXPECT_EQ(pause, c.delay) << c.name;
    }
}

TEST_F(PictureMode, ForwardCyclingNeverWritesRegisterZeroBackwardDoes) {
    const Palette pal = TestPalette();
    for (const KeyStroke direction : {Key('+'), Extended(key::kLeft), Key('-'), Extended(key::kRight)}) {
        device().SetPalette(pal);
        PacedKeys host(machine, {{direction, Key(' ')}, {Key('m')}}, 600);
        RunPictureMode(*session);
        const bool backward = direction.ascii == '-' || direction.scan == key::kRight;
        EXPECT_EQ(Entry(Dac(), 0), backward ? Entry(pal, 255) : Entry(pal, 0))
            << static_cast<int>(direction.ascii) << "/" << static_cast<int>(direction.scan);
    }
}

TEST_F(PictureMode, EscAndMEndItAndTheMainScreenStoresThePicture) {
    for (const KeyStroke end : {kEscKey, Key('M'), Key('m')}) {
        PacedKeys host(machine, {{Key('x'), Extended(key::kF1), end}}, 1);
        RunPictureMode(*session);
        EXPECT_TRUE(machine.input.keys.empty());
        EXPECT_EQ(machine.video.mode.kind, DisplayKind::Text);
        EXPECT_TRUE(session->menuBar.isShown());
        EXPECT_TRUE(program.device.screenSaved());
        ASSERT_TRUE(program.device.ReturnToGraphics());
    }
}

void WriteText(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
std::string ReadText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PictureMode, NumberedSavesNeverReplaceAnExistingPair) {
    WriteText("QUMVA001.VSR", "one");
    WriteText("QUMVA001.PCX", "one");
    WriteText("QUMVA003.VSR", "three");
    WriteText("QUMVA003.PCX", "three");
    WriteText("qumva004.pcx", "four");  // half a pair, in small letters, is a pair too
    session->state().nextFileNumber = FindNextFileNumber(machine);
    ASSERT_EQ(session->state().nextFileNumber, 2);
    Run({Key('S'), Key('s')});
    EXPECT_EQ(ReadText("QUMVA003.VSR"), "three");
    EXPECT_EQ(ReadText("QUMVA003.PCX"), "three");
    EXPECT_EQ(ReadText("qumva004.pcx"), "four");
    EXPECT_FALSE(fs::exists("QUMVA004.VSR"));
    for (const char* base : {"QUMVA002", "QUMVA005"}) {
        FractalEngine loaded;
        EXPECT_EQ(LoadParams(loaded, std::string(base) + ".VSR"), ErrorCode::NoError) << base;
        EXPECT_EQ(EncodeParams(loaded.params), EncodeParams(program.engine.params)) << base;
        EXPECT_GT(fs::file_size(std::string(base) + ".PCX"), 128u) << base;
    }
    EXPECT_EQ(session->state().nextFileNumber, 6);
    EXPECT_EQ(session->state().errorCode, ErrorCode::NoError);
    EXPECT_EQ(session->bells, 2u);
}

// A dangling QUMVA001.PCX (a link to ../home/new.sh, say) is no free number:
// saving there would create the link's target outside the folder.
TEST_F(PictureMode, DanglingLinksTakeTheirNumbers) {
    fs::create_directory("home");
    fs::create_symlink("home/new.sh", "QUMVA001.PCX");
    fs::create_symlink("home/new.vsr", "qumva002.vsr");
    session->state().nextFileNumber = FindNextFileNumber(machine);
    ASSERT_EQ(session->state().nextFileNumber, 1);
    Run({Key('S')});
    EXPECT_TRUE(fs::is_empty("home"));
    EXPECT_TRUE(fs::exists("QUMVA003.PCX"));
    EXPECT_TRUE(fs::exists("QUMVA003.VSR"));
    EXPECT_EQ(session->state().nextFileNumber, 4);

    WriteText("QUMVA001.VSR", "one");  // start-up counts the link in the run of numbers, too
    fs::create_symlink("home/three.vsr", "QUMVA004.VSR");
    EXPECT_EQ(FindNextFileNumber(machine), 5);
}

TEST_F(PictureMode, NoNumberLeftIsADiskErrorAndWritesNothing) {
    WriteText("QUMVA999.VSR", "last");
    session->state().nextFileNumber = 999;
    Run({Key('S')});
    EXPECT_EQ(session->state().errorCode, ErrorCode::DiskError);
    EXPECT_EQ(ReadText("QUMVA999.VSR"), "last");
    EXPECT_FALSE(fs::exists("QUMVA999.PCX"));
    EXPECT_FALSE(fs::exists("QUMVA000.PCX"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(".")) ++files;
    EXPECT_EQ(files, 1u);

    // Counted past 999 (all numbers were taken at start-up): the same.
    session->state().nextFileNumber = 1000;
    Run({Key('S')});
    EXPECT_EQ(session->state().errorCode, ErrorCode::DiskError);
    EXPECT_FALSE(fs::exists("QUMVA000.PCX"));
}

TEST_F(PictureMode, ZoomKeyTakesTheBoxOnlyOnAPictureOfTheValuesAndNotOnASphere) {
    FractalEngine& engine = program.engine;
    const FractalParams before = engine.params;
    struct Case {
        const char* name;
        bool pictureValid;
        std::uint8_t style;
        bool zooms;
    };
    const Case cases[] = {
        {"normal", true, kRenderNormal, true}, {"fast", true, kRenderFast, true},
        {"sphere", true, kRenderSphere, false}, {"stale picture", false, kRenderNormal, false},
    };
    for (const Case& c : cases) {
        engine.params = before;
        engine.SetRenderStyle(c.style);
        session->state().pictureValid = c.pictureValid;
        if (machine.video.mode.kind == DisplayKind::Text) {
            ASSERT_TRUE(program.device.ReturnToGraphics());
        }
        // Enter leaves the box where it starts; a picture mode still
        // running after Z ends with the M.
        PacedKeys host(machine, {{Key('z')}, {kEnterKey}, {Key('m')}}, 1);
        RunPictureMode(*session);
        EXPECT_EQ(session->state().pictureValid, !c.zooms && c.pictureValid) << c.name;
        if (!c.zooms) {
            EXPECT_EQ(engine.params.xmin, before.xmin) << c.name;
            continue;
        }
        // The first box on 320 x 200 is (5, 5, 314, 194).
        const Real80 dx = (before.xmax - before.xmin) / 319;
        const Real80 dy = (before.ymax - before.ymin) / 199;
        EXPECT_EQ(engine.params.xmin, before.xmin + dx * 5) << c.name;
        EXPECT_EQ(engine.params.xmax, before.xmin + dx * 314) << c.name;
        EXPECT_EQ(engine.params.ymin, before.ymax - dy * 194) << c.name;
        EXPECT_EQ(engine.params.ymax, before.ymax - dy * 5) << c.name;
        EXPECT_TRUE(session->menuBar.isShown()) << c.name;
    }
}

// A wheel notch waiting when the picture mode starts, then M after a while.
TEST_F(PictureMode, TheWheelZoomsAndDrawsLikeZOnlyOnAPictureOfTheValuesAndNoSphere) {
    FractalEngine& engine = program.engine;
    const FractalParams before = engine.params;
    struct Case {
        const char* name;
        bool pictureValid;
        std::uint8_t style;
        bool zooms;
    };
    const Case cases[] = {
        {"normal", true, kRenderNormal, true}, {"fast", true, kRenderFast, true},
        {"sphere", true, kRenderSphere, false}, {"stale picture", false, kRenderNormal, false},
    };
    for (const Case& c : cases) {
        engine.params = before;
        engine.SetRenderStyle(c.style);
        session->state().pictureValid = c.pictureValid;
        if (machine.video.mode.kind == DisplayKind::Text) {
            ASSERT_TRUE(program.device.ReturnToGraphics());
        }
        const std::uint64_t writes = machine.video.screenWrites;
        machine.input.exhausted = false;  // the keys of the last case ran out
        SetMouseState(machine, 160, 100, 0);
        TurnMouseWheel(machine, -1);
        Run({}, 50);
        EXPECT_EQ(session->state().pictureValid, c.zooms || c.pictureValid) << c.name;
        EXPECT_EQ(engine.params.xmin != before.xmin, c.zooms) << c.name;
        EXPECT_EQ(machine.video.screenWrites > writes + 100, c.zooms) << c.name;
        if (c.zooms) {
            // Drawn to the end (the fast grid's last row of blocks), from the top.
            EXPECT_GT(engine.params.posy, 190) << c.name;
            EXPECT_LT(engine.params.xmax - engine.params.xmin, (before.xmax - before.xmin) * 0.51L) << c.name;
        }
    }
}

// Esc in the drawing a step starts stops that drawing; the picture mode
// goes on until the M.
TEST_F(PictureMode, EscStopsTheDrawingOfAStepAndThePictureModeGoesOn) {
    PacedKeys host(machine, {{Extended(key::kPageUp)}, {kEscKey}, {Key('m')}}, 40);
    RunPictureMode(*session);
    EXPECT_GT(program.engine.params.posy, 0);
    EXPECT_LT(program.engine.params.posy, 199);
    EXPECT_TRUE(session->state().pictureValid);
    EXPECT_TRUE(machine.input.keys.empty());
    EXPECT_TRUE(session->menuBar.isShown());
}

std::vector<std::uint8_t> Frame(const Machine& machine) {
    return {machine.video.memory.begin(), machine.video.memory.end()};
}

// The rows of the 320 x 200 picture in which two frames differ.
std::pair<int, int> DifferingRows(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int first = -1, last = -1;
    for (int y = 0; y < 200; ++y) {
        if (!std::equal(a.begin() + y * 320, a.begin() + y * 320 + 320, b.begin() + y * 320)) {
            if (first < 0) first = y;
            last = y;
        }
    }
    return {first, last};
}

// Each step of keys comes once the program waits for one, after a look
// at the frame.
struct Look : InputHost {
    Machine* machine = nullptr;
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::vector<KeyStroke>> steps;
    std::size_t next = 0;
    long idle = 0;
    void Poll(const PollInfo& info) override {
        if (info.source == PollSource::Keyboard && machine->input.keys.empty() && ++idle > 20) WaitForInput();
    }
    void WaitForInput() override {
        idle = 0;
        frames.push_back(Frame(*machine));
        if (next < steps.size()) {
            for (const KeyStroke& k : steps[next++]) PushKey(*machine, k.ascii, k.scan);
        } else {
            MarkInputExhausted(*machine);
        }
    }
};

// Tab shows the status over the top left of the picture, and again takes
// it away with every byte under it; S with it on saves the picture alone
// and names what it wrote at the bottom until the next key; the screen
// store never holds an overlay.
TEST_F(PictureMode, TheStatusAndTheSaveNoticeAreOverlaysOnly) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) device().PutPixel(x, y, PixelColour{static_cast<std::uint8_t>(x ^ y), 0, 0});
    const std::vector<std::uint8_t> picture = Frame(machine);
    Look host;
    host.machine = &machine;
    host.steps = {{Key('\t')}, {Key('\t')}, {Key('\t')}, {Key('s')}, {Key('x')}, {Key('m')}};
    machine.input.host = &host;
    RunPictureMode(*session);
    machine.input.host = nullptr;
    const std::vector<std::vector<std::uint8_t>>& frames = host.frames;
    ASSERT_GE(frames.size(), 6u);
    EXPECT_EQ(frames[0], picture);
    const auto [top, bottom] = DifferingRows(picture, frames[1]);
    EXPECT_EQ(top, 0) << "the status at the top";
    EXPECT_GT(bottom, 40);
    EXPECT_LT(bottom, 100);
    EXPECT_EQ(frames[2], picture) << "Tab again puts every byte back";
    // The notice at the bottom beside the status at the top.
    const auto [noticeTop, noticeBottom] = DifferingRows(frames[3], frames[4]);
    EXPECT_GT(noticeTop, 150);
    EXPECT_EQ(noticeBottom, 199);
    EXPECT_EQ(frames[5], frames[3]) << "the next key takes the notice away";
    // What S wrote is the picture alone: loaded back, it is the picture.
    ASSERT_TRUE(fs::exists("QUMVA001.PCX"));
    ASSERT_EQ(program.codec.LoadPcx(device(), "QUMVA001.PCX"), ErrorCode::NoError);
    EXPECT_EQ(Frame(machine), picture);
    ASSERT_TRUE(device().ReturnToGraphics());
    EXPECT_EQ(Frame(machine), picture) << "the store holds the picture alone";
}

// F1 shows the keys over the picture until the next key, an M that ends
// nothing; every byte comes back.
TEST_F(PictureMode, HelpOnF1IsAnOverlayUntilTheNextKey) {
    const std::vector<std::uint8_t> picture = Frame(machine);
    Look host;
    host.machine = &machine;
    host.steps = {{Extended(key::kF1)}, {Key('m')}, {Key('m')}};
    machine.input.host = &host;
    RunPictureMode(*session);
    machine.input.host = nullptr;
    ASSERT_EQ(host.frames.size(), 3u) << "the first M went to the help";
    const auto [top, bottom] = DifferingRows(picture, host.frames[1]);
    EXPECT_GE(top, 0);
    EXPECT_LE(top, 8);  // the black picture and the overlay's black border agree
    EXPECT_GT(bottom, 100);
    EXPECT_EQ(host.frames[2], picture);
}

TEST(PictureStatus, TellsZoomStepsApartAtThe80BitLimit) {
    ScratchDirectory scratch("status");
    Machine machine;
    HostOptions options;
    Program program(machine, options);
    StartUp(program);
    Session session(program, nullptr);
    FractalParams& p = program.engine.params;
    p.windowX1 = 0;
    p.windowY1 = 0;
    p.windowX2 = 1279;
    p.windowY2 = 1023;
    // A view 2^-58 of its centre wide: a step shifts the centre by less
    // than the width, a few units in the 64 bits' last places.
    const Real80 centre = 0.3L;
    const Real80 half = std::ldexp(centre, -59);
    p.xmin = centre - half;
    p.xmax = centre + half;
    p.ymin = -half;
    p.ymax = half;
    const std::vector<std::string> before = StatusLines(session, PointerPlace{1000, 100});
    const PlaneCorners c = RectangleCorners(p, ZoomRectangle(PictureWindow(p), 1000, 100, 1), 1279, 1023);
    ASSERT_NE(c.xmin + c.xmax, p.xmin + p.xmax) << "a step the 80 bits still hold";
    p.xmin = c.xmin;
    p.xmax = c.xmax;
    p.ymin = c.ymin;
    p.ymax = c.ymax;
    const std::vector<std::string> after = StatusLines(session, PointerPlace{1000, 100});
    ASSERT_EQ(before.size(), 7u);
    EXPECT_EQ(before[0], "MANDELBROT");
    EXPECT_EQ(before[1].rfind("Iterations ", 0), 0u) << before[1];
    // 21 digits: 0.3 as the 80 bits hold it.
    EXPECT_EQ(before[2].substr(0, 25), "Centre  +3.00000000000000") << before[2];
    EXPECT_EQ(before[2].size(), 35u) << before[2];
    EXPECT_NE(after[2], before[2]);
    EXPECT_NE(after[4], before[4]) << "the width";
    EXPECT_EQ(before[5].rfind("Pointer +", 0), 0u);
    // Without a mouse there is no pointer to show.
    EXPECT_EQ(StatusLines(session, std::nullopt).size(), 5u);
}

TEST_F(PictureMode, ColourMapKeyWithoutAReadableMapLeavesTheColours) {
    std::ofstream("SHORT.PAL", std::ios::binary) << std::string(767, '\x05');
    const Palette pal = TestPalette();
    for (const char* name : {"", "MISSING.PAL", "SHORT.PAL"}) {
        session->state().paletteFileName = name;
        session->state().errorCode = ErrorCode::NoError;
        device().SetPalette(pal);
        const unsigned bells = session->bells;
        Run({Key('l')});
        EXPECT_EQ(Dac(), pal) << name;
        EXPECT_EQ(session->bells, bells + 1) << name;
        EXPECT_EQ(session->state().errorCode,
                  std::string(name) == "SHORT.PAL" ? ErrorCode::DiskError : ErrorCode::NoError) << name;
    }
}

TEST_F(PictureMode, ColourMapKeyLoadsTheActiveMapForHome) {
    Palette map{};
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>((i * 7) % 64);
    std::ofstream("WARM.PAL", std::ios::binary).write(reinterpret_cast<const char*>(map.data()), map.size());
    session->state().paletteFileName = "warm.pal";
    Run({Key('L')});
    EXPECT_EQ(Dac(), map);
    // Home now brings back the loaded map, not the one of the start.
    device().SetPalette(TestPalette());
    Run({Key('L'), Key('I'), Extended(key::kHome)});
    EXPECT_EQ(Dac(), map);
}

TEST(RectangleCorners, FollowsTheOrderOfItsOperations) {
    FractalParams p;
    p.xmin = -2.0L;
    p.xmax = 1.0L;
    p.ymin = -1.5L;
    p.ymax = 1.5L;
    // The whole picture is the whole plane window.
    const PlaneCorners same = RectangleCorners(p, ZoomBox{0, 0, 319, 199}, 319, 199);
    EXPECT_EQ(same.xmin, p.xmin);
    EXPECT_EQ(same.xmax, p.xmax);
    EXPECT_EQ(same.ymin, p.ymin);
    EXPECT_EQ(same.ymax, p.ymax);

    // A step of a third, multiplied afterwards: another order (xmin +
    // width * x / w) rounds differently in the last bit for these values.
    p.xmin = 0.1L;
    p.xmax = 0.7L;
    p.ymin = -0.3L;
    p.ymax = 0.9L;
    const ZoomBox box{7, 11, 301, 187};
    const PlaneCorners c = RectangleCorners(p, box, 319, 199);
    const Real80 dx = (p.xmax - p.xmin) / 319.0L;
    const Real80 dy = (p.ymax - p.ymin) / 199.0L;
    EXPECT_EQ(c.xmin, p.xmin + dx * 7);
    EXPECT_EQ(c.xmax, p.xmin + dx * 301);
    EXPECT_EQ(c.ymin, p.ymax - dy * 187);
    EXPECT_EQ(c.ymax, p.ymax - dy * 11);
    EXPECT_NE(c.xmax, p.xmin + (p.xmax - p.xmin) * 301 / 319.0L);

    // A picture without width or height cannot be zoomed into.
    const PlaneCorners flat = RectangleCorners(p, box, 0, 199);
    EXPECT_EQ(flat.xmin, p.xmin);
    EXPECT_EQ(flat.ymax, p.ymax);
}

TEST(InvertRamp, EntryZeroStaysAndTwiceIsTheIdentity) {
    ColourRamp ramp{};
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint8_t>(i % 64);
    const ColourRamp original = ramp;
    InvertRamp(ramp);
    EXPECT_EQ(ramp[0], 0);
    EXPECT_EQ(ramp[1], 62);
    EXPECT_EQ(ramp[63], 0);
    InvertRamp(ramp);
    EXPECT_EQ(ramp, original);
}

}  // namespace
}  // namespace vessantor::test
