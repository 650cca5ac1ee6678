// The program's options: what each spelling gives, what bad input gets, and
// that the help, the manual page and the bash completion know every option.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "shell/command_line.hpp"
#include "shell/shell_state.hpp"
#include "shell_test_support.hpp"

namespace vessantor {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// Rebuilds the argc and argv that main would get. The first entry is the program's name, so the
// words under test start at index 1. The copies in storage give the parser writable character
// arrays, which the const words could not.
bool Parse(const Words& words, HostOptions& options, std::string& error) {
    std::vector<std::string> storage{"vessantor"};
    storage.insert(storage.end(), words.begin(), words.end());
    // Pointers are taken only once storage is complete, because a later insert could move the
    // strings and leave argv dangling.
    std::vector<char*> argv;
    for (std::string& word : storage) argv.push_back(word.data());
    // C promises that argv[argc] is null. The count passed below is storage.size(), which leaves
    // this entry out: {"--threads", "4"} gives argc 3 and four pointers.
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(storage.size()), argv.data(), options, error);
}

// Labels a failing row with its command line. The separator is chosen before the word is appended,
// so the first word gets no leading space and an empty list gives an empty label.
std::string Joined(const Words& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

TEST(CommandLine, GnuSpellingsAndTheProgramsOwnArguments) {
    struct Case {
        Words words;
        unsigned threads;
        bool png;
        bool headless;
        std::string keys;
        Words arguments;
    };
    // The values after the words follow the order of the fields in Case. Options may stand before,
    // between or after the arguments until "--", which is itself dropped and turns everything
    // behind it into arguments. A lone "-" is an argument too.
    const Case cases[] = {
        {{}, 0, false, false, "", {}},
        {{"--threads=4"}, 4, false, false, "", {}},
        {{"--threads", "4"}, 4, false, false, "", {}},
        {{"--threads=1024"}, 1024, false, false, "", {}},
        {{"--threads=2", "--threads", "3"}, 3, false, false, "", {}},  // the last one counts
        {{"SPIRAL", "/DEMO"}, 0, false, false, "", {"SPIRAL", "/DEMO"}},
        {{"/demo", "SPIRAL"}, 0, false, false, "", {"/demo", "SPIRAL"}},  // order kept: /DEMO first is the name
        {{"--png", "SPIRAL", "--threads=2", "/DEMO"}, 2, true, false, "", {"SPIRAL", "/DEMO"}},
        {{"SPIRAL", "--png"}, 0, true, false, "", {"SPIRAL"}},
        {{"--", "--png", "-x"}, 0, false, false, "", {"--png", "-x"}},
        {{"A", "--", "B", "--threads=9"}, 0, false, false, "", {"A", "B", "--threads=9"}},
        {{"-"}, 0, false, false, "", {"-"}},
        {{"C:\\PICS\\SPIRAL.PCX"}, 0, false, false, "", {"C:\\PICS\\SPIRAL.PCX"}},
        {{"--headless", "--keys=k.txt"}, 0, false, true, "k.txt", {}},
        {{"--keys", "a.txt", "--keys", "b.txt"}, 0, false, false, "b.txt", {}},
        {{"--png=yes"}, 0, true, false, "", {}},
    };
    for (const Case& c : cases) {
        // Fresh options for each row keep one row's values out of the next, and let rows that omit
        // an option check its default, such as 0 threads.
        HostOptions options;
        std::string error;
        // A refused row ends the test here, as the comparisons below mean something only after a
        // successful parse.
        ASSERT_TRUE(Parse(c.words, options, error)) << Joined(c.words) << ": " << error;
        EXPECT_EQ(options.threads, c.threads) << Joined(c.words);
        EXPECT_EQ(options.writePng, c.png) << Joined(c.words);
        EXPECT_EQ(options.headless, c.headless) << Joined(c.words);
        EXPECT_EQ(options.keysFile, c.keys) << Joined(c.words);
        EXPECT_EQ(options.arguments, c.arguments) << Joined(c.words);
        EXPECT_FALSE(options.showHelp || options.showVersion) << Joined(c.words);
    }
}

// One command line mixes both ways of giving a value, "--name value" and "--name=value". Asking
// for help or the version only sets a flag: parsing goes on, and both can be set at once.
TEST(CommandLine, DumpsTerminalHelpAndVersion) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--screen-dump", "s.txt", "--frame-dump=f.png", "--screen-png", "m.png", "--terminal",
                       "--terminal-graphics=sixel", "-h", "--version"},
                      options, error))
        << error;
    EXPECT_EQ(options.screenDump, "s.txt");
    EXPECT_EQ(options.frameDump, "f.png");
    EXPECT_EQ(options.screenPng, "m.png");
    EXPECT_TRUE(options.terminal);
    EXPECT_EQ(options.terminalGraphics, "sixel");
    EXPECT_TRUE(options.showHelp);
    EXPECT_TRUE(options.showVersion);
    // The long spelling needs its own options, since -h has already set showHelp in the first
    // ones.
    HostOptions longHelp;
    ASSERT_TRUE(Parse({"--help"}, longHelp, error));
    EXPECT_TRUE(longHelp.showHelp);
    EXPECT_EQ(VersionText(), "vessantor " VESSANTOR_VERSION);
    // The main screen's banner shows the same version.
    EXPECT_NE(kTitleBanner.find(" " VESSANTOR_VERSION " "), std::string::npos);
}

