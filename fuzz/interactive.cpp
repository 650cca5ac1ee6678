// The whole interactive program, headless, fed an arbitrary key and mouse
// sequence in a scratch folder that holds a small picture pair it wrote
// itself (SMALL.VSR, SMALL.PCX) and an empty folder (PICS).
//
// The input is a key script (man vessantor, KEY SCRIPTS); lines that do not
// parse are left out, so any text drives the program. Nothing here knows
// the menus: every command the menu bar offers is reached by its keys.
// What keeps an input to milliseconds: the PC has only the 320 x 200 modes,
// drawings stop at kIterationCeiling iterations a point, Esc is pressed
// after every kRowsBeforeEscape keyboard polls on a graphics screen (a
// drawing polls once a row), and waits are cut to kLongestWait polls. A run
// that still goes on (a movie of thousands of pictures, each stopped by Esc
// but followed by the next) ends, as if the user had switched the PC off,
// after kMostPolls polls or kMostGraphicsPolls on a graphics screen: the
// poll throws, and the program's objects are taken down as the exception
// passes (drawings run on the calling thread here, so no worker holds any
// of them).
//
// The program changes its directory with Change Dir, and writes its files
// (screen.txt, pictures) wherever it is: while it runs, every chdir of the
// process that would leave the scratch folder fails as "no such directory",
// the way ".." fails at the root of a DOS drive, so no input can make it
// write anywhere else.
//
// Promises checked: the program ends with status 0 back in the folder it
// started in; every parameter file it left there is 500 bytes long and
// every picture loads.
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/param_file.hpp"
#include "files/pcx_codec.hpp"
#include "frontend/headless_frontend.hpp"
#include "frontend/key_script.hpp"
#include "fuzz/support/fuzz_support.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/keyboard.hpp"
#include "shell/batch_render.hpp"
#include "shell/interactive.hpp"
#include "shell/program.hpp"

using namespace vessantor;
using namespace vessantor::fuzz;
namespace fs = std::filesystem;

namespace {

// The folder the program is kept in while it runs; empty: no confinement.
std::string& ConfinedTo() {
    static std::string root;
    return root;
}

bool Inside(std::string_view path, std::string_view root) {
    return path == root || (path.size() > root.size() && path.substr(0, root.size()) == root && path[root.size()] == '/');
}

}  // namespace

// Takes the place of the C library's chdir for the whole process (the
// program's own calls and the standard library's).
extern "C" int chdir(const char* path) {
    const std::string& root = ConfinedTo();
    if (!root.empty()) {
        char resolved[PATH_MAX];
        if (::realpath(path, resolved) == nullptr) return -1;
        if (!Inside(resolved, root)) {
            errno = ENOENT;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_chdir, path));
}

