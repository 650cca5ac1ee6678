#pragma once
// The loop most formulas share: take a step, count it, end at the limit or
// once the escape test holds, and otherwise let the cycle watch move the
// count on. A formula writes only its step, its escape test and the parts of
// its state the watch compares; the loop, its order and so its bits are the
// same for all of them. Loops that end elsewhere (past the limit, or with the
// test before the step) are written out by their formulas.
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "engine/cycle_watch.hpp"
#include "engine/real80.hpp"
#include "engine/render_context.hpp"

namespace vessantor {

// Runs step() until the count reaches the iteration limit or escaped()
// holds after a step, and returns the count. parts() gives the whole state
// after a step as a std::array of Real80, in the order the watch keeps it.
// It must be inlined into its caller: out of line, the state the lambdas
// hold by reference lives in memory and the loop runs at half speed. A
// shared loop of two formulas therefore stays a function of its own
// (noinline), so that the template is inlined into it once.
template <typename Step, typename Escaped, typename Parts>
std::uint32_t IterateToEscape(const RenderContext& ctx, Step step, Escaped escaped, Parts parts) {
    constexpr std::size_t kParts = std::tuple_size_v<std::invoke_result_t<Parts>>;
    const std::uint32_t limit = ctx.iterationLimit;
    CycleWatch<kParts> watch(ctx.shortcuts.cycles);
    std::uint32_t k = 0;
    for (;;) {
        ++k;
        step();
        if (k >= limit || escaped()) break;
        k = std::apply([&](auto... p) { return watch.Check(k, limit, p...); }, parts());
    }
    return k;
}

}  // namespace vessantor