TEST(CommandLine, BadInputNamesTheOption) {
    struct Case {
        Words words;
        std::string message;
    };
    // Numbers must be plain decimal digits throughout, so a sign, a hex prefix or a trailing
    // letter is refused. Short letters can be bundled: "-hx" accepts h and complains about x
    // alone. An unknown long option is quoted whole, with its value.
    const Case cases[] = {
        {{"--threads=0"}, "option '--threads' wants a whole number from 1 to 1024, not '0'"},
        {{"--threads=100000"}, "option '--threads' wants a whole number from 1 to 1024, not '100000'"},
        {{"--threads=abc"}, "option '--threads' wants a whole number from 1 to 1024, not 'abc'"},
        {{"--threads", "4x"}, "not '4x'"},
        {{"--threads=0x10"}, "not '0x10'"},
        {{"--threads=-1"}, "not '-1'"},
        {{"--threads=+4"}, "not '+4'"},
        {{"--threads=2", "--threads=0"}, "not '0'"},  // every value is checked, not only the last
        {{"--threads"}, "option '--threads' needs a value"},
        {{"SPIRAL", "--keys"}, "option '--keys' needs a value"},
        {{"--screen-dump"}, "option '--screen-dump' needs a value"},
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--thread=4"}, "unrecognized option '--thread=4'"},  // no abbreviations
        {{"-x", "SPIRAL"}, "unrecognized option '-x'"},
        {{"-hx"}, "unrecognized option '-x'"},
        {{"--PNG"}, "unrecognized option '--PNG'"},
        {{"--png=maybe"}, "option '--png' takes no value, not 'maybe'"},
        {{"--terminal-graphics", "ascii"}, "option '--terminal-graphics' wants auto, blocks, sixel or kitty, not 'ascii'"},
        {{"--terminal-graphics"}, "option '--terminal-graphics' needs a value"},
        {{"--draw", "A", "B"}, "option '--draw' takes at most one NAME, not 'B' as well"},
    };
    for (const Case& c : cases) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.words, options, error)) << Joined(c.words);
        // The expected text may be just a part of the message, which lets several rows name only
        // the rejected value.
        EXPECT_NE(error.find(c.message), std::string::npos) << Joined(c.words) << " gave: " << error;
    }
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string rather than an
// error, so callers that need the content must check for that.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An option the parser takes but the help, the manual page or the completion
// leaves out is one users cannot find.
TEST(CommandLine, HelpManualPageAndCompletionKnowEveryOption) {
    const fs::path packaging = fs::path(VESSANTOR_SOURCE_DIR) / "packaging";
    const std::string page = ReadText(packaging / "vessantor.1.scd");
    const std::string completion = ReadText(packaging / "completion" / "vessantor");
    ASSERT_FALSE(page.empty());
    ASSERT_FALSE(completion.empty());
    const std::string usage = UsageText();
    // The program's options, the poster's and the video's, each list offered
    // in its place.
    std::string offered = " ";
    // The quote that ends listStart opens the shell string, and the text up to the next quote is
    // the list. The spaces put around each list give its first and last names a space on both
    // sides, which the search below relies on.
    for (const std::string listStart : {"local options=\"", "local poster_options=\"", "local video_options=\""}) {
        // When the text is not found, find returns npos and adding the size wraps around: for the
        // 15 characters of the first listStart the sum is 14. The check below therefore compares
        // with the same wrapped sum, not with npos itself.
        const std::size_t list = completion.find(listStart) + listStart.size();
        ASSERT_NE(list, std::string::npos + listStart.size()) << listStart;
        offered += completion.substr(list, completion.find('"', list) - list) + " ";
    }
    const std::vector<std::string> names = OptionNames();
    // Without a lower bound, an empty list of names would let the loop pass with nothing checked.
    ASSERT_GE(names.size(), 12u);
    for (const std::string& name : names) {
        // The asterisks mark bold in the page's source and also bound the name, so "--terminal" is
        // not satisfied by "--terminal-graphics". The spaces do the same for the completion.
        EXPECT_NE(page.find("*" + name + "*"), std::string::npos) << name << " missing from vessantor.1.scd";
        EXPECT_NE(offered.find(" " + name + " "), std::string::npos) << name << " missing from the completion";
        EXPECT_NE(usage.find(name), std::string::npos) << name << " missing from --help";
    }
    // The help fits a terminal of 80 columns (the examples line aside, whose
    // length is the install's).
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.size() <= 80 || line.starts_with("Examples: ")) << line;
}

