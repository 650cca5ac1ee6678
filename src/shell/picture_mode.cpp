#include "shell/picture_mode.hpp"

#include "engine/engine.hpp"
#include "graphics/graphics_device.hpp"
#include "host/host_path.hpp"
#include "platform/clock.hpp"
#include "platform/dos.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"
#include "shell/main_screen.hpp"
#include "shell/picture_pair.hpp"
#include "shell/picture_status.hpp"
#include "shell/session.hpp"
#include "shell/view_steps.hpp"
#include "shell/help_texts.hpp"
#include "tools/palette_file.hpp"
#include "tools/screen_overlay.hpp"

namespace vessantor {

namespace {

constexpr std::uint8_t kFirstCycledRegister = 1;
constexpr std::uint8_t kLastCycledRegister = 254;
constexpr int kRegistersApplied = 255;
constexpr std::uint16_t kGreyRegisters = 255;
constexpr std::uint16_t kLastNumber = 999;

enum class After { Stay, End, Zoom };

// What the mouse did in the picture mode: the wheel turned, or the left
// button let go after a drag.
struct MouseAction {
    int notches = 0;  // negative: away from the user, zoom in
    std::int32_t x = 0, y = 0;
    bool dragged = false;
    std::int32_t dx = 0, dy = 0;
};

// The mouse as the picture mode reads it, one status a pass.
class PointerWatch {
public:
    explicit PointerWatch(const Machine& machine) : buttons_(machine.input.mouse.buttons) {}

    std::uint16_t Buttons() const { return buttons_; }
    // Where the last read found the pointer; none before the first.
    const std::optional<PointerPlace>& Place() const { return place_; }

