#include "host/psf_font.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vessantor {
namespace {

namespace fs = std::filesystem;

// Spot checks that tell code page 437 from its neighbours: the three
// characters that code page 865 has elsewhere, box drawing, shades and
// blocks, an accented letter.
TEST(CodePage437Font, ConsoleDataGivesTheCodePage437Glyphs) {
    std::string error;
    const auto font = LoadCodePage437Font8x8(error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->height, 8);
    // 9Bh cent: the stroke through the top and the bottom (865's o with stroke has neither).
    EXPECT_TRUE(font->Pixel(0x9B, 3, 0));
    EXPECT_TRUE(font->Pixel(0x9B, 3, 7));
    // 9Dh yen: two arms at the top (865's O with stroke is round there).
    EXPECT_TRUE(font->Pixel(0x9D, 1, 0));
    EXPECT_TRUE(font->Pixel(0x9D, 5, 0));
    EXPECT_FALSE(font->Pixel(0x9D, 3, 0));
    // AFh right guillemet: its point reaches the right edge (865's currency sign does not).
    EXPECT_TRUE(font->Pixel(0xAF, 7, 3));
    EXPECT_FALSE(font->Pixel(0xAF, 0, 3));
    // C9h double corner: right along line 2, down column 2.
    EXPECT_TRUE(font->Pixel(0xC9, 7, 2));
    EXPECT_TRUE(font->Pixel(0xC9, 2, 7));
    EXPECT_FALSE(font->Pixel(0xC9, 0, 0));
    // B3h single vertical line, DBh full block, DFh upper half block, B1h medium shade.
    for (int y = 0; y < 8; ++y) {
        EXPECT_TRUE(font->Pixel(0xB3, 3, y) && font->Pixel(0xB3, 4, y) && !font->Pixel(0xB3, 0, y));
        for (int x = 0; x < 8; ++x) {
            EXPECT_TRUE(font->Pixel(0xDB, x, y));
            EXPECT_EQ(font->Pixel(0xDF, x, y), y < 4);
            EXPECT_EQ(font->Pixel(0xB1, x, y), (x + y) % 2 == 1);
            EXPECT_FALSE(font->Pixel(' ', x, y));
        }
    }
    // 82h e acute: the accent above the letter.
    EXPECT_TRUE(font->Pixel(0x82, 4, 0));
    EXPECT_FALSE(font->Pixel('e', 4, 0));
}

TEST(CodePage437Font, AMissingFileIsNamed) {
    std::string error;
    EXPECT_FALSE(LoadCodePage437Font8x8(error, "/nonexistent"));
    EXPECT_NE(error.find("/nonexistent/cp865-8x8.psf.gz"), std::string::npos) << error;
    EXPECT_NE(error.find("console-data"), std::string::npos) << error;
}

TEST(PsfFont, DirectoriesAndFifosAreNoFontsAndDoNotHang) {
    const fs::path dir = fs::temp_directory_path() / ("vessantor-psf-" + std::to_string(::getpid()));
    fs::create_directories(dir / "font.psf.gz");
    ASSERT_EQ(::mkfifo((dir / "fifo.psf.gz").c_str(), 0600), 0);
    for (const char* name : {"font.psf.gz", "fifo.psf.gz"}) {
        std::string error;
        EXPECT_FALSE(ReadPsfFont((dir / name).string(), 8, error));
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

TEST(PsfFont, TheHeightMustBeTheOneAskedFor) {
    std::string error;
    EXPECT_FALSE(ReadPsfFont(std::string(kConsoleFontDirectory) + "/default8x16.psf.gz", 8, error));
    EXPECT_NE(error.find("16 lines high, not 8"), std::string::npos) << error;
}

}  // namespace
}  // namespace vessantor
