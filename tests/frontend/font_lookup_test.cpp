// Where the text fonts are looked for, and what a user without them is told.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frontend/font.hpp"
#include "host/psf_font.hpp"

namespace vessantor {
namespace {

namespace fs = std::filesystem;

TEST(FontLookup, FirstRootWithTheFontWinsAndNoneNamesThePackage) {
    const fs::path scratch = fs::temp_directory_path() / ("vessantor-font-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    const std::vector<std::string> roots = {(scratch / "install").string(), (scratch / "system").string()};
    for (const std::string& root : roots) fs::create_directories(fs::path(root) / "consolefonts");

    // None has it: the place the package puts it, and a message naming the package.
    EXPECT_EQ(ConsoleFontDirectory(kDefaultFontFile, roots), kConsoleFontDirectory);
    std::string error;
    EXPECT_FALSE(LoadPsfFont((scratch / "install/consolefonts" / kDefaultFontFile).string(), error));
    EXPECT_NE(error.find("install Debian's console-data package"), std::string::npos) << error;

    std::ofstream(roots[1] + "/consolefonts/" + kDefaultFontFile) << "font";
    EXPECT_EQ(ConsoleFontDirectory(kDefaultFontFile, roots), roots[1] + "/consolefonts");
    std::ofstream(roots[0] + "/consolefonts/" + kDefaultFontFile) << "font";
    EXPECT_EQ(ConsoleFontDirectory(kDefaultFontFile, roots), roots[0] + "/consolefonts");
    // Each font is looked for by itself.
    EXPECT_EQ(ConsoleFontDirectory("cp865-8x8.psf.gz", roots), kConsoleFontDirectory);
    fs::remove_all(scratch);
}

}  // namespace
}  // namespace vessantor
