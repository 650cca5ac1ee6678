/*
 * Turns the fields of a parameter record into text and back. One table, kFields, pairs each field
 * name with a function that shows it and one that assigns it, and everything public here works
 * from that table. ApplyAssignment splits field=value, finds the entry and calls its assign
 * function, which parses the text and changes the engine only when the text is accepted. Errors
 * travel as strings, with an empty string for success.
 */
#include "cli/record_fields.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>

#include "cli/text_values.hpp"
#include "engine/type_table.hpp"
#include "graphics/screen_formats.hpp"

namespace vessantor::cli {

namespace {

std::string ResolutionName(const Resolution& r) { return std::to_string(r.width) + "x" + std::to_string(r.height); }

// An unknown depth gets a label and not an error, because a loaded record can hold any byte here.
std::string_view ColourLabel(std::uint8_t bits) {
    for (const ColourDepth& depth : kColourDepths)
        if (depth.bits == bits) return depth.statusName;
    return "no colour depth of the program";
}

// The position is the number stored in the record. AssignRenderStyle also maps N, S and F to 0, 1
// and 2, so the order must not change.
constexpr std::array<std::string_view, 3> kRenderStyles = {"Normal", "Sphere", "Fast"};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Cuts trailing blanks only and returns a view into the caller's text. Text of nothing but blanks
// becomes empty, which SpecialNote relies on.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// --- reading values --------------------------------------------------------

std::string IntegerIn(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value) {
    // The value is written only after both checks pass, so a caller must set its variable
    // beforehand.
    const auto parsed = ParseInteger(text);
    if (!parsed) return Quoted(text) + " is not an integer";
    // Both bounds are allowed values. For a byte, 255 passes and 256 gives "'256' is out of range
    // 0..255".
    if (*parsed < low || *parsed > high)
        return Quoted(text) + " is out of range " + std::to_string(low) + ".." + std::to_string(high);
    value = *parsed;
    return "";
}

std::string Int32Value(std::string_view text, std::int32_t& value) {
    std::int64_t v = 0;
    std::string error = IntegerIn(text, INT32_MIN, INT32_MAX, v);
    // After a refusal v is still 0, so value is overwritten with 0 as well. Callers must look at
    // the error before they use it.
    value = static_cast<std::int32_t>(v);
    return error;
}

// As in Int32Value, a refusal leaves 0 in value. The range check comes before the cast, so no
// number is silently cut to eight bits.
std::string ByteValue(std::string_view text, std::uint8_t& value) {
    std::int64_t v = 0;
    std::string error = IntegerIn(text, 0, 255, v);
    value = static_cast<std::uint8_t>(v);
    return error;
}

// Here a refusal leaves the value as it was.
std::string RealValue(std::string_view text, Real80& value) {
    const auto parsed = ParseReal(text);
    if (!parsed) return Quoted(text) + " is not a real number";
    value = *parsed;
    return "";
}

// A style by its number or its name (any case).
template <std::size_t N>
std::string StyleValue(std::string_view text, const std::array<std::string_view, N>& names, std::uint8_t& value) {
    // Names are tried before numbers, and the index of the name is the stored value: "sphere"
    // gives 1 with kRenderStyles.
    for (std::size_t i = 0; i < N; ++i) {
        if (Upper(text) == Upper(names[i])) {
            value = static_cast<std::uint8_t>(i);
            return "";
        }
    }
    std::int64_t v = 0;
    // The highest number follows from the count of names, so with three names "2" is accepted and
    // "3" is refused.
    std::string error = IntegerIn(text, 0, static_cast<std::int64_t>(N) - 1, v);
    value = static_cast<std::uint8_t>(v);
    return error;
}

// --- showing values --------------------------------------------------------

ShownValue Integer(std::int64_t value, std::string note = "") { return {std::to_string(value), std::move(note)}; }

// Reals that printing cannot carry (NaN payloads, encodings that arithmetic
// would not make) get their ten bytes in the note.
ShownValue Real(Real80 value, std::string note = "") {
    ShownValue shown{FormatReal(value), std::move(note)};
    // Reads the printed text back to see whether it carries the value. The comparison is by bits,
    // because == would call a NaN different from itself and treat 0 and -0 as equal.
    const auto back = ParseReal(shown.value);
    if (!back || !SameBits(*back, value)) {
        if (!shown.note.empty()) shown.note += ", ";
        // The round-trip fuzz target looks for "bytes " in the note to skip such values, so the
        // wording matters beyond the display.
        shown.note += "bytes " + RealBytesHex(value);
    }
    return shown;
}

template <std::size_t N>
ShownValue Raw(const std::array<std::uint8_t, N>& bytes) {
    // The text has a comma after "bytes", so it does not match the marker that Real puts in its
    // notes.
    const std::string note = std::to_string(N) + " reserved bytes, kept as loaded";
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) return {"zero", note};
    std::string hex;
    for (const std::uint8_t b : bytes) {
        // Two hex digits and the terminating zero; the byte 10 is printed as "0a".
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    return {hex, note};
}

template <std::size_t N>
std::string StyleNote(std::string_view label, std::uint8_t value, const std::array<std::string_view, N>& names) {
    // The range test guards the array access, as a loaded record can hold any byte. With the label
    // "Style", 1 gives "Style: Sphere" and 3 gives "Style: no such style, nothing is drawn".
    return std::string(label) + (value < N ? ": " + std::string(names[value]) : ": no such style, nothing is drawn");
}

std::string TypeNote(std::uint16_t type) {
    // Checked before the table is asked, because the type in a loaded record can be any 16-bit
    // number.
    if (!IsCatalogueType(type)) return "Fractal Typ: not in the catalogue";
    return "Fractal Typ: " + std::string(FractalTypeTable(type).name);
}

std::string SpecialNote(const FractalParams& p, std::size_t index) {
    // No note for an unknown type; TypeNote already says so on the type's own line.
    if (!IsCatalogueType(p.fractalType)) return "";
    const std::string_view label = Trimmed(FractalTypeTable(p.fractalType).paramName[index]);
    return label.empty() ? "unused by this type" : std::string(label);
}

std::string ScreenNote(std::uint8_t index) {
    // The index counts from 1, so 0 must be refused before 1 is subtracted for the array.
    if (index < 1 || index > kResolutions.size()) return "Video Mode: no resolution of the program";
    return "Video Mode: " + ResolutionName(kResolutions[index - 1]);
}

// --- changing values -------------------------------------------------------

template <std::size_t Corner>
std::string AssignCorner(FractalEngine& e, std::string_view text) {
    // SetCorners takes all four corners, so the present ones are copied and one is replaced. The
    // order here fixes what Corner 0 to 3 mean in kFields.
    std::array<Real80, 4> c = {e.params.xmin, e.params.ymin, e.params.xmax, e.params.ymax};
    std::string error = RealValue(text, c[Corner]);
    if (error.empty()) e.SetCorners(c[0], c[1], c[2], c[3]);
    return error;
}

template <std::size_t Index>
std::string AssignSpecial(FractalEngine& e, std::string_view text) {
    // Works on a copy, so the other three values go back to the setter unchanged and a refused
    // text touches nothing.
    std::array<Real80, 4> s = e.params.specialValues;
    std::string error = RealValue(text, s[Index]);
    if (error.empty()) e.SetSpecialValues(s[0], s[1], s[2], s[3]);
    return error;
}

template <std::size_t Index>
std::string AssignWindow(FractalEngine& e, std::string_view text) {
    // Index follows the order X1, Y1, X2, Y2, which the entries in kFields must match.
    std::array<std::int32_t, 4> w = {e.params.windowX1, e.params.windowY1, e.params.windowX2, e.params.windowY2};
    std::string error = Int32Value(text, w[Index]);
    if (error.empty()) e.SetWindow(w[0], w[1], w[2], w[3]);
    return error;
}

template <std::size_t Index>
std::string AssignPercent(FractalEngine& e, std::string_view text) {
    // All three percentages pass through the clamping setter, so a field that was not named can
    // change too: setting percentGreen to 50 while a loaded percentRed is 120 also brings red down
    // to 100.
    std::array<std::uint8_t, 3> p = {e.params.percentRed, e.params.percentGreen, e.params.percentBlue};
    std::string error = ByteValue(text, p[Index]);
    if (error.empty()) e.SetPercents(p[0], p[1], p[2]);  // clamps to 100
    return error;
}

template <std::size_t Index>
std::string AssignPosition(FractalEngine& e, std::string_view text) {
    // The other coordinate is passed back as it is, since SetPosition takes both.
    std::array<std::int32_t, 2> pos = {e.params.posx, e.params.posy};
    std::string error = Int32Value(text, pos[Index]);
    if (error.empty()) e.SetPosition(pos[0], pos[1]);
    return error;
}

std::string AssignType(FractalEngine& e, std::string_view text) {
    const auto type = ParseFractalType(text);
    if (!type) return Quoted(text) + " is no fractal type (a name such as MANDELBROT, or 1..18)";
    // Loads the defaults of the type, so in a series of assignments the type has to come first, or
    // it can replace values set before it.
    e.LoadTypeDefaults(*type);
    return "";
}

std::string AssignMaxIteration(FractalEngine& e, std::string_view text) {
    std::int64_t v = 0;
    // The range is that of the 16-bit field, so the cast below loses nothing. Zero is accepted
    // here.
    std::string error = IntegerIn(text, 0, 65535, v);
    if (error.empty()) e.SetMaxIteration(static_cast<std::uint16_t>(v));
    return error;
}

std::string AssignBailout(FractalEngine& e, std::string_view text) {
    Real80 v = 0;
    std::string error = RealValue(text, v);
    if (error.empty()) e.SetBailout(v);
    return error;
}

std::string AssignRenderStyle(FractalEngine& e, std::string_view text) {
    // The dialog's answers N, S and F name the styles too.
    const std::string upper = Upper(text);
    // The letter is replaced by its digit, which StyleValue then reads as a number. String
    // literals last for the whole run, so the view stays valid.
    if (upper == "N" || upper == "S" || upper == "F") text = upper == "N" ? "0" : upper == "S" ? "1" : "2";
    std::uint8_t v = 0;
    std::string error = StyleValue(text, kRenderStyles, v);
    if (error.empty()) e.SetRenderStyle(v);
    return error;
}

std::string AssignResolution(FractalEngine& e, std::string_view text) {
    std::int64_t v = 0;
    std::string error = IntegerIn(text, 1, kResolutions.size(), v);
    // SetVideoMode takes index and depth together, so the present depth is passed along. Unlike
    // AssignScreen, this does not call SetWindow or SetPosition.
    if (error.empty()) e.SetVideoMode(static_cast<std::uint8_t>(v), e.params.bitsPerPixel);
    return error;
}

std::string AssignBits(FractalEngine& e, std::string_view text) {
    const auto v = ParseInteger(text);
    // A list and not a range, because the numbers between these depths are not accepted.
    if (!v || (*v != 8 && *v != 15 && *v != 16 && *v != 24)) return Quoted(text) + " is not one of 8, 15, 16, 24";
    e.SetVideoMode(e.params.resolutionIndex, static_cast<std::uint8_t>(*v));
    return "";
}

// What the program does when a drawing is committed to the chosen format:
// the window of the resolution, the resolution's index, a fresh start.
std::string AssignScreen(FractalEngine& e, std::string_view text) {
    std::int64_t v = 0;
    std::string error = IntegerIn(text, 1, kResolutions.size(), v);
    if (!error.empty()) return error;
    // The user counts from 1 and the array from 0.
    const Resolution& format = kResolutions[static_cast<std::size_t>(v - 1)];
    // The window's corners are inclusive, so a resolution of 320 x 200 gives 0, 0 to 319, 199.
    e.SetWindow(0, 0, format.width - 1, format.height - 1);
    e.SetPosition(0, 0);
    e.SetVideoMode(static_cast<std::uint8_t>(v), e.params.bitsPerPixel);
    return "";
}

std::string AssignInvers(FractalEngine& e, std::string_view text) {
    // The words become digits first, so one range check covers both forms. A loaded value such as
    // 2 is shown as it stands but cannot be entered here.
    const std::string upper = Upper(text);
    if (upper == "Y" || upper == "YES") text = "1";
    if (upper == "N" || upper == "NO") text = "0";
    std::int64_t v = 0;
    std::string error = IntegerIn(text, 0, 1, v);
    if (error.empty()) e.SetInvers(static_cast<std::uint8_t>(v));
    return error;
}

std::string AssignDrawStyle(FractalEngine& e, std::string_view text) {
    std::uint8_t v = 0;
    // The names in kDrawStyleNames set both the accepted words and the highest accepted number.
    std::string error = StyleValue(text, kDrawStyleNames, v);
    if (error.empty()) e.SetDrawStyle(v);
    return error;
}

std::string AssignColorsUsed(FractalEngine& e, std::string_view text) {
    std::int32_t v = 0;
    // Only the 32-bit range is checked here, so negative numbers reach the setter too.
    std::string error = Int32Value(text, v);
    if (error.empty()) e.SetColorsUsed(v);
    return error;
}

std::string AssignInnerColor(FractalEngine& e, std::string_view text) {
    std::uint8_t v = 0;
    std::string error = ByteValue(text, v);
    if (error.empty()) e.SetInnerColor(v);
    return error;
}

// The sphere angles have no setter: the dialog stores them directly.
template <bool IsX>
std::string AssignAngle(FractalEngine& e, std::string_view text) {
    Real80 v = 0;
    std::string error = RealValue(text, v);
    // The conditional yields the field itself and not a copy, so the assignment writes to the
    // chosen angle.
    if (error.empty()) (IsX ? e.params.Xwinkel : e.params.Ywinkel) = v;
    return error;
}

using P = const FractalParams&;

// The order is the order of the printed record and of the list of settable names. A null show
// makes a field that can only be set, such as screen; a null assign makes one that can only be
// shown. No entry may have both null, as ApplyAssignment calls show to explain a refusal. The size
// 36 has to grow with each added entry.
const std::array<FieldSpec, 36> kFields = {{
    {"fractalType", [](P p) { return Integer(p.fractalType, TypeNote(p.fractalType)); }, AssignType},
    {"maxIteration", [](P p) { return Integer(p.maxIteration, "Max Iteration"); }, AssignMaxIteration},
    {"bailout", [](P p) { return Real(p.bailout, "Bailout"); }, AssignBailout},
    {"xmin", [](P p) { return Real(p.xmin, "xmin"); }, AssignCorner<0>},
    {"ymin", [](P p) { return Real(p.ymin, "ymin"); }, AssignCorner<1>},
    {"xmax", [](P p) { return Real(p.xmax, "xmax"); }, AssignCorner<2>},
    {"ymax", [](P p) { return Real(p.ymax, "ymax"); }, AssignCorner<3>},
    {"special1", [](P p) { return Real(p.specialValues[0], SpecialNote(p, 0)); }, AssignSpecial<0>},
    {"special2", [](P p) { return Real(p.specialValues[1], SpecialNote(p, 1)); }, AssignSpecial<1>},
    {"special3", [](P p) { return Real(p.specialValues[2], SpecialNote(p, 2)); }, AssignSpecial<2>},
    {"special4", [](P p) { return Real(p.specialValues[3], SpecialNote(p, 3)); }, AssignSpecial<3>},
    {"renderStyle", [](P p) { return Integer(p.renderStyle, StyleNote("Style", p.renderStyle, kRenderStyles)); },
     AssignRenderStyle},
    {"resolutionIndex", [](P p) { return Integer(p.resolutionIndex, ScreenNote(p.resolutionIndex)); },
     AssignResolution},
    {"bitsPerPixel", [](P p) { return Integer(p.bitsPerPixel, std::string(ColourLabel(p.bitsPerPixel))); },
     AssignBits},
    {"screen", nullptr, AssignScreen},
    {"invers", [](P p) { return Integer(p.invers, p.invers == 1 ? "Drawing Fractal Invers: YES" : "Drawing Fractal Invers: NO"); },
     AssignInvers},
    {"drawStyle", [](P p) { return Integer(p.drawStyle, StyleNote("Drawstyle", p.drawStyle, kDrawStyleNames)); },
     AssignDrawStyle},
    {"percentRed", [](P p) { return Integer(p.percentRed, "Percent for Red Color"); }, AssignPercent<0>},
    {"percentGreen", [](P p) { return Integer(p.percentGreen, "Percent for Green Color"); }, AssignPercent<1>},
    {"percentBlue", [](P p) { return Integer(p.percentBlue, "Percent for Blue Color"); }, AssignPercent<2>},
    {"colorsUsed", [](P p) { return Integer(p.colorsUsed, "Use how many colors to draw"); }, AssignColorsUsed},
    {"innerColor", [](P p) { return Integer(p.innerColor, "Color of the inner Circle"); }, AssignInnerColor},
    {"windowX1", [](P p) { return Integer(p.windowX1); }, AssignWindow<0>},
    {"windowY1", [](P p) { return Integer(p.windowY1); }, AssignWindow<1>},
    {"windowX2", [](P p) { return Integer(p.windowX2); }, AssignWindow<2>},
    {"windowY2", [](P p) { return Integer(p.windowY2); }, AssignWindow<3>},
    {"sphereCenterX", [](P p) { return Integer(p.sphereCenterX, "written by Draw"); }, nullptr},
    {"sphereCenterY", [](P p) { return Integer(p.sphereCenterY, "written by Draw"); }, nullptr},
    {"sphereRadius", [](P p) { return Integer(p.sphereRadius, "written by Draw"); }, nullptr},
    {"Xwinkel", [](P p) { return Real(p.Xwinkel, "Xwinkel"); }, AssignAngle<true>},
    {"Ywinkel", [](P p) { return Real(p.Ywinkel, "Ywinkel"); }, AssignAngle<false>},
    {"reserved1", [](P p) { return Raw(p.reserved1); }, nullptr},
    {"drawStatus", [](P p) { return Integer(p.drawStatus, "written by Draw"); }, nullptr},
    {"posx", [](P p) { return Integer(p.posx, "Calc at posx"); }, AssignPosition<0>},
    {"posy", [](P p) { return Integer(p.posy, "Calc at posy"); }, AssignPosition<1>},
    {"reserved2", [](P p) { return Raw(p.reserved2); }, nullptr},
}};

}  // namespace

// The name must match exactly, including case, as in Xwinkel. The pointer is into the constant
// table and stays valid while the program runs; an unknown name gives null.
const FieldSpec* FindField(std::string_view name) {
    for (const FieldSpec& field : kFields) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

// Goes by assign alone, so screen is listed although it is never shown, and fields that Draw
// writes are left out.
std::vector<std::string_view> SettableFieldNames() {
    std::vector<std::string_view> names;
    for (const FieldSpec& field : kFields) {
        if (field.assign != nullptr) names.push_back(field.name);
    }
    return names;
}

void ShowRecord(const FractalParams& params, std::ostream& out) {
    auto line = [&out](std::string_view name, const ShownValue& shown) {
        std::string text = std::string(name);
        // Pads to 15, the length of resolutionIndex, so the equals signs line up. The max keeps a
        // longer name from being cut by resize.
        text.resize(std::max<std::size_t>(text.size(), 15), ' ');
        text += " = " + shown.value;
        if (!shown.note.empty()) {
            // Notes start in one column while the value has at most 26 characters (15 + 3 + 26 =
            // 44); a longer value pushes its note to the right.
            text.resize(std::max<std::size_t>(text.size(), 44), ' ');
            text += "  # " + shown.note;
        }
        out << text << '\n';
    };
    for (const FieldSpec& field : kFields) {
        if (field.show != nullptr) line(field.name, field.show(params));
    }
}

std::string ApplyAssignment(FractalEngine& engine, std::string_view assignment) {
    // Splits at the first equals sign; any further one belongs to the value. Blanks are not
    // removed, so "xmin = 1" looks for a field named "xmin " and fails.
    const auto equals = assignment.find('=');
    if (equals == std::string_view::npos) return Quoted(assignment) + " is not of the form field=value";
    const std::string_view name = assignment.substr(0, equals);
    const std::string_view value = assignment.substr(equals + 1);
    const FieldSpec* field = FindField(name);
    if (field == nullptr) return "unknown field " + Quoted(name);
    // The field's note serves as the reason, as in "drawStatus cannot be set (written by Draw)".
    if (field->assign == nullptr)
        return std::string(name) + " cannot be set (" + field->show(engine.params).note + ")";
    const std::string error = field->assign(engine, value);
    // The field name is put in front of the message, as in "innerColor: '300' is out of range
    // 0..255".
    return error.empty() ? "" : std::string(name) + ": " + error;
}

}  // namespace vessantor::cli
