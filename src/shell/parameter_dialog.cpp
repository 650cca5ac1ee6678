/*
 * Runs the full-screen form that edits the current fractal. Form asks its questions group by
 * group, with defaults taken mostly from the engine's record, and collects most answers in an
 * EditedValues. Render style, sphere angles and the invert flag go straight to the engine, the
 * save name to the shell state. Only a final yes passes the collected values on through HandOver
 * and then commits the screen format; a no drops them and shows the actual values instead.
 */
#include "shell/parameter_dialog.hpp"

#include <array>
#include <string>

#include "engine/engine.hpp"
#include "engine/type_table.hpp"
#include "shell/field_input.hpp"
#include "shell/file_names.hpp"
#include "shell/help_texts.hpp"
#include "tui/help_window.hpp"
#include "shell/info_screens.hpp"
#include "shell/session.hpp"
#include "shell/shell_state.hpp"
#include "tui/line_editor.hpp"

namespace vessantor {

namespace {

constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kYellow = 14;

// "0 = Normal   1 = Smurf    2 = Decomp": the styles first..last, each but
// the last in 13 columns.
std::string StyleChoices(std::uint8_t first, std::uint8_t last) {
    std::string line;
    for (std::uint8_t style = first; style <= last; ++style) {
        std::string choice = std::to_string(style) + " = " + std::string(kDrawStyleNames[style]);
        // resize also cuts: after "0 = " nine characters are left for the name, so a longer one
        // would lose its end.
        if (style != last) choice.resize(13, ' ');
        line += choice;
    }
    return line;
}
constexpr int kLeft = 2;
constexpr int kRight = 35;
constexpr int kNumberWidth = 10;
constexpr int kRealWidth = 18;
constexpr int kBailoutDecimals = 4;
constexpr int kCornerDecimals = 14;
constexpr int kAngleDecimals = 8;

// The values that reach the engine only when the user draws now.
struct EditedValues {
    // The field types here decide how much of a typed integer survives LowBits.
    std::uint16_t maxIteration = 0;
    Real80 bailout = 0;
    Real80 xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    std::array<Real80, 4> specials{};
    std::uint8_t drawStyle = 0;
    std::uint8_t innerColor = 0;
    std::int32_t colorsUsed = 0;
    std::uint8_t red = 0, green = 0, blue = 0;
};

std::string Decimal(long long value) { return std::to_string(value); }

// Typed integers keep their low bits in the field's width.
template <typename T>
T LowBits(std::int64_t value) {
    // For example, 300 typed for an 8-bit field becomes 44, and -1 becomes 255.
    return static_cast<T>(value);
}

// Asks the questions from top to bottom. row_ carries the next free row from one group to the
// next, so the Ask methods depend on being called in the dialog's order. The window and the engine
// are only referenced and must outlive the form.
class Form {
public:
    Form(TextWindow& window, FractalEngine& engine) : window_(window), engine_(engine) {}

    // Rows 1..4: iteration limit, bailout, corners.
    void AskLimits(EditedValues& v) {
        const FractalParams& p = engine_.params;
        v.maxIteration = LowBits<std::uint16_t>(
            AskInteger(window_, "Max Iteration  : ", {kLeft, 1, kNumberWidth}, Decimal(p.maxIteration)));
        v.bailout = AskRealOrKeep(window_, "Bailout : ", {kRight, 1, kRealWidth}, p.bailout, kBailoutDecimals);
        v.xmin = AskRealOrKeep(window_, "xmin  : ", {kLeft, 3, kRealWidth}, p.xmin, kCornerDecimals);
        v.xmax = AskRealOrKeep(window_, "xmax  : ", {kRight, 3, kRealWidth}, p.xmax, kCornerDecimals);
        v.ymin = AskRealOrKeep(window_, "ymin  : ", {kLeft, 4, kRealWidth}, p.ymin, kCornerDecimals);
        v.ymax = AskRealOrKeep(window_, "ymax  : ", {kRight, 4, kRealWidth}, p.ymax, kCornerDecimals);
        // Rows 1, 3 and 4 are used and row 2 stays blank; 5 is where the colouring starts if no
        // special value is asked for.
        row_ = 5;
    }

