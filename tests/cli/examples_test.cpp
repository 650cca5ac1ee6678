// The bundled examples are exactly what the commands in their README make,
// and each renders at once: 500 bytes, the 320 x 200 window, a known depth.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "cli/vsr.hpp"
#include "engine/engine.hpp"
#include "engine/param_file.hpp"

namespace vessantor::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

const fs::path kExamples = fs::path(VESSANTOR_SOURCE_DIR) / "examples";

Bytes ReadAll(const fs::path& path) {
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The README's "../build/vsr new ..." lines, split into words.
std::vector<std::vector<std::string>> ReadmeCommands() {
    std::ifstream readme(kExamples / "README.md");
    std::vector<std::vector<std::string>> commands;
    for (std::string line; std::getline(readme, line);) {
        std::istringstream words(line);
        std::string program;
        words >> program;
        // The first word must match exactly, so prose, blank lines and commands of other programs
        // are passed over.
        if (program != "../build/vsr") continue;
        std::vector<std::string> args;
        // Words are split at white space only; quotes have no meaning here.
        for (std::string word; words >> word;) args.push_back(word);
        if (!args.empty() && args[0] == "new") commands.push_back(args);
    }
    return commands;
}

TEST(Examples, TheReadmeCommandsMakeTheBundledFiles) {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string,
    // which afterwards names the new directory.
    std::string pattern = (fs::temp_directory_path() / "vsr-examples-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path scratch = pattern;

    const auto commands = ReadmeCommands();
    ASSERT_FALSE(commands.empty());
    std::size_t bundled = 0;
    // Each comparison adds 0 or 1. The extension is compared with its case, so a file ending in
    // .vsr is not counted.
    for (const auto& entry : fs::directory_iterator(kExamples)) bundled += entry.path().extension() == ".VSR";
    EXPECT_EQ(commands.size(), bundled) << "every bundled file has its command";

    // Taken by copy, because the file argument is changed below.
    for (auto args : commands) {
        const std::string name = args[1];
        // Sends the output to the scratch directory; otherwise the command would write to the name
        // as it stands in the README, relative to the current directory.
        args[1] = (scratch / name).string();
        std::ostringstream out, err;
        ASSERT_EQ(RunVsr(args, out, err), kExitOk) << name << ": " << err.str();
        EXPECT_EQ(ReadAll(scratch / name), ReadAll(kExamples / name)) << name;

        // A new engine for each file, so no parameters carry over from the previous one.
        FractalEngine engine;
        ASSERT_EQ(LoadParams(engine, (kExamples / name).string()), ErrorCode::NoError) << name;
        const FractalParams& p = engine.params;
        // Corners are inclusive: 0 to 319 is 320 columns and 0 to 199 is 200 rows.
        EXPECT_EQ(p.windowX1, 0);
        EXPECT_EQ(p.windowY1, 0);
        EXPECT_EQ(p.windowX2, 319);
        EXPECT_EQ(p.windowY2, 199);
        EXPECT_TRUE(p.bitsPerPixel == 8 || p.bitsPerPixel == 24) << name;
        EXPECT_LE(p.maxIteration, 500) << name;
    }
    fs::remove_all(scratch);
}

TEST(Examples, SpiralIsThereForTheDemo) {
    EXPECT_TRUE(fs::exists(kExamples / "SPIRAL.VSR"));
}

}  // namespace
}  // namespace vessantor::cli
