// libFuzzer target for what a terminal sends, as curses hands it over
// (characters and key codes): any burst decodes to PC key strokes or to
// nothing, never to more strokes than events, and nothing is read past it.
//
// Input: 3 bytes an event, little-endian; bit 0 of the first says key code
// (else character), the other 23 bits are the value. Seeds:
// fuzz/corpus/terminal_input (keys, escape sequences, a paste).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frontend/terminal_keys.hpp"

namespace {

// The codes the terminal frontend binds at run time, so that the fuzzer
// reaches the bound sequences as well as the standard ones.
const vessantor::TerminalKeyMap& Map() {
    static const vessantor::TerminalKeyMap map = [] {
        vessantor::TerminalKeyMap m;
        int code = 0x4000;
        for (const vessantor::TerminalKeySequence& s : vessantor::XtermKeySequences()) m.Bind(code++, s.key);
        return m;
    }();
    return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<vessantor::TerminalInputEvent> burst;
    for (std::size_t at = 0; at + 3 <= size; at += 3) {
        const std::uint32_t word = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16);
        const auto value = static_cast<std::int32_t>(word >> 1);
        burst.push_back((word & 1) != 0 ? vessantor::TerminalInputEvent::KeyCode(value)
                                        : vessantor::TerminalInputEvent::Character(static_cast<char32_t>(value)));
    }
    const std::vector<vessantor::KeyStroke> strokes = vessantor::DecodeTerminalInput(burst, Map());
    if (strokes.size() > burst.size()) std::abort();
    return 0;
}
