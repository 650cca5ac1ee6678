// What the terminal frontend sends while a picture is drawn: the default
// view (MANDELBROT, 320 x 200, 256 colours) drawn into its graphics mode with
// the frontend presenting to a pseudo-terminal, whose other end counts the
// bytes. Prints the drawing's time, the bytes sent while it ran and until the
// finished picture was on the terminal, and one whole frame for comparison.
//   build/bench/bench_terminal [TERM [COLUMNS ROWS [THREADS [KIND [ITERATIONS]]]]]
// KIND: blocks (default), sixel, kitty. ITERATIONS (default 50, the default
// view's) makes the same drawing take longer, so that many frames go out
// while it runs.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/draw.hpp"
#include "engine/engine.hpp"
#include "frontend/terminal_frontend.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"
#include "platform/mouse.hpp"

namespace vessantor {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint16_t kWidth = 320;
constexpr std::uint16_t kHeight = 200;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The terminal's side: counts what arrives.
class CountingPty {
public:
    CountingPty(int columns, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_xpixel = static_cast<unsigned short>(columns * 8);
        size.ws_ypixel = static_cast<unsigned short>(rows * 16);
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::exit(1);
        reader_ = std::thread([this] {
            char buffer[65536];
            while (!stop_) {
                pollfd p{master_, POLLIN, 0};
                if (::poll(&p, 1, 10) <= 0) continue;
                const ssize_t got = ::read(master_, buffer, sizeof buffer);
                if (got <= 0) continue;
                bytes_ += static_cast<std::uint64_t>(got);
                lastArrival_ = Clock::now().time_since_epoch().count();
            }
        });
    }
    ~CountingPty() {
        stop_ = true;
        reader_.join();
        ::close(slave_);
        ::close(master_);
    }
    int slave() const { return slave_; }
    std::uint64_t bytes() const { return bytes_; }
    Clock::time_point lastArrival() const { return Clock::time_point(Clock::duration(lastArrival_.load())); }
    // Waits until nothing has arrived for `quietMs`.
    void Settle(int quietMs) {
        for (std::uint64_t before = bytes_ + 1; before != bytes_;) {
            before = bytes_;
            std::this_thread::sleep_for(std::chrono::milliseconds(quietMs));
        }
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<Clock::rep> lastArrival_{0};
};

int Run(int argc, char** argv) {
    const std::string term = argc > 1 ? argv[1] : "xterm-256color";
    const int columns = argc > 3 ? std::atoi(argv[2]) : 80;
    const int rows = argc > 3 ? std::atoi(argv[3]) : 25;
    const unsigned threads = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 1;
    const std::string kind = argc > 5 ? argv[5] : "blocks";
    const int iterations = argc > 6 ? std::atoi(argv[6]) : 0;
    ::setenv("TERM", term.c_str(), 1);

    CountingPty pty(columns, rows);
    Machine machine;
    InitInputServices(machine);
    GraphicsDevice device(machine);
    FractalEngine engine;
    FrontendOptions options;
    options.terminalPictures = ParsePictureKind(kind).value_or(PictureKind::Blocks);
    std::string error;
    auto frontend = TerminalFrontend::Open(machine, options, TerminalStreams{pty.slave(), pty.slave()}, error);
    if (!frontend) {
        std::fprintf(stderr, "bench_terminal: %s\n", error.c_str());
        return 1;
    }
    machine.input.host = frontend.get();
    pty.Settle(100);

    // The window the menu's default resolution gives.
    engine.SetWindow(0, 0, kWidth - 1, kHeight - 1);
    if (iterations > 0) engine.SetMaxIteration(static_cast<std::uint16_t>(iterations));
    device.SetGraphMode(kWidth, kHeight, 8);
    engine.SetPosition(0, 0);
    const std::uint64_t atStart = pty.bytes();
    const auto start = Clock::now();
    DrawOptions draw;
    draw.threads = threads;
    Draw(engine, device, machine, draw);
    const double drawMs = MsSince(start);
    const std::uint64_t whileDrawing = pty.bytes() - atStart;
    // The last frame goes out within the frame interval.
    frontend->Pause(2 * TerminalPicture::kImageFrameMs);
    pty.Settle(100);
    const std::uint64_t wholeDrawing = pty.bytes() - atStart;
    const double shownMs = std::chrono::duration<double, std::milli>(pty.lastArrival() - start).count();

    // One frame of the finished picture from a cleared screen.
    device.SetBiosMode(0x03);
    frontend->Present();
    pty.Settle(100);
    device.SetGraphMode(kWidth, kHeight, 8);
    engine.SetPosition(0, 0);
    Draw(engine, device, machine, draw);
    const std::uint64_t beforeFrame = pty.bytes();
    frontend->Pause(2 * TerminalPicture::kImageFrameMs);
    pty.Settle(100);
    const std::uint64_t frame = pty.bytes() - beforeFrame;

    const PictureChoice choice = frontend->pictureChoice();
    frontend->Close();
    machine.input.host = nullptr;
    const char* colours[] = {"true colour", "256 colours", "16 colours"};
    std::printf("TERM=%s %dx%d, %s%s%s, %u thread(s), maxIteration %u\n", term.c_str(), columns, rows, kind.c_str(),
                choice.kind == PictureKind::Blocks ? " in " : "",
                choice.kind == PictureKind::Blocks ? colours[static_cast<int>(choice.colours)] : "", threads,
                static_cast<unsigned>(engine.params.maxIteration));
    std::printf("  drawing took %.1f ms; %llu bytes sent meanwhile (%.0f bytes/s)\n", drawMs,
                static_cast<unsigned long long>(whileDrawing), drawMs > 0 ? whileDrawing * 1000.0 / drawMs : 0.0);
    std::printf("  %llu bytes until the finished picture was on the terminal, its last byte %.0f ms after the start\n",
                static_cast<unsigned long long>(wholeDrawing), shownMs);
    std::printf("  the finished picture alone, from a cleared screen: %llu bytes\n", static_cast<unsigned long long>(frame));
    return 0;
}

}  // namespace
}  // namespace vessantor

int main(int argc, char** argv) { return vessantor::Run(argc, argv); }
