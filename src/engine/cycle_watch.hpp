#pragma once
// Exact cycle detection for the formulas' loops.
//
// A formula's loop is a function of its state: once the whole state comes
// back bit for bit to a state it held before, every later state is known.
// The loop went from the earlier state to the repeat without ending, so it
// never ends by an escape test again and runs to its count limit; the state
// there equals the state a whole number of periods back. So the count may
// jump forward by whole periods, and the loop itself runs the last few steps
// and ends exactly as it would have: same final iterate, same result.
//
// States are compared by their 10 bytes (SameBits), never with ==, so +0 and
// -0 differ and a NaN matches only the same NaN. The saved state is taken at
// step 64, 128, 256, ... (Brent's schedule): a cycle of period p that starts
// by step s is found by about step 2 * max(s, p), and a point that never
// repeats pays a comparison of each part of its state a step.
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/real80.hpp"

namespace vessantor {

template <std::size_t Count>
class CycleWatch {
public:
    using State = std::array<Real80, Count>;

    static constexpr std::uint32_t kFirstSnapshot = 64;
    static constexpr std::uint32_t kNever = 0xFFFFFFFFu;

    explicit CycleWatch(bool enabled) : next_(enabled ? kFirstSnapshot : kNever) {}

    // The cheap test of every step: a snapshot is due, or every part of the
    // state equals (or is unordered with) the saved one. False for every step
    // of a point whose state never repeats, bar the snapshots; a loop whose
    // parts settle one by one would otherwise be looked at closely at every
    // step once the first has settled.
    template <typename... Parts>
    bool Due(std::uint32_t k, Parts... parts) const {
        static_assert(sizeof...(Parts) == Count);
        if (k == next_) return true;
        std::size_t i = 0;
        return !(std::islessgreater(static_cast<Real80>(parts), saved_[i++]) || ...);
    }

    // Due and Look in one: the count after step k, whose state is `parts`.
    // The state is only gathered for a closer look, so the hot loop keeps it
    // in registers.
    template <typename... Parts>
    std::uint32_t Check(std::uint32_t k, std::uint32_t countLimit, Parts... parts) {
        return Due(k, parts...) ? Look(k, State{parts...}, countLimit) : k;
    }

    // The closer look at the state after step k, at the point of the loop
    // where it has decided to go on, which it does while k < countLimit.
    // Returns k, or, once the state repeats the saved one bit for bit, k moved
    // forward by whole periods, at most to countLimit - 1.
    [[gnu::noinline]] std::uint32_t Look(std::uint32_t k, const State& state, std::uint32_t countLimit) {
        if (savedAt_ != 0 && Repeats(state)) {
            const std::uint32_t period = k - savedAt_;
            Stop();
            if (countLimit == 0 || k >= countLimit - 1) return k;
            return k + (countLimit - 1 - k) / period * period;
        }
        if (k == next_) {
            saved_ = state;
            savedAt_ = k;
            next_ = k <= kNever / 2 ? 2 * k : kNever;
        }
        return k;
    }

    // The step at which the next snapshot is taken (kNever: none), the
    // saved state and its count (0: none, the parts a sentinel that keeps
    // Due quiet): what a loop outside C++ needs to keep a watch of its own.
    std::uint32_t NextSnapshot() const { return next_; }
    std::uint32_t SavedAt() const { return savedAt_; }
    const State& Saved() const { return saved_; }
    // Takes over the snapshots such a loop took itself, by the same
    // schedule: the state saved at count savedAt (0: none) and the count of
    // the next snapshot.
    void Adopt(std::uint32_t savedAt, const State& saved, std::uint32_t next) {
        savedAt_ = savedAt;
        saved_ = saved;
        next_ = next;
    }

private:
    // Before the first snapshot nothing is compared; the sentinel only keeps
    // Due quiet for ordinary states.
    static constexpr Real80 kSentinel = LDBL_MAX;

    bool Repeats(const State& state) const {
        for (std::size_t i = 0; i < Count; ++i)
            if (!SameBits(state[i], saved_[i])) return false;
        return true;
    }

    void Stop() {
        next_ = kNever;
        savedAt_ = 0;
        saved_.fill(kSentinel);
    }

    State saved_ = Filled(kSentinel);
    std::uint32_t savedAt_ = 0;  // 0: nothing saved
    std::uint32_t next_;

    static constexpr State Filled(Real80 v) {
        State s{};
        for (Real80& part : s) part = v;
        return s;
    }
};

}  // namespace vessantor
