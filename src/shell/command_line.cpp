/*
 * Turns the command line into HostOptions, and makes the help text and the list of option names
 * from the same option tables. CLI11 writes the plain options straight into HostOptions, while the
 * thread count, size, supersample and band first land in Parser as text: a parse function checks
 * that text during the parse, and the same function converts it afterwards. What CLI11 throws goes
 * through ErrorText, which rewords it for the caller. UsageText and OptionNames build a Parser
 * over a throwaway HostOptions and read its tables without parsing anything.
 */
#include "shell/command_line.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "export/poster_render.hpp"
#include "frontend/terminal_picture.hpp"
#include "host/build_version.hpp"
#include "host/install_layout.hpp"

namespace vessantor {

namespace {

// The help lines and the error messages for --threads spell this limit out as 1024, so they have
// to change with it.
constexpr unsigned kMostThreads = 1024;

// The whole text has to be one decimal number: from_chars skips no blanks and takes no '+', and
// the end check turns down a tail, so "8" passes while "", " 8", "+8" and "8k" fail. `threads` is
// written only on success.
bool ParseThreads(std::string_view text, unsigned& threads) {
    unsigned value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value < 1 || value > kMostThreads) return false;
    threads = value;
    return true;
}

// "WxH", each side 1..65535.
bool ParseSize(std::string_view text, std::uint32_t& width, std::uint32_t& height) {
    // The split is at the first 'x', and each half must then be used up completely. "1920x1080"
    // gives "1920" and "1080"; "640x480x2" gives "480x2" as its second half, where from_chars
    // stops at the 'x' short of the end, so it fails.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const std::string_view w = text.substr(0, x), h = text.substr(x + 1);
    std::uint32_t a = 0, b = 0;
    const auto [endW, problemW] = std::from_chars(w.data(), w.data() + w.size(), a);
    const auto [endH, problemH] = std::from_chars(h.data(), h.data() + h.size(), b);
    // An upper-range check alone is not enough for values beyond 32 bits: from_chars reports those
    // through its error code and leaves the number at 0.
    if (w.empty() || h.empty() || problemW != std::errc() || problemH != std::errc() || endW != w.data() + w.size() ||
        endH != h.data() + h.size() || a < 1 || b < 1 || a > kPosterLargestSide || b > kPosterLargestSide)
        return false;
    // Both sides are stored together after every test has passed, so a bad height never leaves a
    // new width behind.
    width = a;
    height = b;
    return true;
}

// "K/N" with 1 <= K <= N <= 65535.
bool ParseBand(std::string_view text, std::uint32_t& band, std::uint32_t& bands) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view k = text.substr(0, slash), n = text.substr(slash + 1);
    std::uint32_t a = 0, b = 0;
    const auto [endK, problemK] = std::from_chars(k.data(), k.data() + k.size(), a);
    const auto [endN, problemN] = std::from_chars(n.data(), n.data() + n.size(), b);
    // Three comparisons cover both ranges: a >= 1 with a <= b also keeps b above 0, and b's upper
    // limit also holds a. "2/4" passes, "0/4" and "5/4" fail. The number of bands shares its limit
    // with the sides of the picture.
    if (k.empty() || n.empty() || problemK != std::errc() || problemN != std::errc() || endK != k.data() + k.size() ||
        endN != n.data() + n.size() || a < 1 || a > b || b > kPosterLargestSide)
        return false;
    band = a;
    bands = b;
    return true;
}

// The number is signed here, so "-2" is read as a number and then fails the range test, with the
// same result as text that is no number.
bool ParseSupersample(std::string_view text, int& k) {
    int value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value < 1 || value > kPosterLargestSupersample)
        return false;
    k = value;
    return true;
}

// A check for CLI11 from a parse function and what the option wants.
template <typename Parse>
CLI::Validator Wants(const char* wanted, Parse parse) {
    // CLI11 takes an empty string from a validator as a pass and anything else as the message,
    // which it puts behind the option's name and ": ". ErrorText relies on that form, so `wanted`
    // has to read on from "wants ": "--size: wants WxH with sides from 1 to 65535, not '9'".
    return CLI::Validator(
        [wanted, parse](std::string& text) {
            return parse(text) ? std::string() : std::string("wants ") + wanted + ", not '" + text + "'";
        },
        "");
}

