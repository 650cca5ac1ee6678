#pragma once
// The program in a terminal (over SSH, on a console, in tmux): the text
// screen through curses (code page 437 as Unicode, the 16 text colours,
// the cursor, only changed cells sent), the graphics modes through
// TerminalPicture, the keyboard as PC key strokes, the mouse through the
// terminal's mouse reports. A terminal smaller than 80 x 25 shows a line
// asking for more room until it is resized. The terminal is given back as
// it was by Close, and by terminal_guard on every other way out.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/dumps.hpp"
#include "frontend/frontend.hpp"
#include "frontend/idle_polls.hpp"
#include "frontend/terminal_keys.hpp"
#include "frontend/terminal_picture.hpp"
#include "frontend/terminal_style.hpp"

namespace vessantor {

// The terminal's file descriptors; its type is $TERM.
struct TerminalStreams {
    int input = 0;
    int output = 1;
};

class TerminalFrontend : public Frontend {
public:
    // Takes over the terminal; null with a message when the streams are no
    // terminal or curses cannot drive it.
    static std::unique_ptr<TerminalFrontend> Open(Machine& machine, const FrontendOptions& options,
                                                  const TerminalStreams& streams, std::string& error);
    ~TerminalFrontend() override;
    TerminalFrontend(const TerminalFrontend&) = delete;
    TerminalFrontend& operator=(const TerminalFrontend&) = delete;

    void Poll(const PollInfo& info) override;
    void WaitForInput() override;
    void Pause(unsigned milliseconds) override;
    void Present() override;
    void Close() override;

    PictureChoice pictureChoice() const { return picture_->choice(); }

    static constexpr int kNeededColumns = kTextColumns;
    static constexpr int kNeededRows = kTextRows;
    static constexpr std::uint64_t kFrameMs = 20;
    // How long an Esc waits for the rest of a key's sequence; alone after
    // that, it is Esc.
    static constexpr int kEscDelayMs = 40;
    // Input events taken in one read, so that a flood cannot hold a poll.
    static constexpr int kEventsPerRead = 4096;

private:
    struct Curses;
    enum class Shown : std::uint8_t { Nothing, Text, Picture, Enlarge };

    TerminalFrontend(Machine& machine, const FrontendOptions& options, const TerminalStreams& streams);
    bool Start(PictureKind pictures, std::string& error);
    void RegisterKeySequences();
    void EnableMouse();
    std::string ResetSequence() const;
    void Shutdown();

    void ReadInput(int waitMs);
    void HandleMouse();
    void MoveMouseToCell(int column, int row);
    void TakeRequests();

    void PresentIfDue();
    void PresentText();
    void PresentPicture();
    void ShowEnlargeMessage();
    void LeaveDirectOutput();
    bool TooSmall() const;
    CellArea Area() const;
    int PairOf(const CellStyle& style);
    void WriteDirect(const std::string& bytes);

    Machine& machine_;
    ExitDumps dumps_;
    TerminalStreams streams_;
    std::unique_ptr<Curses> curses_;
    TerminalKeyMap keys_;
    TerminalColourSupport colours_;
    std::unique_ptr<TerminalPicture> picture_;
    std::array<int, 256> pairs_{};  // colour pair of foreground * 16 + background; 0 = none yet

    Shown shown_ = Shown::Nothing;
    std::array<std::uint16_t, kTextColumns * kTextRows> shownCells_{};  // character | attribute << 8
    int shownCursor_ = -1;     // curses cursor visibility last set
    int columns_ = 0;
    int rows_ = 0;
    int shownColumns_ = -1;    // the size the message was shown for
    int shownRows_ = -1;
    bool redrawAll_ = true;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint32_t> shownPixels_;
    std::uint64_t lastPresentMs_ = 0;
    std::uint64_t lastPictureMs_ = 0;
    // Past IdlePolls::kBusyPollsPerFrame polls of a frame in which the
    // program wrote nothing to the screen, the frontend waits for input
    // until the next frame.
    IdlePolls idlePolls_;
    bool mouseReports_ = false;
    std::string cursorShape_;  // the terminal's "Ss" (set cursor shape), if it has one
    bool started_ = false;
    bool closed_ = false;
};

}  // namespace vessantor
