// Number and name fields of the forms: what counts as a number, and the
// re-ask rule (each try starts again from the initial text).
#include "shell/field_input.hpp"

#include <cmath>

#include "shell/file_names.hpp"
#include "shell_test_support.hpp"

namespace vessantor::test {
namespace {

// The rows cover both sides of each limit: blanks around a number pass but one inside it fails,
// and an exponent needs digits and must stay in range. The 0 in the refused rows is only filler,
// since value is compared for valid rows alone.
TEST(ParseReal, TakesWhatTheFieldsShowAndNothingElse) {
    struct Case {
        const char* text;
        bool valid;
        Real80 value;
    };
    const Case cases[] = {
        {"2.00000000000000", true, 2.0L}, {"-0.5", true, -0.5L},   {"+3", true, 3.0L},
        {".25", true, 0.25L},             {"4.", true, 4.0L},      {"1e3", true, 1000.0L},
        {"1.5E-2", true, 0.015L},         {"  7  ", true, 7.0L},   {"", false, 0},
        {"-", false, 0},                  {".", false, 0},         {"1e", false, 0},
        {"1e5000", false, 0},             {"nan", false, 0},       {"inf", false, 0},
        {"0x10", false, 0},               {"1,5", false, 0},       {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        const std::optional<Real80> value = ParseReal(c.text);
        EXPECT_EQ(value.has_value(), c.valid) << c.text;
        // EXPECT_EQ does not stop the test, so value is checked again before it is dereferenced.
        if (c.valid && value) {
            EXPECT_EQ(*value, c.value) << c.text;
        }
    }
    // Tiny values are numbers (they round towards zero), not errors.
    EXPECT_TRUE(ParseReal("1e-5000").has_value());
}

TEST(ParseInteger, SignAndDigitsOnly) {
    EXPECT_EQ(ParseInteger("300").value(), 300);
    EXPECT_EQ(ParseInteger("-7").value(), -7);
    EXPECT_EQ(ParseInteger(" +12 ").value(), 12);
    EXPECT_FALSE(ParseInteger("1.5"));
    EXPECT_FALSE(ParseInteger("1e3"));
    EXPECT_FALSE(ParseInteger(""));
    // Digits alone are not enough: twenty nines exceed what 64 bits hold, about 1.8e19 even
    // unsigned.
    EXPECT_FALSE(ParseInteger("99999999999999999999"));
}

class FieldInput : public ShellFixture {};

TEST_F(FieldInput, RejectedEntryIsAskedAgainFromTheInitialText) {
    Start();
    TextWindow& window = session->windows.inputValues;
    window.Open();
    // First try: "x" appended to "12" is no number; the second try starts
    // again from "12" and appends "3".
    PushText(machine, "x\r3\r");
    EXPECT_EQ(AskInteger(window, "Max : ", {2, 1, 10}, "12"), 123);
    // Here 7 is a proper integer that the predicate refuses. The second try starts from the empty
    // initial text, so the result is 9 and not 79.
    PushText(machine, "7\r9\r");
    EXPECT_EQ(AskInteger(window, "Style : ", {2, 2, 3}, "", [](std::int64_t v) { return v != 7; }), 9);
    window.Close();
}

TEST_F(FieldInput, ExhaustedInputEndsAFieldThatWouldBeAskedForever) {
    Start();
    TextWindow& window = session->windows.inputValues;
    window.Open();
    // This must come before the questions: no keys are queued, and the predicate below refuses the
    // empty initial text.
    MarkInputExhausted(machine);
    EXPECT_EQ(AskText(window, "Name : ", {2, 1, 8}, "", [](std::string_view t) { return !t.empty(); }), "");
    const Real80 nan = std::nanl("");
    // NaN never equals itself, so the returned initial value is checked with isnan.
    EXPECT_TRUE(std::isnan(AskReal(window, "xmin : ", {2, 3, 18}, nan, 14)));
    window.Close();
}

// Backslash, slash and drive colon each end the directory part; the case of the name is kept.
TEST(BaseName, FileNamePartWithoutDirectoryAndExtension) {
    EXPECT_EQ(BaseName("QUMVA001.PCX"), "QUMVA001");
    EXPECT_EQ(BaseName("C:\\PICS\\SPIRAL.VSR"), "SPIRAL");
    EXPECT_EQ(BaseName("A:NAME"), "NAME");
    EXPECT_EQ(BaseName("pics/spiral.vsr"), "spiral");
    EXPECT_EQ(BaseName(""), "");
}

}  // namespace
}  // namespace vessantor::test
