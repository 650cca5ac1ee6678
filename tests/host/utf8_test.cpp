#include "host/utf8.hpp"

#include <gtest/gtest.h>

namespace vessantor {
namespace {

TEST(ShownText, EscapesControlCharactersAndBytesThatAreNotUtf8) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"PIC.PCX", "PIC.PCX"},
        {"\xC3\xBC" "ber \xE2\x82\xAC", "\xC3\xBC" "ber \xE2\x82\xAC"},  // printable UTF-8 stays
        {"a\tb\nc\x1B[2J", "a\\x09b\\x0Ac\\x1B[2J"},                     // C0
        {"x\x7F", "x\\x7F"},                                              // DEL
        {"\xC2\x9B" "2J\xC2\x85", "\\xC2\\x9B2J\\xC2\\x85"},              // C1 as UTF-8: both bytes
        {"\xC2\xA0", "\xC2\xA0"},                                         // the first code past C1
        {"\x9B\xFF\xC3", "\\x9B\\xFF\\xC3"},                              // not UTF-8, cut short
        {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},                              // overlong
    };
    for (const auto& c : cases) EXPECT_EQ(ShownText(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace vessantor
