#include "frontend/terminal_frontend.hpp"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/cp437.hpp"
#include "frontend/screen_render.hpp"
#include "frontend/terminal_guard.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"

extern char** environ;

namespace vessantor {

namespace {

// Any-motion mouse reports: the zoom box and the menus follow the pointer
// with no button down. Curses asks only for presses and releases.
constexpr const char* kMotionReportsOn = "\x1b[?1003h";
constexpr const char* kMotionReportsOff = "\x1b[?1003l";
constexpr const char* kMouseReportsOff = "\x1b[?1003l\x1b[?1002l\x1b[?1006l\x1b[?1000l";
// Key codes for the sequences registered here lie above those of curses.
constexpr int kFirstOwnKeyCode = 0x4000;
constexpr std::uint8_t kPointerAttributeXor = 0x77;
constexpr int kDriverUnitsPerCell = 8;
// Curses keeps a small queue of mouse events; more never arrive at once.
constexpr std::size_t kMouseEventsPerReport = 16;

std::uint64_t NowMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

bool InGraphics(const Machine& machine) { return machine.video.mode.kind == DisplayKind::Graphics; }

// A terminfo string, or empty when the terminal has none.
std::string Capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

// Box frames and shades need a UTF-8 locale. A locale that is not one (a
// login over SSH often brings none) is taken to mean nothing about the
// terminal, which nowadays speaks UTF-8 anyway.
void UseUtf8Locale() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)) return;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

// The cursor's look: 0 hidden, 1 normal (an underline), 2 a block.
constexpr int kCursorHidden = 0;
constexpr int kCursorBlock = 2;
// DECSCUSR shapes: steady block, steady underline.
constexpr int kShapeBlock = 2;
constexpr int kShapeUnderline = 4;

int CursorVisibility(const TextScreen& screen) {
    const CursorLines lines = CursorLinesOf(screen);
    if (!lines.visible) return kCursorHidden;
    return lines.last - lines.first >= kGlyphHeight / 2 ? kCursorBlock : 1;
}

}  // namespace

struct TerminalFrontend::Curses {
    SCREEN* screen = nullptr;
    FILE* in = nullptr;
    FILE* out = nullptr;

    ~Curses() {
        if (screen != nullptr) delscreen(screen);
        if (in != nullptr) std::fclose(in);
        if (out != nullptr) std::fclose(out);
    }
};

TerminalFrontend::TerminalFrontend(Machine& machine, const FrontendOptions& options, const TerminalStreams& streams)
    : machine_(machine), dumps_(options.screenDump, options.frameDump), streams_(streams) {}

std::unique_ptr<TerminalFrontend> TerminalFrontend::Open(Machine& machine, const FrontendOptions& options,
                                                         const TerminalStreams& streams, std::string& error) {
    std::unique_ptr<TerminalFrontend> frontend(new TerminalFrontend(machine, options, streams));
    if (!frontend->Start(options.terminalPictures, error)) return nullptr;
    frontend->Present();
    return frontend;
}

TerminalFrontend::~TerminalFrontend() { Shutdown(); }

bool TerminalFrontend::Start(PictureKind pictures, std::string& error) {
    if (::isatty(streams_.input) == 0 || ::isatty(streams_.output) == 0) {
        error = "standard input and output are not a terminal";
        return false;
    }
    const char* variable = std::getenv("TERM");
    const std::string term = variable != nullptr ? variable : "";
    if (term.empty()) {
        error = "TERM is not set, so the terminal is unknown";
        return false;
    }
    UseUtf8Locale();
    if (!terminal_guard::Arm(streams_.output)) {
        error = "cannot read the terminal's settings";
        return false;
    }
    curses_ = std::make_unique<Curses>();
    curses_->in = ::fdopen(::dup(streams_.input), "r");
    curses_->out = ::fdopen(::dup(streams_.output), "w");
    if (curses_->in != nullptr && curses_->out != nullptr) {
        curses_->screen = newterm(term.c_str(), curses_->out, curses_->in);
    }
    if (curses_->screen == nullptr) {
        terminal_guard::Disarm();
        curses_.reset();
        error = "cannot use the terminal TERM=" + term;
        return false;
    }
    set_term(curses_->screen);
    started_ = true;
    if (Capability("cup").empty()) {
        Shutdown();
        error = "the terminal TERM=" + term + " cannot place the cursor";
        return false;
    }
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscDelayMs);
    if (has_colors()) {
        start_color();
        colours_.colours = COLORS;
    } else {
        colours_.colours = 0;
    }
    colours_.blink = !Capability("blink").empty();
    cursorShape_ = Capability("Ss");
    RegisterKeySequences();
    picture_ = std::make_unique<TerminalPicture>(ChoosePicture(pictures, environ, colours_.colours));
    // Known to the handlers before the terminal is switched any further.
    terminal_guard::SetResetSequence(ResetSequence());
    EnableMouse();
    return true;
}