// The one table of options: the parser, the help text and OptionNames all
// read it, so none can miss an option the others know.
struct Parser {
    // An option naming a file; given twice, the last one counts.
    void AddFileOption(const char* name, std::string& file, const char* help) {
        app.add_option(name, file, help)->type_name("FILE")->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }

    // CLI11 keeps references to the variables named here, so `options` has to live as long as the
    // Parser that is bound to it.
    explicit Parser(HostOptions& options) : app("", "vessantor") {
        app.set_help_flag();  // -h and --help are plain flags: main prints UsageText
        app.allow_windows_style_options(false);  // "/DEMO" is the program's argument, not an option
        const auto last = CLI::MultiOptionPolicy::TakeLast;
        app.add_option("--threads", threadsText, "compute on N threads, 1 to 1024 (default: all cores)")
            ->type_name("N")
            ->multi_option_policy(last)
            ->check(CLI::Validator(
                [](std::string& text) {
                    // The check only needs the verdict; the number itself is read again from
                    // threadsText after the parse.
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
        app.add_flag("--draw", options.drawAtStart,
                     "start in a picture of NAME.VSR (or the defaults)");
        app.add_flag("-h,--help", options.showHelp, "show this help and exit");
        app.add_flag("--version", options.showVersion, "show the version and exit");
        // A vector takes any number of words, so the parser accepts several; the limit of one with
        // --draw is applied in ParseCommandLine.
        app.add_option("arguments", options.arguments, "NAME [/DEMO]");
        AddPoster(options.poster);
        AddVideoCommand(app, options.video, showHelp);
    }

    // Declares the poster subcommand with a table of its own. Its options are recognised after the
    // word "poster", which is why --threads and --help are declared here once more.
    void AddPoster(PosterOptions& poster) {
        const auto last = CLI::MultiOptionPolicy::TakeLast;
        CLI::App* sub = app.add_subcommand("poster", "a picture of any size as PNG, or the merge of its bands");
        sub->set_help_flag();
        // An absolute path such as /data/a.VSR begins like a Windows-style option; with that style
        // off it stays a file argument.
        sub->allow_windows_style_options(false);
        sub->add_flag("-h,--help", showHelp, "show the help and exit");
        // Runs at the end of a parse in which the word "poster" was given, so `chosen` stays
        // untouched for the other forms of the command.
        sub->final_callback([&poster] { poster.chosen = true; });
        sub->add_option("--size", sizeText, "the picture's width and height, 1 to 65535 each")
            ->type_name("WxH")
            ->multi_option_policy(last)
            ->check(Wants("WxH with sides from 1 to 65535", [](const std::string& t) {
                std::uint32_t w = 0, h = 0;
                return ParseSize(t, w, h);
            }));
        sub->add_option("--supersample", supersampleText, "each pixel the mean of K x K, 1 to 8 (default 1)")
            ->type_name("K")
            ->multi_option_policy(last)
            ->check(Wants("a whole number from 1 to 8", [](const std::string& t) {
                int k = 0;
                return ParseSupersample(t, k);
            }));
        sub->add_option("--band", bandText, "render band K of N into its own file")
            ->type_name("K/N")
            ->multi_option_policy(last)
            ->check(Wants("K/N with 1 <= K <= N <= 65535", [](const std::string& t) {
                std::uint32_t k = 0, n = 0;
                return ParseBand(t, k, n);
            }));
        sub->add_flag("--merge", poster.merge, "merge band files into the picture");
        sub->add_option("--output", poster.output, "the file to write (default NAME.png)")
            ->type_name("FILE")
            ->multi_option_policy(last);
        // Writes to the same threadsText as the top-level option, so ParseCommandLine converts the
        // count in one place, whichever table it came from.
        sub->add_option("--threads", threadsText, "compute on N threads, 1 to 1024 (default: all cores)")
            ->type_name("N")
            ->multi_option_policy(last)
            ->check(Wants("a whole number from 1 to 1024", [](const std::string& t) {
                unsigned ignored = 0;
                return ParseThreads(t, ignored);
            }));
        sub->add_option("files", poster.files, "FILE.VSR, or with --merge the band files");
    }

    // What the poster's options gave, once they all passed their checks.
    void TakePoster(PosterOptions& poster) const {
        // An empty text means the option was not given, and the value already in PosterOptions
        // stays. The results of the parse functions can be ignored, because each text has passed
        // the same function as a check.
        if (!sizeText.empty()) ParseSize(sizeText, poster.width, poster.height);
        if (!supersampleText.empty()) ParseSupersample(supersampleText, poster.supersample);
        if (!bandText.empty()) ParseBand(bandText, poster.band, poster.bands);
    }

    CLI::App app;
    // Shared by the top-level --threads and the poster's.
    std::string threadsText;
    std::string sizeText, supersampleText, bandText;
    // Set by a subcommand's --help. The top-level flag writes options.showHelp directly, and
    // ParseCommandLine joins the two.
    bool showHelp = false;
};

// CLI11's messages start with the option ("--keys: 1 required FILE missing");
// ours say the same in the GNU way.
std::string ErrorText(const CLI::ParseError& problem, const CLI::App& app) {
    const std::string message = problem.what();
    // The offending word is taken from the parser's leftovers instead of being cut out of the
    // message. Words left over after a subcommand are kept by that subcommand, so its list is
    // looked at when the app's own is empty.
    if (dynamic_cast<const CLI::ExtrasError*>(&problem) != nullptr) {
        std::vector<std::string> extras = app.remaining();
        for (const CLI::App* sub : app.get_subcommands())
            if (extras.empty()) extras = sub->remaining();
        if (!extras.empty()) return "unrecognized option '" + extras.front() + "'";
        return message;
    }
    // The first ": " separates the option from the complaint. For "--keys: 1 required FILE
    // missing" the name is the 6 characters before it, giving "option '--keys' needs a value".
    const std::size_t colon = message.find(": ");
    // An ArgumentMismatch can also mean too many values, hence the test for "missing" at the end.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&problem) != nullptr && colon != std::string::npos &&
        message.ends_with("missing"))
        return "option '" + message.substr(0, colon) + "' needs a value";
    // The validators' texts begin with "wants", so dropping the colon makes one sentence: "option
    // '--threads' wants a whole number from 1 to 1024, not '0'".
    if (dynamic_cast<const CLI::ValidationError*>(&problem) != nullptr && colon != std::string::npos)
        return "option '" + message.substr(0, colon) + "' " + message.substr(colon + 2);
    // A switch given a value it cannot read as yes or no ("--png=foo"):
    // CLI11 says "Could not convert: --png = foo".
    constexpr std::string_view kConvert = "Could not convert: ";
    if (dynamic_cast<const CLI::ConversionError*>(&problem) != nullptr && message.starts_with(kConvert)) {
        // With the prefix gone "--png = foo" is left; the name ends at " = " and the value starts
        // 3 characters later.
        const std::string rest = message.substr(kConvert.size());
        const std::size_t equals = rest.find(" = ");
        if (equals != std::string::npos)
            return "option '" + rest.substr(0, equals) + "' takes no value, not '" + rest.substr(equals + 3) + "'";
    }
    // Any other kind of error keeps CLI11's own wording.
    return message;
}

}  // namespace

// The two literals are joined at compile time, so VESSANTOR_VERSION has to be a string literal.
std::string VersionText() { return "vessantor " VESSANTOR_VERSION; }

std::vector<std::string> OptionNames() {
    HostOptions ignored;
    Parser parser(ignored);
    std::vector<std::string> names;
    for (const CLI::App* table :
         {&parser.app, parser.app.get_subcommand("poster"), parser.app.get_subcommand("video")}) {
        for (const CLI::Option* option : table->get_options()) {
            // Positionals such as "arguments" and "files" are filled by place and have no dashed
            // name to list.
            if (option->get_positional()) continue;
            for (const std::string& name : option->get_snames()) names.push_back("-" + name);
            for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
        }
    }
    // --threads and --help stand in more than one table. std::unique removes only neighbouring
    // duplicates, so the sort has to come first; it also puts the "--" names before "-h", as '-'
    // sorts below the letters.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

namespace {

// The option lines of one table, names and value aligned.
std::string OptionLines(const CLI::App& app) {
    // The lines are collected first because the column width is known only after the last option.
    std::vector<std::pair<std::string, std::string>> lines;  // names and value, what it does
    std::size_t widest = 0;
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_positional()) continue;
        std::string names;
        for (const std::string& name : option->get_snames()) names += "-" + name + ", ";
        for (const std::string& name : option->get_lnames()) names += "--" + name;
        // A flag has type size 0 and shows no value name; "--keys" becomes "--keys FILE".
        if (option->get_type_size() != 0) names += " " + option->get_type_name();
        widest = std::max(widest, names.size());
        lines.emplace_back(names, option->get_description());
    }
    std::string text;
    for (auto& [names, description] : lines) {
        // In the main table the widest entry is "--terminal-graphics KIND" with 24 characters, so
        // "--png" gets 19 blanks and every description starts after 2 + 24 + 2 characters.
        names.resize(widest, ' ');
        text += "  " + names + "  " + description + "\n";
    }
    return text;
}

}  // namespace