    // One status read; true when it completed an action.
    bool Read(Machine& machine, MouseAction& action) {
        const std::uint16_t buttons = MouseButtons(machine);
        const auto x = static_cast<std::int16_t>(MouseX(machine));
        const auto y = static_cast<std::int16_t>(MouseY(machine));
        const bool leftBefore = (buttons_ & mouse_button::kLeft) != 0;
        const bool leftNow = (buttons & mouse_button::kLeft) != 0;
        buttons_ = buttons;
        moved_ = !place_ || place_->x != x || place_->y != y;
        place_ = PointerPlace{x, y};
        action = MouseAction{MouseWheel(machine), x, y};
        if (leftNow && !leftBefore) {
            dragging_ = true;
            fromX_ = x;
            fromY_ = y;
        } else if (!leftNow && dragging_) {
            dragging_ = false;
            action.dx = x - fromX_;
            action.dy = y - fromY_;
            action.dragged = action.dx != 0 || action.dy != 0;
        }
        return action.notches != 0 || action.dragged;
    }
    // Whether the last read found the pointer somewhere else.
    bool Moved() const { return moved_; }

private:
    std::uint16_t buttons_;
    std::optional<PointerPlace> place_;
    bool moved_ = false;
    bool dragging_ = false;
    std::int32_t fromX_ = 0, fromY_ = 0;
};

// One run of the picture mode: its colours, the mouse, the overlays.
struct ModeRun {
    explicit ModeRun(Session& s)
        : session(s), state(StartPictureMode(s.device())), pointer(s.machine()), overlays(s) {}
    Session& session;
    PictureModeState state;
    PointerWatch pointer;
    PictureOverlays overlays;
};

// Cycles until a key is waiting, the mouse has something to read (or nobody
// is left to press one).
void Cycle(ModeRun& run) {
    Machine& machine = run.session.machine();
    while (!KeyPressed(machine) && !InputExhausted(machine) && !MouseActionWaiting(machine, run.pointer.Buttons())) {
        if (CyclingStep(run.session.device(), run.state, run.state.forward))
            PauseMilliseconds(machine, run.state.stepDelay);
    }
}

// One exploring step; the picture mode goes on unless the mode could not be
// set. After a switch of mode the colours are the new mode's.
After ExploreStep(ModeRun& run, const ZoomBox& rectangle) {
    run.overlays.HideAll();
    const StepResult result = DrawRectangle(run.session, rectangle);
    if (result == StepResult::ModeFailed) return After::End;
    if (result == StepResult::DrawnInNewMode) run.state = StartPictureMode(run.session.device());
    if (result == StepResult::Refused) SoundBell(run.session);
    run.overlays.ShowAgain();
    return After::Stay;
}

After ZoomStep(ModeRun& run, std::int32_t x, std::int32_t y, int notches) {
    if (!CanExplore(run.session)) return After::Stay;
    const ZoomBox window = PictureWindow(run.session.engine().params);
    return ExploreStep(run, ZoomRectangle(window, x, y, notches));
}

// PgUp and PgDn zoom about the picture's centre.
After CentreZoomStep(ModeRun& run, int notches) {
    const ZoomBox window = PictureWindow(run.session.engine().params);
    const auto middle = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>((static_cast<std::int64_t>(a) + b) / 2);
    };
    return ZoomStep(run, middle(window.x1, window.x2), middle(window.y1, window.y2), notches);
}

After MouseStep(ModeRun& run, const MouseAction& action) {
    // The wheel's notches away from the user zoom in.
    if (action.notches != 0) return ZoomStep(run, action.x, action.y, -action.notches);
    if (!CanExplore(run.session)) return After::Stay;
    const ZoomBox window = PictureWindow(run.session.engine().params);
    return ExploreStep(run, DraggedRectangle(window, action.dx, action.dy));
}

// F1: the keys over the picture, the status and the notice off meanwhile.
void ShowHelp(ModeRun& run) {
    const GlyphFont* font = run.session.OverlayFont();
    if (font == nullptr) return;
    run.overlays.HideAll();
    ShowHelpOverlay(run.session.device(), *font, PictureModeHelp());
    run.overlays.ShowAgain();
}

// S: the picture without the overlays, then a line naming what was written.
void SaveKey(ModeRun& run) {
    run.overlays.HideAll();
    const std::string base = SaveNumberedPicture(run.session);
    const ErrorCode result = run.session.state().errorCode;
    if (!base.empty() && result == ErrorCode::NoError) {
        run.overlays.Notice("Saved " + base + ".PCX and " + base + ".VSR");
    } else {
        run.overlays.Notice("Not saved: " + std::string(ErrorMessage(result)));
    }
}

void InvertAndApply(GraphicsDevice& device, PictureModeState& state, bool red, bool green, bool blue) {
    if (red) InvertRamp(state.workRed);
    if (green) InvertRamp(state.workGreen);
    if (blue) InvertRamp(state.workBlue);
    ApplyWorkColours(device, state);
}

// L: the active colour map becomes the one Home brings back. A map that
// cannot be read leaves the colours as they are and is reported when the
// picture mode ends.
void LoadActiveColourMap(Session& session, PictureModeState& state) {
    const std::string& name = session.state().paletteFileName;
    if (name.empty() || !FileExists(name)) {
        SoundBell(session);
        return;
    }
    Palette loaded = state.savedPalette;
    if (LoadPaletteFile(name, loaded) != 0) {
        session.state().errorCode = ErrorCode::DiskError;
        SoundBell(session);
        return;
    }
    state.savedPalette = loaded;
    session.device().SetPalette(state.savedPalette);
    ReadWorkColours(session.device(), state);
}

After ExtendedKey(ModeRun& run, std::uint8_t scan) {
    GraphicsDevice& device = run.session.device();
    PictureModeState& state = run.state;
    switch (scan) {
        case key::kLeft: state.forward = true; break;
        case key::kRight: state.forward = false; break;
        case key::kUp:
            if (state.stepDelay > kShortestStepDelay) --state.stepDelay;
            break;
        case key::kDown:
            if (state.stepDelay < kLongestStepDelay) ++state.stepDelay;
            break;
        case key::kHome:
            device.SetPalette(state.savedPalette);
            ReadWorkColours(device, state);
            break;
        case key::kDel:
            device.SumToGrey(0, kGreyRegisters);
            ReadWorkColours(device, state);
            break;
        case key::kF1: ShowHelp(run); break;
        case key::kPageUp: return CentreZoomStep(run, 1);
        case key::kPageDown: return CentreZoomStep(run, -1);
        default: break;
    }
    return After::Stay;
}

// Z: only on a picture that belongs to the values, and never on a sphere,
// whose pixels are no rectangle of the plane.
After ZoomKey(Session& session) {
    ShellState& shell = session.state();
    if (!shell.pictureValid || session.engine().params.renderStyle == kRenderSphere) return After::Stay;
    shell.pictureValid = false;
    return After::Zoom;
}

After CharacterKey(ModeRun& run, std::uint8_t c) {
    Session& session = run.session;
    PictureModeState& state = run.state;
    GraphicsDevice& device = session.device();
    switch (UpperChar(static_cast<char>(c))) {
        case key::kTab: run.overlays.ToggleStatus(run.pointer.Place()); break;
        case ' ': state.cycling = !state.cycling; break;
        case '+': state.forward = true; break;
        case '-': state.forward = false; break;
        case 'I': InvertAndApply(device, state, true, true, true); break;
        case 'R': InvertAndApply(device, state, true, false, false); break;
        case 'G': InvertAndApply(device, state, false, true, false); break;
        case 'B': InvertAndApply(device, state, false, false, true); break;
        case 'L': LoadActiveColourMap(session, state); break;
        case 'S': SaveKey(run); break;
        case 'M':
        case key::kEsc: return After::End;
        case 'Z': return ZoomKey(session);
        default: break;
    }
    return After::Stay;
}

}  // namespace

