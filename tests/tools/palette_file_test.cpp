/*
 * Checks loading a 768-byte colour map into a Palette and saving a graphics device's palette to a
 * file. Each test works in a scratch directory of its own, made before the body and removed
 * afterwards. Both calls report 0 for success and 1 for refusal. After a refusal the tests also
 * check what must have stayed: the caller's palette on a load, the old file and the directory's
 * entries on a save. Raw byte helpers access the files apart from the code under test, so a
 * mistake shared by save and load would still show.
 */
#include "tools/palette_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/files_test_support.hpp"
#include "tools/tools_test_support.hpp"

namespace vessantor {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

class PaletteFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::MakeScratchDirectory();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        // A test may leave the directory without write permission, and its entries could then not
        // be removed. The error_code overloads keep a failing cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    void WriteRaw(const std::string& name, const Bytes& bytes) const { test::WriteFileBytes(dir_ / name, bytes); }
    Bytes ReadRaw(const std::string& name) const { return test::ReadFileBytes(dir_ / name); }
    // Directory order is unspecified, so the tests compare names only where one entry is expected
    // and otherwise just the count.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path dir_;
};

// 6-bit values that differ from entry to entry.
Bytes ColourMapBytes(std::size_t size) {
    Bytes bytes(size);
    // A value depends on its index alone (3, 10, 17, and 2 at index 9, where 66 wraps), so a
    // longer file begins with the same 768 bytes.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) % 64);
    return bytes;
}

// A uniform palette shows even a partial overwrite: the test colour map starts with 3, not 33.
Palette Marker() {
    Palette pal{};
    pal.fill(33);
    return pal;
}

TEST_F(PaletteFileTest, LoadTakesTheFirst768BytesOfAFileLongEnough) {
    struct SizeCase {
        std::size_t size;
        std::uint8_t result;
    };
    for (const SizeCase c : {SizeCase{0, 1}, SizeCase{767, 1}, SizeCase{768, 0}, SizeCase{769, 0}, SizeCase{5000, 0}}) {
        WriteRaw("MAP.PAL", ColourMapBytes(c.size));
        Palette pal = Marker();
        EXPECT_EQ(LoadPaletteFile(PathOf("MAP.PAL"), pal), c.result) << c.size << " bytes";
        const Palette marker = Marker();
        const Bytes want = c.result == 0 ? ColourMapBytes(768) : Bytes(marker.begin(), marker.end());
        EXPECT_EQ(Bytes(pal.begin(), pal.end()), want) << c.size << " bytes";
    }
}

TEST_F(PaletteFileTest, LoadRefusesWhatIsNoColourMapAndLeavesThePaletteAlone) {
    fs::create_directory(PathOf("DIR.PAL"));
    ASSERT_EQ(::mkfifo(PathOf("FIFO.PAL").c_str(), 0600), 0);  // no writer: an open that blocks would hang
    Bytes eightBit = ColourMapBytes(768);
    // The bad value is the last of the 768, so the load must check the whole map before it changes
    // the palette.
    eightBit[767] = 64;  // one value a 6-bit DAC cannot hold
    WriteRaw("WIDE.PAL", eightBit);
    for (const char* name : {"DIR.PAL", "FIFO.PAL", "WIDE.PAL", "MISSING.PAL"}) {
        Palette pal = Marker();
        EXPECT_EQ(LoadPaletteFile(PathOf(name), pal), 1) << name;
        EXPECT_EQ(pal, Marker()) << name;
    }
}

TEST_F(PaletteFileTest, NamesMatchWithoutRegardToCase) {
    WriteRaw("ocean.pal", ColourMapBytes(768));
    Palette pal = Marker();
    EXPECT_EQ(LoadPaletteFile(PathOf("OCEAN.PAL"), pal), 0);
    EXPECT_EQ(Bytes(pal.begin(), pal.end()), ColourMapBytes(768));
}

TEST_F(PaletteFileTest, SaveWritesTheDacAndLoadGivesItBack) {
    test::GraphicsScreen s(320, 200, 8);
    Palette written{};
    const Bytes bytes = ColourMapBytes(768);
    std::copy(bytes.begin(), bytes.end(), written.begin());
    s.device.SetPalette(written);
    ASSERT_EQ(SavePaletteFile(s.device, PathOf("NEW.PAL")), 0);
    EXPECT_EQ(ReadRaw("NEW.PAL"), bytes);
    EXPECT_EQ(Entries(), std::vector<std::string>{"NEW.PAL"});  // no temporary left
    Palette loaded{};
    EXPECT_EQ(LoadPaletteFile(PathOf("NEW.PAL"), loaded), 0);
    EXPECT_EQ(loaded, written);
}

TEST_F(PaletteFileTest, FailedSavesKeepTheOldFile) {
    test::GraphicsScreen s(320, 200, 8);
    EXPECT_EQ(SavePaletteFile(s.device, PathOf("NOWHERE/X.PAL")), 1);
    fs::create_directory(PathOf("DIR.PAL"));
    EXPECT_EQ(SavePaletteFile(s.device, PathOf("DIR.PAL")), 1);
    EXPECT_TRUE(fs::is_directory(PathOf("DIR.PAL")));

    // A write that fails half-way (a full disk; here a file size limit).
    const Bytes old = ColourMapBytes(768);
    WriteRaw("KEEP.PAL", old);
    // Starts as the success value, so the check below passes only if the save ran and reported a
    // failure.
    std::uint8_t result = 0;
    ASSERT_TRUE(test::WithFileSizeLimit(100, [&] { result = SavePaletteFile(s.device, PathOf("KEEP.PAL")); }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadRaw("KEEP.PAL"), old);
    EXPECT_EQ(Entries().size(), 2u);  // DIR.PAL and KEEP.PAL, no temporary
}

TEST_F(PaletteFileTest, SaveIntoAReadOnlyDirectoryFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes through read-only permissions";
    test::GraphicsScreen s(320, 200, 8);
    const Bytes old = ColourMapBytes(768);
    WriteRaw("OLD.PAL", old);
    // Read and execute still allow listing and opening entries, but none can be created or
    // replaced by a rename.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(SavePaletteFile(s.device, PathOf("OLD.PAL")), 1);
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(ReadRaw("OLD.PAL"), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"OLD.PAL"});
}

}  // namespace
}  // namespace vessantor
