/*
 * Runs one vsr command from its words to an exit status. CommandLine sorts the words into flags, a
 * command and that command's arguments; RunVsr then answers help and version itself or passes the
 * words to Show, New or Set. New and Set prepare the record in a FractalEngine in memory, apply
 * the assignments in order and write the file as their last step, so an early return leaves it
 * untouched.
 */
#include "cli/vsr.hpp"

#include <CLI/CLI.hpp>

#include <ostream>
#include <span>

#include "cli/record_fields.hpp"
#include "cli/record_file.hpp"
#include "cli/text_values.hpp"
#include "engine/engine.hpp"
#include "host/build_version.hpp"
#include "host/utf8.hpp"

namespace vessantor::cli {

namespace {

// The type range, the screen size and the exit statuses are spelled out by hand, so a change to
// New or to the kExit constants must be repeated here.
constexpr const char* kUsage =
    "usage: vsr show FILE\n"
    "       vsr new FILE TYPE [field=value ...]\n"
    "       vsr set FILE field=value [field=value ...]\n"
    "       vsr --help | --version\n"
    "\n"
    "Parameter files (.VSR) hold the 500-byte record of one fractal.\n"
    "  show  prints every field as 'field = value  # the program's text for it'.\n"
    "        Reals carry all their digits; reals that print cannot carry (NaN\n"
    "        payloads, odd encodings) add their 10 bytes in hex; the reserved\n"
    "        byte ranges are shown in hex, or as 'zero'.\n"
    "  new   writes a fresh record of TYPE (a name such as MANDELBROT or JULIA, any\n"
    "        case, or a number 1..18) for the 320 x 200 screen in 256 colours,\n"
    "        then applies the assignments. An existing FILE is replaced.\n"
    "  set   changes fields of FILE, left to right, as the program's dialogs do:\n"
    "        fractalType loads the type's defaults, percentages above 100 become\n"
    "        100, screen=1..5 sets the window and resolution of that Resolution\n"
    "        menu row and restarts the drawing. Reals accept nan and inf.\n"
    "        Fields that Draw writes and the reserved bytes cannot be set.\n"
    "Every assignment is checked before anything is written: on any error FILE\n"
    "stays exactly as it was. FILE is the name exactly as given, in its case.\n"
    "\n"
    "Exit status: 0 ok, 1 file error (cannot read or write FILE, or FILE is not\n"
    "a 500-byte parameter file), 2 usage error (bad command, unknown field,\n"
    "value that does not parse or is out of range).\n";

// The commands and options. CLI11 gives the GNU conventions (--, -h,
// --version, options anywhere) and its own checks of the word counts.
struct CommandLine {
    // The flags, the word options and the help callback hold pointers into this object, so it must
    // stay where it was built.
    CommandLine() : app("", "vsr") {
        // Without an argument this removes CLI11's built-in help flag, which would end the parse
        // with an exception; -h becomes a plain bool that RunVsr tests.
        app.set_help_flag();
        app.add_flag("-h,--help", help);
        app.add_flag("--version", version);
        // Zero commands must pass, or "vsr --help" alone would be an error; Parse refuses the
        // other cases without a command.
        app.require_subcommand(0, 1);
        // Subcommands inherit this setting when they are created, so it has to come before the
        // first add_subcommand.
        app.fallthrough();  // "vsr show F --help" is the same --help
        show = app.add_subcommand("show");
        // words is a vector, so FILE accepts several words and Show reports a wrong count itself.
        show->add_option("FILE", words);
        make = app.add_subcommand("new");
        make->add_option("words", words);
        set = app.add_subcommand("set");
        set->add_option("words", words);
        app.add_subcommand("help")->callback([this] { helpCommand = true; });
        // The empty filter selects all subcommands; with no argument get_subcommands returns only
        // those that were parsed.
        for (CLI::App* command : app.get_subcommands({})) command->set_help_flag();
    }

    bool Parse(const std::vector<std::string>& args, std::string& error) {
        try {
            std::vector<std::string> reversed(args.rbegin(), args.rend());  // what CLI11 takes
            app.parse(reversed);
        } catch (const CLI::ParseError& problem) {
            error = ErrorText(problem);
            return false;
        }
        if (!help && !version && !helpCommand && app.get_subcommands().empty()) {
            error = "no command";
            return false;
        }
        return true;
    }