PictureModeState StartPictureMode(GraphicsDevice& device) {
    PictureModeState state;
    device.GetPalette(state.savedPalette);
    ReadWorkColours(device, state);
    return state;
}

void ReadWorkColours(GraphicsDevice& device, PictureModeState& state) {
    for (int i = 0; i < 256; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        device.GetDacColour(index, state.workRed[index], state.workGreen[index], state.workBlue[index]);
    }
}

bool CyclingStep(GraphicsDevice& device, PictureModeState& state, bool forward) {
    const std::uint8_t entry = state.tableIndex;
    device.SetDacColour(state.dacIndex, state.workRed[entry], state.workGreen[entry], state.workBlue[entry]);
    // The register count (1..254) and the entry count (0..254) differ by
    // one: that difference is what turns the colours on by one register a
    // pass.
    if (forward) {
        ++state.dacIndex;
        if (state.dacIndex == kLastCycledRegister + 1) state.dacIndex = kFirstCycledRegister;
        ++state.tableIndex;
        if (state.tableIndex == 255) {
            state.tableIndex = 0;
            return true;
        }
        return false;
    }
    --state.dacIndex;
    if (state.dacIndex == kFirstCycledRegister) state.dacIndex = kLastCycledRegister;
    --state.tableIndex;
    if (state.tableIndex == 0) {
        state.tableIndex = 255;
        return true;
    }
    return false;
}

void ApplyWorkColours(GraphicsDevice& device, PictureModeState& state) {
    for (int i = 0; i < kRegistersApplied; ++i) CyclingStep(device, state, true);
}

void InvertRamp(ColourRamp& ramp) {
    for (std::size_t i = 1; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(63 - ramp[i]);
}

void RunPictureMode(Session& session) {
    Machine& machine = session.machine();
    ModeRun run(session);
    After after = After::Stay;
    while (after == After::Stay) {
        if (run.state.cycling) Cycle(run);
        run.overlays.Tick();
        // Without a mouse the key read waits; with one the mouse is read
        // between the looks at the keyboard (the frontends sleep in such a
        // loop while nothing happens).
        MouseAction action;
        if (MousePresent(machine) && !KeyPressed(machine) && !InputExhausted(machine)) {
            const bool acted = run.pointer.Read(machine, action);
            if (run.pointer.Moved()) run.overlays.PointerMoved(run.pointer.Place());
            if (acted) after = MouseStep(run, action);
            continue;
        }
        const std::uint8_t c = ReadKey(machine);
        run.overlays.KeyArrived();
        after = c == 0 ? ExtendedKey(run, ReadKey(machine)) : CharacterKey(run, c);
        // With nobody at the keyboard the read gave Esc: the mode has ended.
    }
    // The zoom box and the screen store see the picture alone.
    run.overlays.HideAll();
    if (after == After::Zoom) {
        FractalEngine& engine = session.engine();
        const ZoomBox box = SelectZoomOnPicture(session.device(), engine.params, session.OverlayFont());
        CornersFromRectangle(engine, box, WindowWidth(engine.params), WindowHeight(engine.params));
    }
    ShowMainScreen(session);
}

std::uint16_t NextFreeFileNumber(std::uint16_t from) {
    for (std::uint16_t n = from == 0 ? 1 : from; n <= kLastNumber; ++n) {
        const std::string base = NumberedName(n);
        if (!NameTaken(base + ".PCX") && !NameTaken(base + ".VSR")) return n;
    }
    return 0;
}

std::string SaveNumberedPicture(Session& session) {
    ShellState& shell = session.state();
    const std::uint16_t number = NextFreeFileNumber(shell.nextFileNumber);
    if (number == 0) {
        // No three-digit name is left: writing "QUMVA000" or a four-digit
        // name would be no pair the program could find again.
        shell.errorCode = ErrorCode::DiskError;
        SoundBell(session);
        return {};
    }
    const std::string base = NumberedName(number);
    SavePictureAndValues(session, base);
    shell.nextFileNumber = static_cast<std::uint16_t>(number + 1);
    return base;
}

}  // namespace vessantor