std::string UsageText() {
    HostOptions ignored;
    Parser parser(ignored);
    std::string text =
        "usage: vessantor [OPTION]...              the interactive program\n"
        "       vessantor [OPTION]... --draw [NAME] the same, first a picture of NAME.VSR\n"
        "       vessantor [OPTION]... NAME [/DEMO]  draw NAME.VSR, save it and NAME.PCX\n"
        "                                          (/DEMO: draw, save nothing)\n"
        "       vessantor poster FILE.VSR --size WxH [POSTER OPTION]...\n"
        "                                          FILE.VSR at any size as PNG\n"
        "       vessantor poster --merge --output FILE.png BANDFILE...\n"
        "       vessantor video START.VSR MOTION --pictures N --size WxH [VIDEO OPTION]..\n"
        "                                          a movie or a zoom: MP4, WebM, MKV, GIF\n"
        "       vessantor video --merge --output FILE SEGMENT...\n"
        "options:\n";
    text += OptionLines(parser.app);
    text += "poster options:\n";
    text += OptionLines(*parser.app.get_subcommand("poster"));
    text += "video options (MOTION: --zoom-to, --morph-to, --turn or --smooth-zoom-to):\n";
    text += OptionLines(*parser.app.get_subcommand("video"));
    text += "'--' ends the options. Exit status: 0 done, 1 NAME.VSR missing or unreadable,\n"
            "2 bad option or failed render, 3 key script spent, 130 poster stopped by Ctrl-C\n"
            "(the same command continues it) or video stopped (nothing written). See\n"
            "vessantor(1).\n";
    // An empty path means that no examples were found, and the help then ends without the line
    // about them.
    const std::string examples = FindSharedFile(SharedDataRoots(), kExamplesRelative);
    if (!examples.empty())
        text += "Examples: " + examples + "\n(copy NAME.VSR from there to a folder, run vessantor NAME in it)\n";
    return text;
}

