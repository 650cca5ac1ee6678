#include "cli/vsr.hpp"

#include <ostream>
#include <span>

#include "cli/record_fields.hpp"
#include "cli/text_values.hpp"
#include "engine/engine.hpp"
#include "engine/param_file.hpp"

namespace vessantor::cli {

namespace {

constexpr const char* kUsage =
    "usage: vsr show FILE\n"
    "       vsr new FILE TYPE [field=value ...]\n"
    "       vsr set FILE field=value [field=value ...]\n"
    "       vsr --help\n"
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
    "stays exactly as it was.\n"
    "\n"
    "Exit status: 0 ok, 1 file error (cannot read or write FILE, or FILE is not\n"
    "a 500-byte parameter file), 2 usage error (bad command, unknown field,\n"
    "value that does not parse or is out of range).\n";

// The program's own messages for the two codes a parameter file can give.
std::string FileErrorText(ErrorCode code) {
    switch (code) {
        case ErrorCode::DiskError: return "Error at disk access";
        case ErrorCode::NotOwnParamFile: return "Not an original PLM File";
        default: return "Unknown Error ! ";
    }
}

int UsageError(std::ostream& err, const std::string& message) {
    err << "vsr: " << message << "\n" << kUsage;
    return kExitUsageError;
}

int FileError(std::ostream& err, const std::string& file, ErrorCode code) {
    err << "vsr: " << file << ": " << FileErrorText(code) << "\n";
    return kExitFileError;
}

// Applies every assignment in order; on the first bad one tells why.
bool ApplyAll(FractalEngine& engine, std::span<const std::string> assignments, std::ostream& err) {
    for (const std::string& assignment : assignments) {
        const std::string error = ApplyAssignment(engine, assignment);
        if (!error.empty()) {
            err << "vsr: " << error << "\n";
            return false;
        }
    }
    return true;
}

int Show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) return UsageError(err, "show takes one FILE");
    FractalEngine engine;
    if (const ErrorCode code = LoadParams(engine, args[1]); code != ErrorCode::NoError)
        return FileError(err, args[1], code);
    ShowRecord(engine.params, out);
    return kExitOk;
}

int New(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() < 3) return UsageError(err, "new takes a FILE and a TYPE");
    const auto type = ParseFractalType(args[2]);
    if (!type) return UsageError(err, "'" + args[2] + "' is no fractal type (a name such as MANDELBROT, or 1..18)");
    FractalEngine engine;
    engine.LoadTypeDefaults(*type);
    engine.SetWindow(0, 0, 319, 199);
    engine.SetVideoMode(1, 8);
    if (!ApplyAll(engine, std::span(args).subspan(3), err)) return kExitUsageError;
    if (const ErrorCode code = SaveParams(engine, args[1]); code != ErrorCode::NoError)
        return FileError(err, args[1], code);
    return kExitOk;
}

int Set(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() < 3) return UsageError(err, "set takes a FILE and at least one field=value");
    FractalEngine engine;
    if (const ErrorCode code = LoadParams(engine, args[1]); code != ErrorCode::NoError)
        return FileError(err, args[1], code);
    if (!ApplyAll(engine, std::span(args).subspan(2), err)) return kExitUsageError;
    if (const ErrorCode code = SaveParams(engine, args[1]); code != ErrorCode::NoError)
        return FileError(err, args[1], code);
    return kExitOk;
}

}  // namespace

int RunVsr(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return UsageError(err, "no command");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return kExitOk;
    }
    if (command == "show") return Show(args, out, err);
    if (command == "new") return New(args, err);
    if (command == "set") return Set(args, err);
    return UsageError(err, "unknown command '" + command + "'");
}

}  // namespace vessantor::cli
