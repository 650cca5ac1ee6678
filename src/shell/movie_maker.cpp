#include "shell/movie_maker.hpp"

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/param_file.hpp"
#include "engine/pass_support.hpp"
#include "engine/type_table.hpp"
#include "engine/worker_pool.hpp"
#include "export/frames_in_order.hpp"
#include "export/movie_frame.hpp"
#include "files/fli_screen.hpp"
#include "files/fli_player.hpp"
#include "files/fli_writer.hpp"
#include "host/pair_commit.hpp"
#include "platform/clock.hpp"
#include "platform/dos.hpp"
#include "platform/keyboard.hpp"
#include "shell/field_input.hpp"
#include "shell/file_names.hpp"
#include "shell/info_screens.hpp"
#include "shell/main_screen.hpp"
#include "shell/movie_steps.hpp"
#include "shell/plane_corners.hpp"
#include "shell/session.hpp"
#include "tui/line_editor.hpp"

namespace vessantor {

namespace {

constexpr int kPromptColumn = 3;
constexpr std::uint8_t kWhite = 15;
constexpr std::uint16_t kMovieRight = 319;
constexpr std::uint16_t kMovieBottom = 199;
constexpr std::uint8_t kMovieBits = 8;

struct MovieSettings {
    MovieKind kind = MovieKind::Zoom;
    std::uint16_t pictures = 1;
    int size = 10;
    std::string name;
};

// The two letters offered for a render style; none for a style only a file
// can hold.
struct KindChoice {
    std::string_view prompt;
    char first, second;
    MovieKind firstKind, secondKind;
};

const KindChoice* KindsFor(std::uint8_t renderStyle) {
    static constexpr KindChoice kFlat{"Which kind of movie (M)orphing or (Z)ooming ?", 'M', 'Z', MovieKind::Morph,
                                      MovieKind::Zoom};
    static constexpr KindChoice kSphere{"Which kind of movie (S)phere or (M)orphing ?", 'S', 'M', MovieKind::Sphere,
                                        MovieKind::Morph};
    switch (renderStyle) {
        case kRenderNormal:
        case kRenderFast: return &kFlat;
        case kRenderSphere: return &kSphere;
        default: return nullptr;
    }
}

// Keys until one of the two letters; false when nobody is left to press one.
bool AskKind(Session& session, const KindChoice& choice, MovieKind& kind) {
    TextWindow& window = session.windows.movieEditor;
    window.WriteText(kPromptColumn, 2, choice.prompt, kWhite);
    Machine& machine = session.machine();
    for (;;) {
        const char key = UpperChar(static_cast<char>(ReadKey(machine)));
        if (key == choice.first || key == choice.second) {
            kind = key == choice.first ? choice.firstKind : choice.secondKind;
            return true;
        }
        if (key == 0) ReadKey(machine);  // the scan code of an extended key
        if (InputExhausted(machine)) return false;
    }
}

MovieSettings AskSettings(TextWindow& window, MovieKind kind) {
    MovieSettings settings;
    settings.kind = kind;
    settings.pictures = static_cast<std::uint16_t>(
        AskInteger(window, "How many pictures should the movie have ? : ", {kPromptColumn, 6, 4}, "50",
                   [](std::int64_t n) { return static_cast<std::uint16_t>(n) >= 1; }));
    if (settings.pictures == 0) settings.pictures = 1;
    settings.size = static_cast<int>(AskInteger(window, "Which size should the movie have 1..10 : ",
                                                {kPromptColumn, 8, 2}, "10",
                                                [](std::int64_t n) { return n >= 1 && n <= 10; }));
    if (settings.size < 1 || settings.size > 10) settings.size = 10;
    settings.name = BaseName(AskText(window, "Name to save the movie file : ", {kPromptColumn, 9, 8}, "MOVIE",
                                     IsSavableName));
    if (settings.name.empty()) settings.name = "MOVIE";
    return settings;
}

MovieSteps AskSphereSteps(TextWindow& window, const MovieSettings& settings) {
    const Real80 x = AskReal(window, "Rotation degree for the X axis : ", {kPromptColumn, 10, 10}, 360.0L, 2);
    const Real80 y = AskReal(window, "Rotation degree for the Y axis : ", {kPromptColumn, 12, 10}, 360.0L, 2);
    return SphereSteps(x, y, settings.pictures);
}

MovieSteps AskMorphSteps(TextWindow& window, const FractalParams& params, const MovieSettings& settings) {
    const std::string limit = std::to_string(params.maxIteration);
    const std::int64_t newLimit = AskInteger(window, "Old Max Iteration was " + limit + " NEW should : ",
                                             {kPromptColumn, 10, 6}, limit);
    const Real80 bailout = AskReal(window, "Old Bailout was " + FormatFixed(params.bailout, 8) + " NEW should : ",
                                   {kPromptColumn, 12, 10}, params.bailout, 8);
    std::array<Real80, 4> specials = params.specialValues;
    if (IsCatalogueType(params.fractalType)) {
        const FractalTypeRow& row = FractalTypeTable(params.fractalType);
        for (std::size_t s = 0; s < 4; ++s) {
            if (row.paramName[s].empty()) continue;
            const Real80 old = params.specialValues[s];
            const std::string prompt =
                "Old " + std::string(row.paramName[s]) + "was " + FormatFixed(old, 8) + " NEW should : ";
            specials[s] = AskReal(window, prompt, {kPromptColumn, 14, 18}, old, 8);
        }
    }
    return MorphSteps(params, newLimit, bailout, specials, settings.pictures);
}

// The two rectangles of a zoom movie, chosen on the stored picture; false
// when the picture cannot be shown.
bool ChooseZoom(Session& session, const std::string& base, const MovieSettings& settings, MovieSteps& steps) {
    GraphicsDevice& device = session.device();
    FractalEngine& engine = session.engine();
    if (session.program.codec.LoadPcx(device, base + ".PCX") != ErrorCode::NoError) return false;
    const FractalParams& p = engine.params;
    const auto select = [&] {
        return RectangleCorners(p, SelectZoomOnPicture(device, p, session.OverlayFont()), WindowWidth(p), WindowHeight(p));
    };
    const PlaneCorners a = select();
    const PlaneCorners b = select();
    steps = ZoomSteps(a, b, settings.pictures);
    engine.SetCorners(a.xmin, a.ymin, a.xmax, a.ymax);
    device.LeaveGraphics();
    return true;
}

// The kind, the settings and the steps, asked in the movie editor. False
// when the movie is not to be made (the main screen is back then).
bool PrepareMovie(Session& session, const std::string& base, MovieSettings& settings, MovieSteps& steps) {
    FractalEngine& engine = session.engine();
    const KindChoice* kinds = KindsFor(engine.params.renderStyle);
    if (kinds == nullptr) {
        // No kind of movie fits a render style the program does not know.
        session.state().errorCode = ErrorCode::NotOwnParamFile;
        return false;
    }
    TextWindow& window = session.windows.movieEditor;
    window.Open();
    MovieKind kind = MovieKind::Zoom;
    if (!AskKind(session, *kinds, kind)) {
        window.Close();
        return false;
    }
    settings = AskSettings(window, kind);
    if (kind == MovieKind::Sphere) steps = AskSphereSteps(window, settings);
    if (kind == MovieKind::Morph) steps = AskMorphSteps(window, engine.params, settings);
    window.Close();
    LeaveMainScreen(session);
    return kind != MovieKind::Zoom || ChooseZoom(session, base, settings, steps);
}

ErrorCode CreateError(CreateMovieResult result) {
    // The writer counts its failures its own way; the error box shows the
    // message that names each.
    return result == CreateMovieResult::NoMemory ? ErrorCode::OutOfMemory : ErrorCode::DiskError;
}

// Pictures drawn ahead on idle cores, each on a PC of its own, while the
// screen shows the one before. A picture is taken from them only when no key
// waits: a key pressed meanwhile is seen by the picture drawn on the screen
// as it always was, so the FLI has the bytes of a movie drawn picture by
// picture.
//
// Each of the pool's cores draws whole pictures on its own thread, which
// costs nothing in hand-overs. The last pictures, the ones after which a
// thread finds no picture left to draw, are drawn on the pool's workers
// instead: drawn whole on one core each, the movie would wait for the
// slowest of them while the other cores stand idle.
class PicturesAhead {
public:
    PicturesAhead(const FractalParams& start, const MovieSteps& steps, std::uint16_t pictures, WorkerPool& pool,
                  const DrawOptions& drawOptions)
        : records_(MovieRecords(start, steps, pictures)), alone_(drawOptions), shared_(drawOptions) {
        alone_.threads = 1;
        alone_.pool = nullptr;
        alone_.progress = nullptr;
        shared_.pool = &pool;
        shared_.progress = nullptr;
        const unsigned threads = pool.Size();
        firstShared_ = pictures > threads ? pictures - threads : 0;
        frames_ = std::make_unique<FramesInOrder>(pictures, threads, 2 * threads, [this] { return Work(); });
    }