namespace {

// Keeps the program in `folder` for its lifetime.
class Confinement {
public:
    explicit Confinement(const std::string& folder) {
        char resolved[PATH_MAX];
        if (::realpath(folder.c_str(), resolved) == nullptr) Broken("cannot resolve the scratch folder");
        ConfinedTo() = resolved;
    }
    ~Confinement() { ConfinedTo().clear(); }
    Confinement(const Confinement&) = delete;
    Confinement& operator=(const Confinement&) = delete;
};

constexpr std::size_t kMostItems = 400;
constexpr int kLongestWait = 500;
constexpr long kRowsBeforeEscape = 12;
constexpr long kMostPolls = 200'000;
constexpr long kMostGraphicsPolls = 600;

// Thrown by a poll once the run has had its share.
struct SwitchedOff {};
constexpr long kDryKeyboardPolls = 20'000;

KeyScript LenientScript(std::string_view text) {
    KeyScript script;
    int number = 0;
    while (!text.empty() && script.items.size() < kMostItems) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string error;
        if (std::optional<KeyScript> line = ParseKeyScript(text.substr(0, end), error)) {
            for (ScriptItem& item : line->items) {
                if (script.items.size() == kMostItems) break;
                item.line = number;
                if (item.kind == ScriptItemKind::Wait) item.a = std::min(item.a, kLongestWait);
                script.items.push_back(item);
            }
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return script;
}

// Between the program and the headless frontend: the Esc of a user who
// does not wait for drawings, and the end of the user's patience.
class BoundedRun : public InputHost {
public:
    BoundedRun(Machine& machine, HeadlessFrontend& frontend) : machine_(machine), frontend_(frontend) {
        machine_.input.host = this;
    }
    ~BoundedRun() override { machine_.input.host = nullptr; }
    BoundedRun(const BoundedRun&) = delete;
    BoundedRun& operator=(const BoundedRun&) = delete;

    void Poll(const PollInfo& info) override {
        if (++polls_ > kMostPolls) throw SwitchedOff{};
        frontend_.Poll(info);
        if (machine_.video.mode.kind != DisplayKind::Graphics) {
            graphicsPolls_ = 0;
            return;
        }
        if (++allGraphicsPolls_ > kMostGraphicsPolls) throw SwitchedOff{};
        if (info.source == PollSource::Keyboard && ++graphicsPolls_ % kRowsBeforeEscape == 0 &&
            machine_.input.keys.empty()) {
            PushKey(machine_, key::kEsc, 0x01);
        }
    }
    void WaitForInput() override {
        if (polls_ > kMostPolls) throw SwitchedOff{};
        frontend_.WaitForInput();
    }
    void Pause(unsigned milliseconds) override { frontend_.Pause(milliseconds); }

private:
    Machine& machine_;
    HeadlessFrontend& frontend_;
    long polls_ = 0;
    long graphicsPolls_ = 0;     // since the screen last showed text
    long allGraphicsPolls_ = 0;  // on any graphics screen in this run
};

// The picture pair every input finds, drawn and saved once by the batch
// render into a folder of its own.
class Template {
public:
    Template() {
        const auto inside = folder_.Enter();
        FractalEngine engine;
        engine.SetWindow(0, 0, 31, 19);
        engine.SetMaxIteration(20);
        engine.SetVideoMode(1, 8);
        if (SaveParams(engine, "SMALL.VSR") != ErrorCode::NoError) Broken("cannot save SMALL.VSR");
        Machine machine(SmallScreenProfile());
        HostOptions options;
        options.threads = 1;
        options.arguments = {"SMALL"};
        Program program(machine, options);
        StartUp(program);
        if (RunBatch(program) != 0) Broken("cannot render SMALL.PCX");
        vsr_ = ReadFile("SMALL.VSR");
        pcx_ = ReadFile("SMALL.PCX");
    }
    // One of the pair, as it was placed.
    bool Unchanged(const fs::path& path) const {
        const std::string name = path.filename().string();
        if (name != "SMALL.VSR" && name != "SMALL.PCX") return false;
        return ReadFile(path.string()) == (name == "SMALL.VSR" ? vsr_ : pcx_);
    }
    void PlaceInto() const {
        if (!WriteFile("SMALL.VSR", vsr_) || !WriteFile("SMALL.PCX", pcx_)) Broken("cannot place the picture pair");
        fs::create_directory("PICS");
    }

private:
    ScratchFolder folder_;
    Bytes vsr_, pcx_;
};

// A PC with every mode, to look at the pictures the program left.
struct Viewer {
    Machine machine;
    GraphicsDevice device{machine};
    PcxCodec codec;
};

void CheckFilesLeft(const std::string& folder, const Template& pair) {
    static Viewer viewer;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || pair.Unchanged(entry.path())) continue;
        std::string extension = entry.path().extension().string();
        for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (extension == ".VSR") {
            Check(entry.file_size() == kParamRecordSize, "the program left a parameter file that is not 500 bytes");
        } else if (extension == ".PCX") {
            Check(viewer.codec.LoadPcx(viewer.device, entry.path().string()) == ErrorCode::NoError,
                  "the program left a picture that does not load");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Template pair;
    static ScratchFolder scratch;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto inside = scratch.Enter();
    pair.PlaceInto();
    static PowerOnSupply supply(SmallScreenProfile());
    Machine& machine = supply.Fresh();
    FrontendOptions frontendOptions;
    frontendOptions.headless = true;
    HeadlessFrontend frontend(machine, LenientScript(text), frontendOptions);
    frontend.dryKeyboardPollLimit = kDryKeyboardPolls;
    frontend.onRunOut = [](const std::string&) {};
    HostOptions options;
    options.threads = 1;
    int status = -1;
    bool switchedOff = false;
    {
        const Confinement confinement(scratch.path());
        BoundedRun bounded(machine, frontend);
        Program program(machine, options);
        program.drawOptions.iterationCeiling = kIterationCeiling;
        StartUp(program);
        try {
            status = RunInteractive(program, frontend);
        } catch (const SwitchedOff&) {
            switchedOff = true;
        }
    }
    if (switchedOff) {
        CheckFilesLeft(scratch.path(), pair);
        return 0;
    }
    Check(status == 0, "the program did not end with status 0");
    Check(::chdir("..") == 0 && ::chdir(scratch.path().c_str()) == 0, "the confinement outlived the run");
    Check(fs::equivalent(fs::current_path(), scratch.path()), "the program did not end in the folder it started in");
    CheckFilesLeft(scratch.path(), pair);
    return 0;
}