// The xterm-style sequences curses does not know for this TERM get codes of
// their own, so that Ctrl+Left or Alt+F5 are keys wherever the terminal
// sends them.
void TerminalFrontend::RegisterKeySequences() {
    int next = kFirstOwnKeyCode;
    for (const TerminalKeySequence& sequence : XtermKeySequences()) {
        const int known = key_defined(sequence.bytes.c_str());
        if (known > 0) {
            keys_.Bind(known, sequence.key);
        } else if (known == 0 && define_key(sequence.bytes.c_str(), next) == OK) {
            keys_.Bind(next++, sequence.key);
        }
    }
}

void TerminalFrontend::EnableMouse() {
    const mmask_t wanted = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED | BUTTON3_PRESSED |
                           BUTTON3_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED | REPORT_MOUSE_POSITION;
    if (mousemask(wanted, nullptr) == 0) return;
    // Presses and releases as they come, never folded into clicks.
    mouseinterval(0);
    const std::string reports = Capability("kmous");
    if (reports == "\x1b[M" || reports == "\x1b[<") {
        wrefresh(stdscr);
        WriteDirect(kMotionReportsOn);
        mouseReports_ = true;
    }
}

// What curses would send at its end, for the ways out that curses never sees.
std::string TerminalFrontend::ResetSequence() const {
    // Mouse reports off whether or not they were on: a terminal ignores it.
    std::string reset = picture_->Remove() + kMouseReportsOff;
    for (const char* name : {"sgr0", "cnorm", "Se", "rmkx", "rmcup"}) reset += Capability(name);
    return reset;
}

void TerminalFrontend::Shutdown() {
    if (!started_) return;
    started_ = false;
    if (shown_ == Shown::Picture && picture_) WriteDirect(picture_->Remove());
    if (mouseReports_) WriteDirect(kMotionReportsOff);
    if (!cursorShape_.empty()) WriteDirect(Capability("Se"));
    mousemask(0, nullptr);
    endwin();
    terminal_guard::Disarm();
    curses_.reset();
}

void TerminalFrontend::Close() {
    if (closed_) return;
    closed_ = true;
    Shutdown();
    // After the terminal is back, so that a problem can be read.
    dumps_.Write(machine_.video);
}

// ---- input -----------------------------------------------------------------

void TerminalFrontend::ReadInput(int waitMs) {
    if (!started_) return;
    std::vector<TerminalInputEvent> burst;
    wtimeout(stdscr, waitMs);
    for (int n = 0; n < kEventsPerRead; ++n) {
        wint_t value = 0;
        const int got = wget_wch(stdscr, &value);
        if (got == ERR) break;
        // The rest of a burst is what has already arrived.
        wtimeout(stdscr, 0);
        if (got == KEY_CODE_YES && value == KEY_RESIZE) {
            redrawAll_ = true;
        } else if (got == KEY_CODE_YES && value == KEY_MOUSE) {
            HandleMouse();
        } else if (got == KEY_CODE_YES) {
            burst.push_back(TerminalInputEvent::KeyCode(static_cast<int>(value)));
        } else {
            burst.push_back(TerminalInputEvent::Character(static_cast<char32_t>(value)));
        }
    }
    for (const KeyStroke& stroke : DecodeTerminalInput(burst, keys_)) TypeKey(machine_, stroke);
    TakeRequests();
}

void TerminalFrontend::HandleMouse() {
    // One report may hold several events; curses gives the newest first.
    std::vector<MEVENT> events;
    for (MEVENT event{}; events.size() < kMouseEventsPerReport && getmouse(&event) == OK;) events.push_back(event);
    const struct {
        mmask_t pressed;
        mmask_t released;
        std::uint8_t bit;
    } buttons[] = {{BUTTON1_PRESSED, BUTTON1_RELEASED, mouse_button::kLeft},
                   {BUTTON3_PRESSED, BUTTON3_RELEASED, mouse_button::kRight},
                   {BUTTON2_PRESSED, BUTTON2_RELEASED, mouse_button::kMiddle}};
    for (auto event = events.rbegin(); event != events.rend(); ++event) {
        MoveMouseToCell(event->x, event->y);
        for (const auto& button : buttons) {
            // The driver keeps a quick click's press for the program's next
            // read, even when its release came in the same report.
            if ((event->bstate & button.pressed) != 0) ChangeMouseButtons(machine_, button.bit, true);
            if ((event->bstate & button.released) != 0) ChangeMouseButtons(machine_, button.bit, false);
        }
        // Terminals report the wheel as buttons 4 (away from the user) and 5.
        if ((event->bstate & BUTTON4_PRESSED) != 0) TurnMouseWheel(machine_, -1);
        if ((event->bstate & BUTTON5_PRESSED) != 0) TurnMouseWheel(machine_, 1);
    }
}

