// A picture and its values are replaced together: whatever step of the
// commit fails or is the last a run gets to, the next load finds the old
// pair or the new one, and one run at a time holds a pair.
#include "host/pair_commit.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "host/replacing_file.hpp"

namespace vessantor {
namespace {

namespace fs = std::filesystem;

class PairCommitTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "vs_pair_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    static std::string Read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::set<std::string> Entries() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
        return names;
    }
    // Saves the pair PIC as a run does, the faults applied to its commit.
    static bool Save(const std::string& text, const PairFaults& faults = {}) {
        const PairLock lock("PIC");
        if (!lock.Held() || !SettlePair(lock)) return false;
        ReplacingFile picture("PIC.PCX", PendingBeside{});
        ReplacingFile values("PIC.VSR", PendingBeside{});
        picture.Write(("picture " + text).data(), 8 + text.size());
        values.Write(("values " + text).data(), 7 + text.size());
        return CommitPair(lock, picture, values, faults);
    }
    static std::string Pair() { return Read("PIC.PCX") + " | " + Read("PIC.VSR"); }

    fs::path previous_;
    fs::path dir_;
};

TEST_F(PairCommitTest, EveryStepEndsInTheOldPairOrTheNew) {
    const std::string oldPair = "picture old | values old";
    const std::string newPair = "picture new | values new";
    struct Case {
        PairStep step;
        PairFault fault;
        bool saved;            // what the save reports
        const std::string* seen;  // what the next load finds
    };
    const Case cases[] = {
        {PairStep::WriteRecord, PairFault::Fail, false, &oldPair},
        {PairStep::WriteRecord, PairFault::Stop, false, &oldPair},
        {PairStep::ReplacePicture, PairFault::Fail, false, &oldPair},
        // The record is written: from here on the new pair stands.
        {PairStep::ReplacePicture, PairFault::Stop, false, &newPair},
        {PairStep::ReplaceValues, PairFault::Fail, false, &newPair},
        {PairStep::ReplaceValues, PairFault::Stop, false, &newPair},
        {PairStep::RemoveRecord, PairFault::Fail, true, &newPair},
        {PairStep::RemoveRecord, PairFault::Stop, true, &newPair},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(int(c.step)) + "/" + std::to_string(int(c.fault));
        ASSERT_TRUE(Save("old"));
        const bool saved = Save("new", [&](PairStep step) { return step == c.step ? c.fault : PairFault::None; });
        EXPECT_EQ(saved, c.saved) << label;
        ASSERT_TRUE(SettlePairForLoading("PIC")) << label;
        EXPECT_EQ(Pair(), *c.seen) << label;
        // The next save takes whatever the run left with it.
        ASSERT_TRUE(Save("next")) << label;
        EXPECT_EQ(Pair(), "picture next | values next") << label;
        EXPECT_EQ(Entries(), (std::set<std::string>{"PIC.PCX", "PIC.VSR"})) << label;
    }
}

// A pending commit that cannot be completed must not be read as a pair.
TEST_F(PairCommitTest, PendingCommitThatCannotCompleteRefusesTheLoad) {
    ASSERT_TRUE(Save("old"));
    Save("new", [](PairStep step) { return step == PairStep::ReplaceValues ? PairFault::Stop : PairFault::None; });
    fs::remove("PIC.VSR");
    fs::create_directory("PIC.VSR");
    fs::create_directory("PIC.VSR/inside");  // rename onto a full directory fails
    EXPECT_FALSE(SettlePairForLoading("PIC"));
    EXPECT_FALSE(Save("next"));
    EXPECT_EQ(Read("PIC.PCX"), "picture new");
}

// Only files of the pending form move: a planted record cannot rename a
// user's file, and it is dropped.
TEST_F(PairCommitTest, ForeignRecordMovesNothing) {
    std::ofstream("victim") << "mine";
    std::ofstream(".vessantor-pending-gone") << "pending";
    const std::string records[] = {
        std::string("vessantor pair commit\n") + (dir_ / "victim").string() + '\0' + (dir_ / "x").string() + '\0',
        std::string("vessantor pair commit\n") + (dir_ / ".vessantor-pending-gone").string() + '\0',
        "not a record",
    };
    for (const std::string& record : records) {
        std::ofstream(".vessantor-pair-PIC", std::ios::binary) << record;
        EXPECT_TRUE(SettlePairForLoading("PIC"));
        EXPECT_EQ(Read("victim"), "mine");
        EXPECT_FALSE(fs::exists(".vessantor-pair-PIC"));
        EXPECT_FALSE(fs::exists("gone"));
    }
}

TEST_F(PairCommitTest, OneHolderAtATimeAndTheLockFileGoesWithIt) {
    {
        const PairLock first("PIC");
        ASSERT_TRUE(first.Held());
        const PairLock second("pic");  // a DOS name in any case is the same pair
        EXPECT_FALSE(second.Held());
        EXPECT_EQ(second.holder(), ::getpid());
        EXPECT_TRUE(fs::exists(".vessantor-lock-PIC"));
    }
    EXPECT_EQ(Entries(), std::set<std::string>{});
    EXPECT_TRUE(PairLock("PIC").Held());
}

// A killed holder's lock is free at once, though its file stays until the
// next holder lets go.
TEST_F(PairCommitTest, KilledHolderLeavesTheLockFree) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const PairLock lock("PIC");
        const char held = lock.Held() ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    {
        const PairLock refused("PIC");
        EXPECT_FALSE(refused.Held());
        EXPECT_EQ(refused.holder(), child);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(fs::exists(".vessantor-lock-PIC"));
    EXPECT_TRUE(PairLock("PIC").Held());
    EXPECT_EQ(Entries(), std::set<std::string>{});
}

}  // namespace
}  // namespace vessantor
