// Saving through a symbolic link writes the file it points to, as careful
// editors do: the new contents go to a temporary file beside that file and
// are renamed over it; the link stays a link.
#include "host/replacing_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace vessantor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class ReplacingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vs_replace_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directory(dir_ / "real");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string At(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(At(name)) << text; }
    std::string Read(const std::string& name) const {
        std::ifstream in(At(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every entry of the scratch tree, so that a leftover temporary shows.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const char* folder : {"", "real"})
            for (const auto& entry : fs::directory_iterator(dir_ / folder))
                names.insert(entry.path().lexically_relative(dir_).string());
        return names;
    }
    static bool Save(const std::string& path, const std::string& text) {
        return ReplaceFileContents(path, Bytes(text.begin(), text.end()));
    }

    fs::path dir_;
};

TEST_F(ReplacingFileTest, ALinkIsFollowedToTheFileItNames) {
    struct Case {
        const char* what;
        std::string link;    // where the link points, as stored in it
        std::string target;  // the file that must receive the save
    };
    const Case cases[] = {
        {"relative", "real/PIC.VSR", "real/PIC.VSR"},
        {"absolute", "", "real/PIC.VSR"},  // filled in below
        {"to a link", "HOP.VSR", "real/PIC.VSR"},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_ / "real");
        fs::create_directory(dir_ / "real");
        fs::remove(dir_ / "LINK.VSR");
        fs::remove(dir_ / "HOP.VSR");
        Write("real/PIC.VSR", "old");
        fs::permissions(At("real/PIC.VSR"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        if (c.link.empty()) c.link = At("real/PIC.VSR");
        if (c.link == "HOP.VSR") fs::create_symlink("real/PIC.VSR", dir_ / "HOP.VSR");
        fs::create_symlink(c.link, dir_ / "LINK.VSR");
        const std::set<std::string> before = Entries();

        ASSERT_TRUE(Save(At("LINK.VSR"), "new"));
        EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.VSR"));
        EXPECT_EQ(fs::read_symlink(dir_ / "LINK.VSR"), c.link);
        EXPECT_EQ(Read(c.target), "new");
        EXPECT_EQ(fs::status(At(c.target)).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(Entries(), before);
    }
}

// A link to a file not yet there creates that file, as opening the link for
// writing would.
TEST_F(ReplacingFileTest, ADanglingLinkCreatesItsTarget) {
    fs::create_symlink("real/NEW.PCX", dir_ / "NEW.PCX");
    ASSERT_TRUE(Save(At("NEW.PCX"), "picture"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "NEW.PCX"));
    EXPECT_EQ(Read("real/NEW.PCX"), "picture");
}

TEST_F(ReplacingFileTest, ALinkLoopFailsAndWritesNothing) {
    fs::create_symlink("B.VSR", dir_ / "A.VSR");
    fs::create_symlink("A.VSR", dir_ / "B.VSR");
    const std::set<std::string> before = Entries();
    EXPECT_FALSE(Save(At("A.VSR"), "x"));
    EXPECT_EQ(Entries(), before);
}

// A hard link is another name of the same file: the save replaces the name
// it was given, and the other name keeps the old contents.
TEST_F(ReplacingFileTest, AHardLinkedNameIsReplacedNotRewritten) {
    Write("real/PIC.VSR", "old");
    fs::create_hard_link(dir_ / "real/PIC.VSR", dir_ / "OTHER.VSR");
    ASSERT_TRUE(Save(At("real/PIC.VSR"), "new"));
    EXPECT_EQ(Read("real/PIC.VSR"), "new");
    EXPECT_EQ(Read("OTHER.VSR"), "old");
}

}  // namespace
}  // namespace vessantor