    // Puts the next picture on the screen; false when it is to be drawn there.
    bool Show(GraphicsDevice& device, Machine& machine) {
        bool shown = false;
        for (;;) {
            if (KeyAvailable(machine)) break;
            const FramesInOrder::Wait wait = frames_->WaitForNext(std::chrono::milliseconds(10));
            if (wait == FramesInOrder::Wait::NotYet) continue;
            if (wait == FramesInOrder::Wait::Ready) {
                std::memcpy(picture_.data(), frames_->Next().data(), picture_.size());
                ShowScreenPicture(device, picture_);
                shown = true;
            }
            break;
        }
        frames_->Release();
        return shown;
    }

private:
    FrameWork Work() {
        auto drawer = std::make_shared<MovieFrameDrawer>();
        return [this, drawer](std::uint32_t index, std::vector<std::uint8_t>& pixels) {
            FliPicture picture;
            drawer->Draw(records_[index], index < firstShared_ ? alone_ : shared_, picture);
            pixels.assign(picture.begin(), picture.end());
            return true;
        };
    }

    const std::vector<FractalParams> records_;
    DrawOptions alone_;          // on the drawing thread
    DrawOptions shared_;         // on the pool's workers
    std::uint32_t firstShared_;  // the first picture drawn on the workers
    FliPicture picture_{};
    std::unique_ptr<FramesInOrder> frames_;  // last: its threads read the above
};

// Draws and writes the pictures, then the ring frame; `complete` tells
// whether the movie was finished. A picture whose drawStatus is not 0 would
// end it early without an error; Draw only ever leaves 0 there (see
// FractalEngine::status), so the check is the program's, kept, not one that
// fires.
ErrorCode RecordMovie(Session& session, FliWriter& writer, const MovieSettings& settings, const MovieSteps& steps,
                      bool& complete) {
    complete = false;
    Program& program = session.program;
    FractalEngine& engine = program.engine;
    PassPool pool(program.drawOptions);
    DrawOptions options = program.drawOptions;
    options.pool = pool.Get();
    options.threads = 1;
    // On more than one thread the pool is there, and the pictures are drawn
    // ahead on its cores.
    std::unique_ptr<PicturesAhead> ahead;
    if (pool.Get() != nullptr && settings.pictures > 1)
        ahead = std::make_unique<PicturesAhead>(engine.params, steps, settings.pictures, *pool.Get(),
                                                program.drawOptions);
    for (std::uint32_t k = 1; k <= settings.pictures; ++k) {
        writer.ClearFrame();
        if (ahead && ahead->Show(program.device, program.machine)) {
            AsDrawLeavesIt(engine);
        } else {
            Draw(engine, program.device, program.machine, options);
            engine.SetPosition(0, 0);
        }
        if (engine.params.drawStatus != 0) return ErrorCode::NoError;
        AdvanceMovie(engine, steps);
        ErrorCode written = ErrorCode::NoError;
        if (k == 1) {
            written = writer.SaveFirstFrame();
            if (written == ErrorCode::NoError) written = writer.WriteFirstFrame();
        } else {
            written = writer.WriteDeltaFrame();
        }
        if (written != ErrorCode::NoError) return written;
        writer.KeepFrame();
        program.state.drawEnd = ClockSeconds(program.machine);
    }
    ErrorCode result = writer.RestoreFirstFrame();
    if (result == ErrorCode::NoError) result = writer.WriteFullFrame();
    if (result == ErrorCode::NoError) result = writer.FinishMovie(settings.pictures);
    complete = result == ErrorCode::NoError;
    return result;
}

}  // namespace

FrameWindow MovieFrameWindow(int size) {
    const std::int32_t left = 160 - 16 * size;
    const std::int32_t top = 100 - 10 * size;
    return {left, top, left + 32 * size, top + 20 * size};
}

void MakeMovie(Session& session) {
    const std::string base = BaseName(PickFile(session, "*.PCX"));
    if (base.empty()) return;
    ShellState& state = session.state();
    FractalEngine& engine = session.engine();
    state.errorCode = SettlePairForLoading(base) ? LoadParams(engine, base + ".VSR") : ErrorCode::DiskError;
    if (state.errorCode != ErrorCode::NoError) return;

    MovieSettings settings;
    MovieSteps steps;
    if (!PrepareMovie(session, base, settings, steps)) {
        // Back from the picture a zoom could not be chosen on.
        if (!session.windows.actualValues.isOpen()) ShowMainScreen(session);
        return;
    }
    if (session.device().SetGraphMode(kMovieRight, kMovieBottom, kMovieBits) != ErrorCode::NoError) {
        state.errorCode = ErrorCode::ModeUnsupported;
        ShowMainScreen(session);
        return;
    }
    const FrameWindow frame = MovieFrameWindow(settings.size);
    engine.SetWindow(frame.left, frame.top, frame.right, frame.bottom);
    engine.SetPosition(0, 0);

    FliWriter writer(session.device());
    const CreateMovieResult created = writer.CreateMovie(settings.name + ".FLI");
    if (created != CreateMovieResult::Created) {
        state.errorCode = CreateError(created);
        ShowMainScreen(session);
        return;
    }
    state.drawStart = ClockSeconds(session.machine());
    bool complete = false;
    const ErrorCode recorded = RecordMovie(session, writer, settings, steps, complete);
    state.drawEnd = ClockSeconds(session.machine());
    if (!complete) {
        // A failed write, or a picture that ended the movie early: neither
        // the movie nor the first-frame file stays.
        writer.AbandonMovie();
        state.errorCode = recorded;
        ShowMainScreen(session);
        return;
    }
    WaitKeyOrClick(session.machine());
    writer.ClearFrame();
    ShowMainScreen(session);
}

void PlayMovieFile(Session& session) {
    const std::string name = PickFile(session, "*.FLI");
    if (name.empty() || !FileExists(name)) return;
    LeaveMainScreen(session);
    session.device().SetGraphMode(kMovieRight, kMovieBottom, kMovieBits);
    session.state().errorCode = PlayMovie(session.device(), name, session.program.moviePalette);
    WaitKeyOrClick(session.machine());
    ShowMainScreen(session);
}

}  // namespace vessantor
