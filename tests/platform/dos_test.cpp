/*
 * Checks how names and masks in DOS form are matched to files on the host: pattern rules, the
 * eight-dot-three limit, capitals, directory searches and the choice of a host spelling. The text
 * checks need no files. The others work through relative names in a scratch directory that the
 * fixture makes current, and that setting belongs to the whole process, so these tests cannot
 * share a process on parallel threads. Searches mostly run through one helper that collects entry
 * names until a nonzero code; tests that care about the code itself drive the search object
 * directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/host_path.hpp"
#include "platform/dos.hpp"

namespace vessantor {
namespace {

namespace fs = std::filesystem;

// A scratch directory made the current one for the test, as the program
// works in its current directory.
class DosDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "vs_dos_XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so dir_ has to be taken from pattern after this
        // call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
    }
    void TearDown() override {
        // Step out before deleting: a process left in a removed directory cannot ask for its
        // current path, and the next SetUp does that first.
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    // The unnamed stream closes at the end of the statement, so the file is one byte long on
    // return; a size check below relies on that.
    static void Touch(const std::string& name) { std::ofstream(name) << "x"; }

    static std::vector<std::string> Names(std::string_view mask, std::uint8_t attributes) {
        std::vector<std::string> names;
        DosSearch search;
        // Zero means an entry is ready. Other codes end the loop, so a missing directory and an
        // empty result both give an empty list.
        for (std::uint8_t e = search.FindFirst(mask, attributes); e == 0; e = search.FindNext())
            names.push_back(search.entry().name);
        return names;
    }
    // For results whose order depends on the host directory. A set also hides duplicates, so
    // counts are taken from Names.
    static std::set<std::string> NameSet(std::string_view mask, std::uint8_t attributes) {
        const auto names = Names(mask, attributes);
        return {names.begin(), names.end()};
    }

    fs::path previous_;
    fs::path dir_;
};

TEST(DosMask, WildcardsFollowTheDosRules) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    // A '?' also accepts the end of a part, so A?.PCX takes A.PCX. A mask without an extension
    // asks for a name without one: "?" takes A but not A.PCX, while *.* takes README.
    const Case cases[] = {
        {"SPIRAL.VSR", "*.VSR", true},   {"spiral.vsr", "*.VSR", true},  {"SPIRAL.VSR", "*.vsr", true},
        {"SPIRAL.PCX", "*.VSR", false},  {"README", "*.*", true},        {"A.B", "*.*", true},
        {"README", "*.PCX", false},      {"A", "?", true},               {"AB", "?", false},
        {"A.PCX", "?", false},           {"AB.PCX", "A?.PCX", true},     {"A.PCX", "A?.PCX", true},
        {"QUMVA001.VSR", "QUMVA001.VSR", true}, {"QUMVA001.VSR", "QUMVA002.VSR", false},
        {"AB.PCX", "A*X.PCX", true},  // everything after '*' in a part is ignored
        {".", "*.*", true},              {"..", "*.*", true},            {".", "*.PCX", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesDosMask(c.name, c.mask), c.matches) << c.name << " / " << c.mask;
}

TEST(DosMask, OnlyEightDotThreeNamesAreDosNames) {
    EXPECT_TRUE(IsDosName("QUMVA001.VSR"));
    EXPECT_TRUE(IsDosName("spiral.vsr"));
    EXPECT_TRUE(IsDosName("README"));
    EXPECT_TRUE(IsDosName(".."));
    EXPECT_FALSE(IsDosName("mandelbrot.vsr"));
    EXPECT_FALSE(IsDosName("a.pcxx"));
    EXPECT_FALSE(IsDosName("a.b.c"));
    EXPECT_FALSE(IsDosName("my pic.pcx"));
    EXPECT_FALSE(IsDosName(".pcx"));
    EXPECT_FALSE(IsDosName(std::string(300, 'A')));
}

TEST(DosText, UpperStringChangesOnlyLettersAToZ) {
    EXPECT_EQ(UpperString("abc xyz"), "ABC XYZ");
    EXPECT_EQ(UpperString("09,.;-_{}~ AZ"), "09,.;-_{}~ AZ");
    // Bytes above 7Fh must pass untouched; a toupper under a Latin-1 locale would turn E4h into
    // C4h.
    EXPECT_EQ(UpperString("\x81\xE4\xFF"), "\x81\xE4\xFF");
}

TEST_F(DosDirectory, FilesAreFoundWithoutRegardToCaseAndShownInCapitals) {
    Touch("spiral.vsr");
    Touch("B.PCX");
    Touch("a_very_long_name.pcx");
    Touch("two.dots.pcx");
    fs::create_directory("SUB");
    EXPECT_EQ(NameSet("*.VSR", dos_attribute::kFiles), std::set<std::string>{"SPIRAL.VSR"});
    EXPECT_EQ(NameSet("*.pcx", dos_attribute::kFiles), std::set<std::string>{"B.PCX"});
    EXPECT_EQ(NameSet("*.*", dos_attribute::kFiles), (std::set<std::string>{"SPIRAL.VSR", "B.PCX"}));
    EXPECT_TRUE(FileExists("SPIRAL.VSR"));
    EXPECT_TRUE(FileExists("Spiral.Vsr"));
    // The file is there, but its name does not fit eight-dot-three, so a DOS lookup cannot see it.
    EXPECT_FALSE(FileExists("A_VERY_LONG_NAME.PCX"));
}

TEST_F(DosDirectory, DirectoryMaskFindsDotEntriesFirstAndFilesToo) {
    Touch("FILE.TXT");
    fs::create_directory("pics");
    fs::create_directory(".hidden");
    // The directory attribute adds directories to the plain files instead of selecting them. The
    // entry .hidden is left out, as it has nothing before its dot.
    const std::vector<std::string> names = Names("*.*", dos_attribute::kDirectory);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], ".");
    EXPECT_EQ(names[1], "..");
    EXPECT_EQ(std::set<std::string>(names.begin() + 2, names.end()), (std::set<std::string>{"PICS", "FILE.TXT"}));

    DosSearch search;
    ASSERT_EQ(search.FindFirst("PICS", dos_attribute::kDirectory), 0);
    EXPECT_EQ(search.entry().attribute, dos_attribute::kDirectory);
    ASSERT_EQ(search.FindFirst("FILE.TXT", dos_attribute::kFiles), 0);
    // Masked, unlike the exact comparison for the directory above, so further attribute bits on a
    // file do not fail the test.
    EXPECT_EQ(search.entry().attribute & dos_attribute::kArchive, dos_attribute::kArchive);
    EXPECT_EQ(search.entry().size, 1u);
}

TEST_F(DosDirectory, FileExistsIgnoresDirectoriesAndReportsErrorsAsFalse) {
    fs::create_directory("X.PCX");
    EXPECT_FALSE(FileExists("*.PCX"));
    EXPECT_FALSE(FileExists("NOWHERE\\*.PCX"));
    EXPECT_FALSE(FileExists(""));
    Touch("Y.PCX");
    // X.PCX still matches the mask, so the search has to pass over the directory and go on to the
    // file.
    EXPECT_TRUE(FileExists("*.PCX"));
}

TEST_F(DosDirectory, SearchErrorsAndTheEndOfTheSearch) {
    DosSearch search;
    EXPECT_EQ(search.FindNext(), dos_error::kNoMoreFiles);
    EXPECT_EQ(search.entry().name, "");
    EXPECT_EQ(search.FindFirst("*.PCX", dos_attribute::kFiles), dos_error::kFileNotFound);
    // An existing directory without a match and a missing directory give different codes.
    EXPECT_EQ(search.FindFirst("NOSUCH\\*.*", dos_attribute::kFiles), dos_error::kPathNotFound);
    Touch("ONE.PCX");
    EXPECT_EQ(search.FindFirst("*.PCX", dos_attribute::kFiles), 0);
    EXPECT_EQ(search.FindNext(), dos_error::kNoMoreFiles);
    // The end is lasting: asking again repeats the code and does not restart the search.
    EXPECT_EQ(search.FindNext(), dos_error::kNoMoreFiles);
}

TEST_F(DosDirectory, MaskWithADirectoryAndDriveSearchesThere) {
    fs::create_directory("Pics");
    Touch("Pics/one.pcx");
    EXPECT_EQ(Names("C:PICS\\*.PCX", dos_attribute::kFiles), std::vector<std::string>{"ONE.PCX"});
    EXPECT_EQ(Names("pics/*.pcx", dos_attribute::kFiles), std::vector<std::string>{"ONE.PCX"});
}

TEST_F(DosDirectory, ChangeDirectoryTakesDosNamesInAnyCase) {
    fs::create_directory("Pics");
    EXPECT_TRUE(ChangeDirectory("PICS"));
    EXPECT_EQ(fs::path(CurrentDirectory()).filename(), "Pics");
    EXPECT_EQ(DosCurrentDirectory().substr(0, 3), "C:\\");
    EXPECT_TRUE(ChangeDirectory(".."));
    // The system reports the current directory with links resolved, and the temporary folder may
    // be reached through one, hence canonical.
    EXPECT_EQ(fs::path(CurrentDirectory()), fs::canonical(dir_));
    EXPECT_FALSE(ChangeDirectory("NOWHERE"));
    EXPECT_FALSE(ChangeDirectory(""));
    EXPECT_EQ(fs::path(CurrentDirectory()), fs::canonical(dir_));
    EXPECT_GT(FreeDiskBytes(), 0u);
}

// Two files that differ only in case: the spelling that agrees longest from
// the start wins, so a pair chosen as pic.pcx asks for "pic.VSR" and gets
// pic.vsr, whatever order the directory keeps.
TEST_F(DosDirectory, HostNamesPreferTheSpellingThatAgreesLongest) {
    // Needs a host file system that tells case apart; otherwise these names fall together.
    for (const char* name : {"PIC.PCX", "pic.pcx", "PIC.VSR", "pic.vsr", "Pic.Vsr", "only.pal"}) Touch(name);
    const struct {
        const char* dosName;
        const char* hostName;
    } cases[] = {
        {"pic.pcx", "pic.pcx"}, {"PIC.PCX", "PIC.PCX"}, {"pic.PCX", "pic.pcx"}, {"pic.VSR", "pic.vsr"},
        {"PIC.vsr", "PIC.VSR"}, {"Pic.VSR", "Pic.Vsr"}, {"pIC.PCX", "pic.pcx"}, {"ONLY.PAL", "only.pal"},
        {"NEW.VSR", "NEW.VSR"},
    };
    // For pIC.PCX, PIC.PCX shares six of seven characters but differs at the first, while pic.pcx
    // agrees for one, so pic.pcx wins. A name with no match, NEW.VSR, comes back as given.
    for (const auto& c : cases) EXPECT_EQ(HostPathFor(c.dosName), c.hostName) << c.dosName;
}

// Any entry takes a name, whatever it is; a save refuses only a link that
// leads nowhere.
TEST_F(DosDirectory, NamesTakenAndDanglingLinks) {
    Touch("file.vsr");
    fs::create_directory("Folder");
    fs::create_symlink("file.vsr", "good.lnk");
    fs::create_symlink("nowhere/new.sh", "bad.lnk");
    for (const char* name : {"FILE.VSR", "FOLDER", "GOOD.LNK", "BAD.LNK"}) EXPECT_TRUE(NameTaken(name)) << name;
    EXPECT_FALSE(NameTaken("OTHER.VSR"));
    // The link's own name comes back, not file.vsr.
    EXPECT_EQ(HostPathForSave("GOOD.LNK"), std::optional<std::string>("good.lnk"));
    EXPECT_EQ(HostPathForSave("NEW.VSR"), std::optional<std::string>("NEW.VSR"));
    EXPECT_EQ(HostPathForSave("BAD.LNK"), std::nullopt);
}

TEST_F(DosDirectory, ThousandsOfEntriesAreAllDelivered) {
    for (int i = 0; i < 3000; ++i) Touch("F" + std::to_string(i) + ".PCX");
    // F2999 is five characters, well within eight, so no name is dropped for its length, and the
    // count from a vector would show repeated entries too.
    EXPECT_EQ(Names("*.PCX", dos_attribute::kFiles).size(), 3000u);
}

}  // namespace
}  // namespace vessantor