// The driver counts 8 units a text cell; in graphics modes the cell's
// middle in the picture's own pixels.
void TerminalFrontend::MoveMouseToCell(int column, int row) {
    if (!InGraphics(machine_)) {
        MoveMousePointer(machine_, column * kDriverUnitsPerCell + kDriverUnitsPerCell / 2,
                         row * kDriverUnitsPerCell + kDriverUnitsPerCell / 2);
        return;
    }
    const PicturePlacement& at = picture_->placement();
    if (at.columns <= 0 || at.rows <= 0) return;
    const int x = ((column - at.left) * 2 + 1) * machine_.video.mode.width / (2 * at.columns);
    const int y = ((row - at.top) * 2 + 1) * machine_.video.mode.height / (2 * at.rows);
    MoveMousePointer(machine_, x, y);
}

void TerminalFrontend::TakeRequests() {
    if (terminal_guard::TakeContinued()) redrawAll_ = true;
    if (terminal_guard::TakeInterrupt()) Quit(machine_);
}

void TerminalFrontend::Poll(const PollInfo& info) {
    if (!started_) return;
    ReadInput(0);
    const std::uint64_t now = NowMs();
    const std::uint64_t dueAt = lastPresentMs_ + kFrameMs;
    if (idlePolls_.Idle(machine_, info) && now < dueAt) ReadInput(static_cast<int>(dueAt - now));
    PresentIfDue();
}

void TerminalFrontend::WaitForInput() {
    while (machine_.input.keys.empty() && !QuitAsked() && started_) {
        ReadInput(static_cast<int>(kFrameMs));
        PresentIfDue();
    }
}

void TerminalFrontend::Pause(unsigned milliseconds) {
    const std::uint64_t end = NowMs() + milliseconds;
    for (std::uint64_t now = NowMs(); now < end && !QuitAsked() && started_; now = NowMs()) {
        ReadInput(static_cast<int>(std::min<std::uint64_t>(end - now, kFrameMs)));
        PresentIfDue();
    }
}

// ---- output ----------------------------------------------------------------

void TerminalFrontend::PresentIfDue() {
    if (NowMs() - lastPresentMs_ >= kFrameMs) Present();
}

void TerminalFrontend::Present() {
    if (!started_) return;
    dumps_.Observe(machine_.video);
    lastPresentMs_ = NowMs();
    idlePolls_.NewFrame();
    getmaxyx(stdscr, rows_, columns_);
    if (redrawAll_) {
        redrawAll_ = false;
        shown_ = Shown::Nothing;
    }
    if (TooSmall()) {
        ShowEnlargeMessage();
    } else if (InGraphics(machine_)) {
        PresentPicture();
    } else {
        PresentText();
    }
}

bool TerminalFrontend::TooSmall() const { return columns_ < kNeededColumns || rows_ < kNeededRows; }