    // One row per value the type labels; unlabelled ones keep their value.
    void AskSpecials(EditedValues& v) {
        const FractalParams& p = engine_.params;
        // Copied before any return, so that HandOver gives back unchanged whatever is not asked
        // for.
        v.specials = p.specialValues;
        if (!IsCatalogueType(p.fractalType)) return;
        const FractalTypeRow& type = FractalTypeTable(p.fractalType);
        // An empty first label skips the whole group, and row_ stays at 5.
        if (type.paramName[0].empty()) return;
        // Leaves row 5 blank above the special values. Two labels take rows 6 and 7, and the
        // colouring then starts at 8.
        row_ = 6;
        for (std::size_t s = 0; s < v.specials.size(); ++s) {
            if (type.paramName[s].empty()) continue;
            v.specials[s] =
                AskRealOrKeep(window_, type.paramName[s], {kLeft, row_, kRealWidth}, v.specials[s], kCornerDecimals);
            ++row_;
        }
    }

    void AskColouring(EditedValues& v) {
        const FractalParams& p = engine_.params;
        window_.WriteCentered(row_, "Which spezial Drawstyle ?", kYellow);
        window_.WriteText(5, row_ + 1, StyleChoices(kDrawNormal, kDrawDecomp), kWhite);
        window_.WriteText(5, row_ + 2, StyleChoices(kDrawFill, kDrawPotential), kWhite);
        row_ += 3;
        v.drawStyle = LowBits<std::uint8_t>(AskInteger(window_, "Drawstyle                   : ", {kLeft, row_++, 3},
                                                       Decimal(p.drawStyle), [](std::int64_t value) {
                                                           // Tests the narrowed value, the same one that is
                                                           // stored: 256 passes as 0, and no style above
                                                           // kDrawPotential gets through.
                                                           return LowBits<std::uint8_t>(value) <= kDrawPotential;
                                                       }));
        v.innerColor = LowBits<std::uint8_t>(AskInteger(window_, "Color of the inner Circle   : ",
                                                        {kLeft, row_++, kNumberWidth}, Decimal(p.innerColor)));
        v.colorsUsed = LowBits<std::int32_t>(AskInteger(window_, "Use how many colors to draw : ",
                                                        {kLeft, row_++, kNumberWidth}, Decimal(p.colorsUsed)));
        window_.WriteCentered(row_++, " How many percent should Vessantor use to draw ? ", kWhite);
        v.red = LowBits<std::uint8_t>(AskInteger(window_, "For Red   : ", {kLeft, row_, 5}, Decimal(p.percentRed)));
        v.green = LowBits<std::uint8_t>(AskInteger(window_, "For Green : ", {30, row_, 5}, Decimal(p.percentGreen)));
        v.blue = LowBits<std::uint8_t>(AskInteger(window_, "For Blue  : ", {60, row_, 5}, Decimal(p.percentBlue)));
        // The three percentages share one row; the extra step leaves a blank one below. The group
        // takes nine rows in all, so a start at 5 ends at 14.
        row_ += 2;
    }

    // Set at once, as are the sphere's angles.
    void AskRenderStyle() {
        const std::string letter =
            AskText(window_, "Draw (N)ormal, (S)phere or (F)ast Style ?", {kLeft, row_, 5}, "F",
                    [](std::string_view text) { return text.size() == 1 && StyleOf(text[0]) >= 0; });
        // An empty answer counts as F, which also keeps letter[0] from being read on an empty
        // string. The validator lets no other letter through, so the -1 of StyleOf does not reach
        // the cast.
        engine_.SetRenderStyle(static_cast<std::uint8_t>(StyleOf(letter.empty() ? 'F' : letter[0])));
        ++row_;
        // Only a sphere has angles to ask for; the other styles leave both angles as they are and
        // use no row for them.
        if (engine_.params.renderStyle != kRenderSphere) return;
        FractalParams& p = engine_.params;
        p.Xwinkel = AskRealOrKeep(window_, "Xwinkel : ", {kLeft, row_, kRealWidth}, p.Xwinkel, kAngleDecimals);
        p.Ywinkel = AskRealOrKeep(window_, "Ywinkel : ", {kRight, row_, kRealWidth}, p.Ywinkel, kAngleDecimals);
        ++row_;
    }