    // Keeps CLI11's own text except for leftover words, where the first one is named. For "vsr
    // foo" no command was parsed, which gives "unknown command 'foo'"; a leftover starting with a
    // dash is reported as an option whether or not there was a command.
    std::string ErrorText(const CLI::ParseError& problem) const {
        const std::string message = problem.what();
        if (dynamic_cast<const CLI::ExtrasError*>(&problem) == nullptr) return message;
        std::vector<std::string> extras = app.remaining();
        for (const CLI::App* command : app.get_subcommands()) {
            const std::vector<std::string> more = command->remaining();
            extras.insert(extras.end(), more.begin(), more.end());
        }
        if (extras.empty()) return message;
        if (extras.front().starts_with("-")) return "unrecognized option '" + extras.front() + "'";
        if (app.get_subcommands().empty()) return "unknown command '" + extras.front() + "'";
        return "'" + extras.front() + "' is one word too many";
    }

    CLI::App app;
    CLI::App* show = nullptr;
    CLI::App* make = nullptr;
    CLI::App* set = nullptr;
    bool help = false;
    bool version = false;
    bool helpCommand = false;
    std::vector<std::string> words;  // after the command; each command counts its own
};

// Every message may name a file or repeat a word of the command line, so
// each is escaped whole before it reaches the terminal.
void Tell(std::ostream& err, const std::string& message) { err << "vsr: " << ShownText(message) << "\n"; }

int UsageError(std::ostream& err, const std::string& message) {
    Tell(err, message);
    err << "Try 'vsr --help' for more information.\n";
    return kExitUsageError;
}

int FileError(std::ostream& err, const std::string& file, const std::string& reason) {
    Tell(err, file + ": " + reason);
    return kExitFileError;
}

// Applies every assignment in order; on the first bad one tells why.
bool ApplyAll(FractalEngine& engine, std::span<const std::string> assignments, std::ostream& err) {
    for (const std::string& assignment : assignments) {
        const std::string error = ApplyAssignment(engine, assignment);
        if (!error.empty()) {
            Tell(err, error);
            // Assignments before the bad one stay in the engine; they are dropped because both
            // callers return without writing.
            return false;
        }
    }
    return true;
}

int Show(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    if (words.size() != 1) return UsageError(err, "show takes one FILE");
    const std::string& file = words[0];
    FractalParams params;
    if (const std::string reason = ReadRecordFile(file, params); !reason.empty()) return FileError(err, file, reason);
    ShowRecord(params, out);
    return kExitOk;
}

int New(const std::vector<std::string>& words, std::ostream& err) {
    if (words.size() < 2) return UsageError(err, "new takes a FILE and a TYPE");
    const std::string& file = words[0];
    const std::string& typeText = words[1];
    const auto type = ParseFractalType(typeText);
    if (!type) return UsageError(err, "'" + typeText + "' is no fractal type (a name such as MANDELBROT, or 1..18)");
    FractalEngine engine;
    engine.LoadTypeDefaults(*type);
    // The corners are inclusive: 0..319 by 0..199 makes 320 x 200 pixels.
    engine.SetWindow(0, 0, 319, 199);
    engine.SetVideoMode(1, 8);
    // The count check above keeps subspan(2) in range. With just FILE and TYPE the span is empty
    // and the fresh record is written without assignments. ApplyAll has already told the error, so
    // only the status is returned.
    if (!ApplyAll(engine, std::span(words).subspan(2), err)) return kExitUsageError;
    if (const std::string reason = WriteRecordFile(file, engine.params); !reason.empty())
        return FileError(err, file, reason);
    return kExitOk;
}

int Set(const std::vector<std::string>& words, std::ostream& err) {
    if (words.size() < 2) return UsageError(err, "set takes a FILE and at least one field=value");
    const std::string& file = words[0];
    FractalEngine engine;
    // The record is read straight into engine.params, not through the setters, so the assignments
    // start from the values stored in the file.
    if (const std::string reason = ReadRecordFile(file, engine.params); !reason.empty())
        return FileError(err, file, reason);
    if (!ApplyAll(engine, std::span(words).subspan(1), err)) return kExitUsageError;
    if (const std::string reason = WriteRecordFile(file, engine.params); !reason.empty())
        return FileError(err, file, reason);
    return kExitOk;
}

}  // namespace

int RunVsr(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line;
    if (args.empty()) {
        // An empty command line gets the full usage text on err, where other usage errors get a
        // one-line hint.
        Tell(err, "no command");
        err << kUsage;
        return kExitUsageError;
    }
    if (std::string error; !line.Parse(args, error)) return UsageError(err, error);
    // Tested before the commands, so "vsr show F --help" prints the usage and does not open F;
    // help also wins over --version.
    if (line.help || line.helpCommand) {
        out << kUsage;
        return kExitOk;
    }
    if (line.version) {
        out << "vsr " VESSANTOR_VERSION "\n";
        return kExitOk;
    }
    if (line.show->parsed()) return Show(line.words, out, err);
    if (line.make->parsed()) return New(line.words, err);
    // Parse has made sure there is a command, and help has returned above, so only set remains. A
    // new command needs its own test before this line or it would run as set.
    return Set(line.words, err);
}

}  // namespace vessantor::cli
