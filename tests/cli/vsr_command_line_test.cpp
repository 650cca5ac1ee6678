// vsr's command line: GNU conventions, and the manual page and the bash
// completion that must know every field and type it takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/record_fields.hpp"
#include "cli/vsr.hpp"
#include "engine/type_table.hpp"

namespace vessantor::cli {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Calls RunVsr inside the test process, with string streams in place of the standard ones, so the
// status is a plain return value and both outputs can be compared separately.
Outcome RunVsrWith(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunVsr(args, out, err);
    return {status, out.str(), err.str()};
}

std::string ReadText(const fs::path& path) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
    // in which the searches below find nothing.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(VsrCommandLine, GnuConventions) {
    std::string pattern = (fs::temp_directory_path() / "vsr-options-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const std::string dashed = (dir / "-odd.VSR").string();
    const std::string plain = (dir / "A.VSR").string();

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // the start of standard output
        std::string err;  // a part of standard error
    };
    // The rows run in order and share the scratch directory: the record made as JULIA is shown by
    // the next row as type 5, and the SKAT record exists before the row that shows it with a bad
    // option.
    const Case cases[] = {
        {{"--version"}, kExitOk, "vsr " VESSANTOR_VERSION "\n", ""},
        {{"-h"}, kExitOk, "usage: vsr", ""},
        {{"help"}, kExitOk, "usage: vsr", ""},
        {{"new", plain, "--help"}, kExitOk, "usage: vsr", ""},  // options anywhere
        {{"new", "--", dashed, "JULIA", "xmin=-1.5"}, kExitOk, "", ""},
        {{"show", "--", dashed}, kExitOk, "fractalType     = 5", ""},
        {{"new", plain, "SKAT"}, kExitOk, "", ""},
        {{"show", plain, "--bogus"}, kExitUsageError, "", "vsr: unrecognized option '--bogus'\nTry 'vsr --help'"},
        {{"-x"}, kExitUsageError, "", "unrecognized option '-x'"},
        {{"frobnicate"}, kExitUsageError, "", "unknown command 'frobnicate'"},
        {{"show"}, kExitUsageError, "", "show takes one FILE"},
        {{"show", plain, plain}, kExitUsageError, "", "show takes one FILE"},
        {{"help", "me"}, kExitUsageError, "", "'me' is one word too many"},
    };
    for (const Case& c : cases) {
        const Outcome r = RunVsrWith(c.args);
        // The first and last words of the command identify the failing row.
        EXPECT_EQ(r.status, c.status) << c.args.front() << " " << c.args.back() << ": " << r.err;
        // Compares only the beginning, and an output shorter than expected fails without an
        // exception. An empty expectation matches whatever was printed, here and in the search
        // below, so such a row leaves that stream unchecked.
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << c.args.front() << " " << c.args.back();
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args.front() << " " << c.args.back() << ": " << r.err;
    }
    fs::remove_all(dir);
}

// The completion offers fields and types from lists of its own, and the
// manual page describes each field: a field or type added to vsr and left
// out of them is one users cannot find.
TEST(VsrCommandLine, ManualPageAndCompletionKnowEveryFieldAndType) {
    const fs::path packaging = fs::path(VESSANTOR_SOURCE_DIR) / "packaging";
    const std::string page = ReadText(packaging / "vsr.1.scd");
    const std::string completion = ReadText(packaging / "completion" / "vsr");
    // Reads a word list out of the bash source as plain text, without running it: a line such as
    // local types="A B C" yields A, B and C.
    auto wordList = [&completion](const std::string& variable) {
        // The search text includes the equals sign and the opening quote, so a variable whose name
        // merely begins the same way does not match.
        const std::size_t start = completion.find("local " + variable + "=\"");
        EXPECT_NE(start, std::string::npos) << variable;
        const std::size_t open = completion.find('"', start);
        // The list ends at the next double quote, so it may span several lines but cannot contain
        // a quote itself.
        std::istringstream words(completion.substr(open + 1, completion.find('"', open + 1) - open - 1));
        std::vector<std::string> list;
        for (std::string word; words >> word;) list.push_back(word);
        return list;
    };

    std::vector<std::string> fields;
    for (const std::string_view name : SettableFieldNames()) {
        fields.emplace_back(name);
        // The page sets names between stars, and searching with both stars keeps a field from
        // matching as part of a longer name. The special fields may instead be covered by their
        // one shared range entry.
        const bool described = page.find("*" + std::string(name) + "*") != std::string::npos ||
                               (name.starts_with("special") && page.find("*special1* .. *special4*") != std::string::npos);
        EXPECT_TRUE(described) << name << " missing from vsr.1.scd";
    }
    // Whole lists are compared, so the order must agree as well, and a word in the completion that
    // vsr does not take fails too.
    EXPECT_EQ(wordList("fields"), fields);

    std::vector<std::string> types;
    // Type numbers start at 1 and include the count itself.
    for (std::uint16_t type = 1; type <= kFractalTypeCount; ++type) {
        types.emplace_back(FractalTypeTable(type).name);
        // The page has to give number and name side by side, so a type listed under a wrong number
        // is noticed.
        EXPECT_NE(page.find(std::to_string(type) + " " + types.back()), std::string::npos) << types.back();
    }
    EXPECT_EQ(wordList("types"), types);
    // Each option is made a std::string so that the stars can be joined to it with a plus sign.
    for (const std::string option : {"-h", "--help", "--version"}) {
        EXPECT_NE(page.find("*" + option + "*"), std::string::npos) << option;
        EXPECT_NE(completion.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace vessantor::cli
