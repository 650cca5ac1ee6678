#pragma once

// One line on a terminal that tells a long job's progress: items done, their
// rate and the time left, redrawn at most five times a second. Shown only
// when standard error is a terminal, so logs and tests see nothing of it.

#include <chrono>
#include <cstdint>
#include <functional>

namespace vessantor {

class ProgressLine {
public:
    using Callback = std::function<void(std::uint32_t done, std::uint32_t total)>;

    struct Style {
        const char* unit;           // "row" shows "row 3 of 9  12 rows/s"
        int rateDecimals;           // digits after the point of the rate
        bool firstReportTakenOver;  // its items came from a stopped run and cost no time
    };

    explicit ProgressLine(Style style);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Empty when nothing is shown, so the job need not report at all.
    Callback Reporter();

private:
    using Clock = std::chrono::steady_clock;

    void Show(std::uint32_t done, std::uint32_t total);

    Style style_;
    bool enabled_;
    bool shown_ = false;
    bool counting_;
    std::uint32_t firstDone_ = 0;
    Clock::time_point start_, last_{};
};

}  // namespace vessantor
