#include "shell/command_line.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "frontend/terminal_picture.hpp"
#include "host/build_version.hpp"
#include "host/install_layout.hpp"

namespace vessantor {

namespace {

constexpr unsigned kMostThreads = 1024;

bool ParseThreads(std::string_view text, unsigned& threads) {
    unsigned value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value < 1 || value > kMostThreads) return false;
    threads = value;
    return true;
}

// The one table of options: the parser, the help text and OptionNames all
// read it, so none can miss an option the others know.
struct Parser {
    // An option naming a file; given twice, the last one counts.
    void AddFileOption(const char* name, std::string& file, const char* help) {
        app.add_option(name, file, help)->type_name("FILE")->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }

    explicit Parser(HostOptions& options) : app("", "vessantor") {
        app.set_help_flag();  // -h and --help are plain flags: main prints UsageText
        app.allow_windows_style_options(false);  // "/DEMO" is the program's argument, not an option
        const auto last = CLI::MultiOptionPolicy::TakeLast;
        app.add_option("--threads", threadsText, "compute on N threads, 1 to 1024 (default: all cores)")
            ->type_name("N")
            ->multi_option_policy(last)
            ->check(CLI::Validator(
                [](std::string& text) {
                    unsigned ignored = 0;
                    return ParseThreads(text, ignored) ? std::string()
                                                       : "wants a whole number from 1 to 1024, not '" + text + "'";
                },
                ""));
        app.add_flag("--png", options.writePng, "batch render: also write NAME.PNG beside NAME.PCX");
        app.add_flag("--headless", options.headless, "no window, even when a display is there");
        app.add_flag("--terminal", options.terminal, "run in the terminal, even when a display is there");
        app.add_option("--terminal-graphics", options.terminalGraphics,
                       "pictures in a terminal: auto, blocks, sixel or kitty")
            ->type_name("KIND")
            ->multi_option_policy(last)
            ->check(CLI::Validator(
                [](std::string& text) {
                    return ParsePictureKind(text) ? std::string()
                                                  : "wants auto, blocks, sixel or kitty, not '" + text + "'";
                },
                ""));
        AddFileOption("--keys", options.keysFile, "feed the key script FILE (runs headless)");
        AddFileOption("--screen-dump", options.screenDump, "write the text screen to FILE at exit");
        AddFileOption("--frame-dump", options.frameDump, "write the graphics screen to FILE (PNG) at exit");
        AddFileOption("--screen-png", options.screenPng, "write the text screen to FILE (PNG) at exit");
        app.add_flag("-h,--help", options.showHelp, "show this help and exit");
        app.add_flag("--version", options.showVersion, "show the version and exit");
        app.add_option("arguments", options.arguments, "NAME [/DEMO]");
    }

    CLI::App app;
    std::string threadsText;
};

// CLI11's messages start with the option ("--keys: 1 required FILE missing");
// ours say the same in the GNU way.
std::string ErrorText(const CLI::ParseError& problem, const CLI::App& app) {
    const std::string message = problem.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&problem) != nullptr) {
        const std::vector<std::string> extras = app.remaining();
        return "unrecognized option '" + (extras.empty() ? message : extras.front()) + "'";
    }
    const std::size_t colon = message.find(": ");
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&problem) != nullptr && colon != std::string::npos &&
        message.ends_with("missing"))
        return "option '" + message.substr(0, colon) + "' needs a value";
    if (dynamic_cast<const CLI::ValidationError*>(&problem) != nullptr && colon != std::string::npos)
        return "option '" + message.substr(0, colon) + "' " + message.substr(colon + 2);
    // A switch given a value it cannot read as yes or no ("--png=foo"):
    // CLI11 says "Could not convert: --png = foo".
    constexpr std::string_view kConvert = "Could not convert: ";
    if (dynamic_cast<const CLI::ConversionError*>(&problem) != nullptr && message.starts_with(kConvert)) {
        const std::string rest = message.substr(kConvert.size());
        const std::size_t equals = rest.find(" = ");
        if (equals != std::string::npos)
            return "option '" + rest.substr(0, equals) + "' takes no value, not '" + rest.substr(equals + 3) + "'";
    }
    return message;
}

}  // namespace

std::string VersionText() { return "vessantor " VESSANTOR_VERSION; }

std::vector<std::string> OptionNames() {
    HostOptions ignored;
    Parser parser(ignored);
    std::vector<std::string> names;
    for (const CLI::Option* option : parser.app.get_options()) {
        if (option->get_positional()) continue;
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
    return names;
}

std::string UsageText() {
    HostOptions ignored;
    Parser parser(ignored);
    std::string text =
        "usage: vessantor [OPTION]...              the interactive program\n"
        "       vessantor [OPTION]... NAME [/DEMO]  draw NAME.VSR, save it and NAME.PCX\n"
        "                                          (/DEMO: draw, save nothing)\n"
        "options:\n";
    std::vector<std::pair<std::string, std::string>> lines;  // names and value, what it does
    std::size_t widest = 0;
    for (const CLI::Option* option : parser.app.get_options()) {
        if (option->get_positional()) continue;
        std::string names;
        for (const std::string& name : option->get_snames()) names += "-" + name + ", ";
        for (const std::string& name : option->get_lnames()) names += "--" + name;
        if (option->get_type_size() != 0) names += " " + option->get_type_name();
        widest = std::max(widest, names.size());
        lines.emplace_back(names, option->get_description());
    }
    for (auto& [names, description] : lines) {
        names.resize(widest, ' ');
        text += "  " + names + "  " + description + "\n";
    }
    text += "'--' ends the options. Exit status: 0 done, 1 NAME.VSR missing or unreadable,\n"
            "2 bad option or failed render, 3 key script spent. See vessantor(1).\n";
    const std::string examples = FindSharedFile(SharedDataRoots(), kExamplesRelative);
    if (!examples.empty())
        text += "Examples: " + examples + "\n(copy NAME.VSR from there to a folder, run vessantor NAME in it)\n";
    return text;
}

bool ParseCommandLine(int argc, char** argv, HostOptions& options, std::string& error) {
    Parser parser(options);
    try {
        parser.app.parse(argc, argv);
    } catch (const CLI::ParseError& problem) {
        error = ErrorText(problem, parser.app);
        return false;
    }
    if (!parser.threadsText.empty()) ParseThreads(parser.threadsText, options.threads);
    return true;
}

}  // namespace vessantor