CellArea TerminalFrontend::Area() const {
    CellArea area;
    area.columns = columns_;
    area.rows = rows_;
    winsize size{};
    if (::ioctl(streams_.output, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        area.cellWidth = size.ws_xpixel / size.ws_col;
        area.cellHeight = size.ws_ypixel / size.ws_row;
    }
    return area;
}

// Curses draws again after the frontend wrote to the terminal itself (a
// picture) or after a resize: from a cleared screen, forgetting what it
// thought was there.
void TerminalFrontend::LeaveDirectOutput() {
    if (shown_ == Shown::Picture) WriteDirect(picture_->Remove());
    werase(stdscr);
    clearok(curscr, TRUE);
    shownCursor_ = -1;
}

void TerminalFrontend::ShowEnlargeMessage() {
    if (shown_ == Shown::Enlarge && shownColumns_ == columns_ && shownRows_ == rows_) return;
    LeaveDirectOutput();
    shown_ = Shown::Enlarge;
    shownColumns_ = columns_;
    shownRows_ = rows_;
    if (columns_ <= 0 || rows_ <= 0) return;
    const std::string message = "Please enlarge the terminal to " + std::to_string(kNeededColumns) + " x " +
                                std::to_string(kNeededRows) + " (it is " + std::to_string(columns_) + " x " +
                                std::to_string(rows_) + ").";
    // Wrapped over the rows there are, short of the last cell, which would scroll.
    mvwaddnstr(stdscr, 0, 0, message.c_str(), std::max(1, columns_ * rows_ - 1));
    curs_set(0);
    wnoutrefresh(stdscr);
    doupdate();
}

int TerminalFrontend::PairOf(const CellStyle& style) {
    if (colours_.colours < 8) return 0;
    const std::size_t index = static_cast<std::size_t>((style.foreground & 15) * 16 + (style.background & 15));
    if (pairs_[index] == 0) {
        const int pair = alloc_pair(style.foreground, style.background);
        pairs_[index] = pair > 0 ? pair : -1;
    }
    return std::max(pairs_[index], 0);
}

void TerminalFrontend::PresentText() {
    const bool fresh = shown_ != Shown::Text;
    if (fresh) {
        LeaveDirectOutput();
        shown_ = Shown::Text;
    }
    const TextScreen& screen = machine_.video.text;
    const MouseState& mouse = machine_.input.mouse;
    const bool pointer = MousePointerVisible(machine_);
    const int pointerColumn = mouse.x / 8 + 1;
    const int pointerRow = mouse.y / 8 + 1;
    for (int row = 1; row <= kTextRows; ++row) {
        for (int column = 1; column <= kTextColumns; ++column) {
            const std::uint8_t character = screen.Char(column, row);
            std::uint8_t attribute = screen.Attr(column, row);
            if (pointer && column == pointerColumn && row == pointerRow) attribute ^= kPointerAttributeXor;
            const auto cell = static_cast<std::uint16_t>(character | attribute << 8);
            std::uint16_t& shown = shownCells_[static_cast<std::size_t>((row - 1) * kTextColumns + column - 1)];
            if (!fresh && shown == cell) continue;
            shown = cell;
            const CellStyle style = StyleOfAttribute(attribute, colours_);
            attr_t attributes = A_NORMAL;
            if (style.bold) attributes |= A_BOLD;
            if (style.blink) attributes |= A_BLINK;
            if (style.reverse) attributes |= A_REVERSE;
            int pair = PairOf(style);
            const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(character)), L'\0'};
            cchar_t drawn{};
            setcchar(&drawn, glyph, attributes, static_cast<short>(std::min(pair, 32767)), &pair);
            mvwadd_wch(stdscr, row - 1, column - 1, &drawn);
        }
    }
    const int cursor = CursorVisibility(screen);
    if (cursor != 0) {
        wmove(stdscr, std::clamp(screen.cursorRow, 1, kTextRows) - 1, std::clamp(screen.cursorColumn, 1, kTextColumns) - 1);
    }
    const bool cursorChanged = cursor != shownCursor_;
    // Where the terminal can set the cursor's shape, an underline or a
    // block; elsewhere curses' normal or very visible cursor.
    if (cursorChanged) curs_set(cursorShape_.empty() || cursor == kCursorHidden ? cursor : 1);
    shownCursor_ = cursor;
    wnoutrefresh(stdscr);
    doupdate();
    if (cursorChanged && cursor != kCursorHidden && !cursorShape_.empty()) {
        const char* shape = tiparm(cursorShape_.c_str(), cursor == kCursorBlock ? kShapeBlock : kShapeUnderline);
        if (shape != nullptr) WriteDirect(shape);
    }
}

void TerminalFrontend::PresentPicture() {
    if (shown_ != Shown::Picture) {
        LeaveDirectOutput();
        curs_set(0);
        shownCursor_ = 0;
        wnoutrefresh(stdscr);
        doupdate();
        picture_->Invalidate();
        shownPixels_.clear();
        lastPictureMs_ = 0;
        shown_ = Shown::Picture;
    }
    const std::uint64_t now = NowMs();
    if (lastPictureMs_ != 0 && now - lastPictureMs_ < picture_->FrameMs()) return;
    const MouseState& mouse = machine_.input.mouse;
    RenderGraphics(machine_.video, Pointer{MousePointerVisible(machine_), mouse.x, mouse.y}, pixels_);
    if (!shownPixels_.empty() && pixels_ == shownPixels_) return;
    WriteDirect(picture_->Frame(pixels_, machine_.video.mode.width, machine_.video.mode.height, Area()));
    shownPixels_.swap(pixels_);
    lastPictureMs_ = now;
}

void TerminalFrontend::WriteDirect(const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(streams_.output, data, left);
        if (written < 0 && errno == EINTR) continue;
        // A terminal that hung up takes nothing more.
        if (written <= 0) return;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace vessantor