// On false `options` may already be partly filled, since CLI11 stores values as it goes and the
// --draw test comes after the parse; only `error` is meant to be used then.
bool ParseCommandLine(int argc, char** argv, HostOptions& options, std::string& error) {
    Parser parser(options);
    try {
        parser.app.parse(argc, argv);
    } catch (const CLI::ParseError& problem) {
        error = ErrorText(problem, parser.app);
        return false;
    }
    // Without --threads the text is empty and options.threads keeps what the caller put there.
    if (!parser.threadsText.empty()) ParseThreads(parser.threadsText, options.threads);
    parser.TakePoster(options.poster);
    // Help wins over the subcommand it was asked for: "poster --help" has set poster.chosen during
    // the parse, so it is cleared here, after the parse, and only showHelp remains.
    if (parser.showHelp) {
        options.showHelp = true;
        options.poster.chosen = false;
        options.video.chosen = false;
    }
    // With --draw the one word is the picture to start in, not a batch render.
    if (options.drawAtStart && options.arguments.size() > 1) {
        // The second word is the one named: "--draw A B" is refused because of B, while --draw
        // without a word passes.
        error = "option '--draw' takes at most one NAME, not '" + options.arguments[1] + "' as well";
        return false;
    }
    return true;
}

}  // namespace vessantor