    void AskInvers() {
        window_.WriteText(kLeft, row_++, "Drawing Fractal Invers (Y/N) ?", kWhite);
        engine_.SetInvers(AskYesNo(window_.machine(), false) ? 1 : 0);
    }

    // Always cleared first; once yes was answered a name must be given.
    void AskSaveName(std::string& saveName) {
        saveName.clear();
        window_.WriteText(kLeft, row_++, "Save Picture of Fractal ? (Y/N)", kWhite);
        if (!AskYesNo(window_.machine(), false)) return;
        // row_ is not advanced past the name; AskDrawNow does that whether or not a name was asked
        // for.
        saveName = AskText(window_, "Name of the File : ", {kLeft, row_, 8}, "", IsSavableName);
    }

    bool AskDrawNow() {
        // Steps over the row kept for the file name. In the longest form, with four special values
        // and a sphere, this question lands on row 24.
        ++row_;
        window_.WriteCentered(row_, "Draw Fractal now ? (Y/N)", kYellow);
        return AskYesNo(window_.machine(), true);
    }

private:
    static int StyleOf(char letter) {
        switch (letter) {
            case 'N': case 'n': return kRenderNormal;
            case 'S': case 's': return kRenderSphere;
            case 'F': case 'f': return kRenderFast;
            default: return -1;
        }
    }

    TextWindow& window_;
    FractalEngine& engine_;
    int row_ = 1;
};

// Takes every field of v, so all the groups that fill it must have been asked first: a skipped one
// would hand over the zeros of EditedValues.
void HandOver(FractalEngine& engine, const EditedValues& v) {
    engine.SetMaxIteration(v.maxIteration);
    engine.SetBailout(v.bailout);
    // SetCorners takes the lower pair and then the upper pair, not the order in which the form
    // asks: xmin, xmax, ymin, ymax.
    engine.SetCorners(v.xmin, v.ymin, v.xmax, v.ymax);
    engine.SetSpecialValues(v.specials[0], v.specials[1], v.specials[2], v.specials[3]);
    engine.SetDrawStyle(v.drawStyle);
    engine.SetInnerColor(v.innerColor);
    engine.SetColorsUsed(v.colorsUsed);
    engine.SetPercents(v.red, v.green, v.blue);
}

}  // namespace

// resolutionIndex counts from 1 and colourIndex from 0, hence the different bounds: an index equal
// to the table's size is the last resolution but already past the last depth. Both are checked
// before the first setter, so the format changes as a whole or not at all.
void CommitScreenFormat(FractalEngine& engine, const ShellState& state) {
    // The menus give only rows the tables have; anything else leaves the
    // format for the mode switch to refuse.
    if (state.resolutionIndex < 1 || state.resolutionIndex > kResolutionTable.size() ||
        state.colourIndex >= kColourDepths.size())
        return;
    const ResolutionRow& r = ResolutionTable(state.resolutionIndex);
    engine.SetWindow(r.left, r.top, r.right, r.bottom);
    engine.SetPosition(0, 0);
    engine.SetVideoMode(state.resolutionIndex, ColourDepthTable(state.colourIndex).bits);
}

bool ParameterDialog(Session& session) {
    TextWindow& window = session.windows.inputValues;
    FractalEngine& engine = session.engine();
    window.Open();
    // The handler holds a reference to session and the window outlives this call, so it is taken
    // off again before the window closes.
    window.onHelp = [&session] { ShowHelpWindow(session.machine(), FormHelp()); };
    Form form(window, engine);
    EditedValues values;
    form.AskLimits(values);
    form.AskSpecials(values);
    form.AskColouring(values);
    form.AskRenderStyle();
    form.AskInvers();
    form.AskSaveName(session.state().saveName);
    // The answers given at once are already in effect here; a no does not undo them.
    const bool drawNow = form.AskDrawNow();
    if (drawNow) {
        HandOver(engine, values);
        CommitScreenFormat(engine, session.state());
    }
    window.onHelp = nullptr;
    window.Close();
    // Comes after Close, so the values are shown once the form is gone.
    if (!drawNow) ShowActualValues(session);
    return drawNow;
}

}  // namespace vessantor
