/*
 * Redraws one line on standard error from the counts a job reports. The callback from Reporter
 * keeps a pointer to this object, so the object must outlive it.
 */
#include "shell/progress_line.hpp"

#include <unistd.h>

#include <cstdio>

namespace vessantor {

ProgressLine::ProgressLine(Style style)
    : style_(style),
      enabled_(::isatty(STDERR_FILENO) == 1),
      counting_(!style.firstReportTakenOver),
      start_(Clock::now()) {}

ProgressLine::~ProgressLine() {
    if (shown_) std::fputc('\n', stderr);
}

ProgressLine::Callback ProgressLine::Reporter() {
    if (!enabled_) return {};
    return [this](std::uint32_t done, std::uint32_t total) { Show(done, total); };
}

void ProgressLine::Show(std::uint32_t done, std::uint32_t total) {
    const Clock::time_point now = Clock::now();
    // The final report passes even within the 200 ms, so the line can end on the full count.
    if (done != total && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    // The first report only sets the baseline: 100 rows taken over and 300 reached ten seconds
    // later make 20 rows/s, not 30.
    if (!counting_) {
        counting_ = true;
        firstDone_ = done;
        start_ = now;
        return;
    }
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = elapsed > 0 ? (done - firstDone_) / elapsed : 0;
    const double left = rate > 0 ? (total - done) / rate : 0;
    std::fprintf(stderr, "\r%s %u of %u  %.*f %ss/s  %.1fs elapsed  %.1fs left   ", style_.unit, done, total,
                 style_.rateDecimals, rate, style_.unit, elapsed, left);
    std::fflush(stderr);
    shown_ = true;
}

}  // namespace vessantor