// The real program: bad options start nothing, whatever else the command
// line holds.
TEST(CommandLine, TheProgramStartsNothingOnABadOption) {
    test::ScratchDirectory dir("options");
    // With a drawable file in place, a missing SPIRAL.PCX afterwards can be put down to the bad
    // option and not to a missing input.
    fs::copy_file(fs::path(VESSANTOR_SOURCE_DIR) / "examples" / "SPIRAL.VSR", dir.path() / "SPIRAL.VSR");
    for (const std::string bad : {"--threads=0", "--threads=100000", "--threads=abc", "--nope", "--keys"}) {
        // The cd makes the program's files land in the scratch directory. If the program hangs,
        // timeout ends it with a status other than the 2 expected below.
        const std::string command = "cd '" + dir.path().string() + "' && timeout 60 '" VESSANTOR_BUILD_DIR
                                    "/vessantor' SPIRAL " + bad + " >out.txt 2>err.txt";
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, and WEXITSTATUS is meaningful only after a normal
        // exit.
        ASSERT_TRUE(WIFEXITED(raw)) << bad;
        EXPECT_EQ(WEXITSTATUS(raw), 2) << bad;
        const std::string err = ReadText(dir.path() / "err.txt");
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(err.rfind("vessantor: ", 0), 0u) << err;
        // Cuts the value off: "--threads=0" becomes "--threads". Without an equals sign, find
        // gives npos and substr keeps the whole word.
        EXPECT_NE(err.find(bad.substr(0, bad.find('='))), std::string::npos) << err;
        EXPECT_EQ(ReadText(dir.path() / "out.txt"), "") << bad;
        EXPECT_FALSE(fs::exists(dir.path() / "SPIRAL.PCX")) << bad;
    }
}

}  // namespace
}  // namespace vessantor
