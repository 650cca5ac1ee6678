// Movies from the writer, played by the player: the file as written, the
// pictures as shown, the pace, and what damaged files get.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "files/fli_player.hpp"
#include "fli_test_support.hpp"
#include "host/byte_stream.hpp"

namespace vessantor {
namespace {

using test::Bytes;
using test::Chunk;
using test::Frame;
using test::Movie;
using test::PlayerWatch;
using test::TestPicture;

// Tests FLI movies from both ends: the bytes FliWriter leaves on disk, and the pictures, palette
// and result codes PlayMovie gives for written or hand-made files. Play wraps PlayMovie in a
// PlayerWatch, which records each change of the screen it observes and presses the key that ends
// playback, so tests can compare what was seen with what was drawn. The last tests drive FliWriter
// itself into failures and look at what remains in the scratch directory. The two readers here
// give all ones for an offset beyond the file, so a short file shows up as a failed comparison.
std::uint32_t U32At(const Bytes& b, std::size_t at) { return ByteReader(b).U32At(at).value_or(0xFFFFFFFF); }
std::uint16_t U16At(const Bytes& b, std::size_t at) { return ByteReader(b).U16At(at).value_or(0xFFFF); }

// The writer's own temporary files (the first picture, the partial movie).
int OwnTemporaries(const std::filesystem::path& directory) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        count += entry.path().filename().string().starts_with(".vessantor-") ? 1 : 0;
    return count;
}

class FliMovie : public test::MovieTest {
protected:
    // Plays until the screen changed `changes` times, then a key.
    ErrorCode Play(const std::string& name, std::size_t changes, std::vector<PlayerWatch::Seen>* seen = nullptr) {
        // The watch must exist before playback starts: its constructor fixes the clock, becomes
        // the input host and takes the current screen as the picture to compare with. A first
        // picture that is already on the screen therefore counts as no change.
        PlayerWatch watch(*machine, *device, changes);
        const ErrorCode result = PlayMovie(*device, name, moviePalette);
        if (seen != nullptr) *seen = watch.seen;
        // Looked at before the flush, which would empty the queue and hide whether the player left
        // the key unread.
        keyLeft = KeyAvailable(*machine);
        FlushKeys(*machine);  // the caller reads the key that ended it
        return result;
    }
    FliPicture Screen() {
        FliPicture picture;
        ReadScreenPicture(*device, picture);
        return picture;
    }

    // Handed to each playback and not reset in between, so colours from one movie carry over to
    // the next within a test.
    Palette moviePalette{};
    bool keyLeft = false;
};

TEST_F(FliMovie, OnePictureMovieLayout) {
    WriteMovie("ONE.FLI", {TestPicture(0)});
    const Bytes file = test::ReadFileBytes(PathOf("ONE.FLI"));
    ASSERT_GT(file.size(), 128u + 800u);
    EXPECT_EQ(U32At(file, 0), file.size());
    EXPECT_EQ(U16At(file, 4), 0xAF11);
    EXPECT_EQ(U16At(file, 6), 1);
    EXPECT_TRUE(std::all_of(file.begin() + 18, file.begin() + 128, [](std::uint8_t b) { return b == 0; }));

    const std::size_t first = 128;
    const std::uint32_t firstSize = U32At(file, first);
    EXPECT_EQ(U16At(file, first + 4), 0xF1FA);
    EXPECT_EQ(U16At(file, first + 6), 2);
    EXPECT_TRUE(std::all_of(file.begin() + first + 8, file.begin() + first + 16, [](std::uint8_t b) { return b == 0; }));
    // 6 bytes of chunk header, 4 for packet count, skip and colour count, and 256 x 3 = 768
    // palette bytes.
    EXPECT_EQ(U32At(file, first + 16), 778u);
    EXPECT_EQ(U16At(file, first + 20), fli_chunk::kColour);
    // One packet that skips no colours; its colour count of 0 stands for 256.
    EXPECT_EQ(Bytes(file.begin() + first + 22, file.begin() + first + 26), (Bytes{1, 0, 0, 0}));
    const Palette palette = test::TestPalette();
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), file.begin() + first + 26));
    // The colour chunk ends at 16 + 778 = 794. The picture chunk takes the rest of the frame, so
    // its size must reach exactly to the frame's end.
    EXPECT_EQ(U32At(file, first + 794), firstSize - 794);
    EXPECT_EQ(U16At(file, first + 798), fli_chunk::kByteRun);

    // The ring frame: picture 1 again as a byte run.
    const std::size_t ring = first + firstSize;
    EXPECT_EQ(U16At(file, ring + 6), 1);
    EXPECT_EQ(U16At(file, ring + 20), fli_chunk::kByteRun);
    EXPECT_EQ(U32At(file, ring + 16), U32At(file, ring) - 16);
    // The run data starts 22 bytes into the ring frame, after frame and chunk header, but 800
    // bytes into the first frame, which carries the palette as well.
    EXPECT_TRUE(std::equal(file.begin() + first + 800, file.begin() + ring, file.begin() + ring + 22));
    EXPECT_EQ(ring + U32At(file, ring), file.size());
    EXPECT_EQ(OwnTemporaries(directory), 0);
}

TEST_F(FliMovie, UnchangedAndIncompressiblePictures) {
    WriteMovie("TWO.FLI", {TestPicture(0, true), TestPicture(0, true), TestPicture(1)});
    const Bytes file = test::ReadFileBytes(PathOf("TWO.FLI"));
    // Too many single pixels for the frame buffer: uncompressed.
    const std::size_t first = 128;
    EXPECT_EQ(U16At(file, first + 798), fli_chunk::kCopy);
    EXPECT_EQ(U32At(file, first), 800u + 64000u);
    // The same picture again: line header and 200 empty lines.
    const std::size_t second = first + U32At(file, first);
    EXPECT_EQ(U32At(file, second), 16u + 6 + 4 + 200);
    EXPECT_EQ(U16At(file, second + 20), fli_chunk::kLineDelta);
    const std::size_t third = second + U32At(file, second);
    EXPECT_EQ(U16At(file, third + 20), fli_chunk::kLineDelta);
    // The ring frame leads back to the noisy picture: uncompressed too.
    const std::size_t ring = third + U32At(file, third);
    EXPECT_EQ(U16At(file, ring + 20), fli_chunk::kCopy);
    EXPECT_EQ(U32At(file, ring), 22u + 64000u);
}

TEST_F(FliMovie, PlaysPicturesInALoopWithoutTheRingFrameOneATick) {
    const std::vector<FliPicture> pictures = {TestPicture(1), TestPicture(2, true), TestPicture(3), TestPicture(4)};
    WriteMovie("LOOP.FLI", pictures);
    // SetUp has already loaded the test palette, so it is blackened here: the colours checked at
    // the end can then only come from the movie. The black picture makes the first frame count as
    // a change.
    ShowScreenPicture(*device, FliPicture{});
    device->SetPalette(Palette{});
    std::vector<PlayerWatch::Seen> seen;
    // Ten changes over four pictures run through the movie twice and into a third pass, so the
    // step from last to first is seen two times.
    ASSERT_EQ(Play("loop.fli", 10, &seen), ErrorCode::NoError);
    ASSERT_EQ(seen.size(), 10u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].picture == pictures[i % pictures.size()]) << "change " << i;
        if (i > 0) {
            EXPECT_GT(seen[i].tick, seen[i - 1].tick) << "two frames within one tick at change " << i;
        }
    }
    // The key that stopped it is left for the caller.
    EXPECT_TRUE(keyLeft);
    Palette shown{};
    device->GetPalette(shown);
    EXPECT_EQ(shown, test::TestPalette());
    EXPECT_EQ(moviePalette, test::TestPalette());
}

TEST_F(FliMovie, PaletteEntriesAMovieDoesNotSetStayFromTheLastOne) {
    WriteMovie("FULL.FLI", {TestPicture(1)});
    ShowScreenPicture(*device, FliPicture{});
    ASSERT_EQ(Play("FULL.FLI", 1), ErrorCode::NoError);
    // One packet: skip 10 colours, then set 2, so the bytes 1 to 6 land at palette offset 10 x 3 =
    // 30. The final 0 belongs to no packet.
    const Bytes partial = Movie(1, {Frame({Chunk(fli_chunk::kColour, {1, 0, 10, 2, 1, 2, 3, 4, 5, 6, 0}),
                                           test::SolidBrun(10)})});
    test::WriteFileBytes(PathOf("PART.FLI"), partial);
    ASSERT_EQ(Play("PART.FLI", 1), ErrorCode::NoError);
    Palette expected = test::TestPalette();
    std::copy_n(Bytes{1, 2, 3, 4, 5, 6}.begin(), 6, expected.begin() + 30);
    Palette shown{};
    device->GetPalette(shown);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(moviePalette, expected);
}

TEST_F(FliMovie, EveryChunkType) {
    Bytes copy(64000);
    for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = static_cast<std::uint8_t>(i % 200);
    // Frame 1: black, then an unknown chunk, then lines 5 and 6 changed.
    // Frame 2: the whole picture uncompressed. Frame 3: one colour by byte runs.
    const Bytes movie = Movie(3, {Frame({Chunk(fli_chunk::kBlack, {}), Chunk(7, {1, 2, 3}),
                                         Chunk(fli_chunk::kLineDelta, {5, 0, 2, 0, 1, 10, 0xFE, 42, 1, 0, 3, 1, 2, 3})}),
                                  Frame({Chunk(fli_chunk::kCopy, copy)}), Frame({test::SolidBrun(77)})});
    test::WriteFileBytes(PathOf("KINDS.FLI"), movie);
    ShowScreenPicture(*device, TestPicture(9));
    std::vector<PlayerWatch::Seen> seen;
    ASSERT_EQ(Play("KINDS.FLI", 3, &seen), ErrorCode::NoError);
    ASSERT_EQ(seen.size(), 3u);
    FliPicture first{};
    first[5 * 320 + 10] = 42;
    first[5 * 320 + 11] = 42;
    first[6 * 320 + 0] = 1;
    first[6 * 320 + 1] = 2;
    first[6 * 320 + 2] = 3;
    // Black and line changes must arrive as one change: if the player polled with only the black
    // chunk on screen, that picture would be recorded here instead.
    EXPECT_TRUE(seen[0].picture == first);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), seen[1].picture.begin()));
    EXPECT_EQ(std::count(seen[2].picture.begin(), seen[2].picture.end(), 77), 64000);
}

TEST_F(FliMovie, ChunkCacheLimit) {
    Bytes largest(64512, 0);  // 200 lines without packets, then padding
    test::WriteFileBytes(PathOf("FITS.FLI"), Movie(1, {Frame({Chunk(fli_chunk::kByteRun, largest)})}));
    // The watch compares its count after recording a change, so 0 never matches. Playback ends by
    // the key it presses after kMostPolls polls.
    EXPECT_EQ(Play("FITS.FLI", 0), ErrorCode::NoError);

    largest.push_back(0);
    test::WriteFileBytes(PathOf("LARGE.FLI"), Movie(1, {Frame({Chunk(fli_chunk::kByteRun, largest)})}));
    testing::internal::CaptureStdout();
    EXPECT_EQ(Play("LARGE.FLI", 5), ErrorCode::OutOfMemory);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cache zu klein !\n");
}

TEST_F(FliMovie, NoFramesShowsNothingUntilAKey) {
    // The header announces 0 frames although one follows. Colour 3 on the screen would mean the
    // player went by the data and not by the count.
    test::WriteFileBytes(PathOf("EMPTY.FLI"), Movie(0, {Frame({test::SolidBrun(3)})}));
    ShowScreenPicture(*device, TestPicture(5));
    PlayerWatch watch(*machine, *device, 1);
    PushKey(*machine, 'q');
    EXPECT_EQ(PlayMovie(*device, "EMPTY.FLI", moviePalette), ErrorCode::NoError);
    EXPECT_TRUE(watch.seen.empty());
    EXPECT_TRUE(Screen() == TestPicture(5));
}

// Result and screen are checked separately, because a movie that ends in an error may have shown
// good frames before it.
struct DamagedCase {
    std::string name;
    Bytes file;
    ErrorCode result;
    int solidColour;  // what the screen shows after it, -1: as before
};

TEST_F(FliMovie, DamagedFiles) {
    const Bytes good = Frame({test::SolidBrun(20)});
    Bytes truncated = Movie(1, {good});
    truncated.resize(truncated.size() - 300);
    Bytes shortChunk = Frame({test::SolidBrun(20)});
    // The size field follows the 16-byte frame header. It held 1406, stored as 7E 05, so both low
    // bytes must change to make it 2, less than the chunk's own header.
    shortChunk[16] = 2;  // chunk size 2
    shortChunk[17] = 0;
    Bytes pastFrame = Frame({test::SolidBrun(20)});
    pastFrame[16 + 2] = 0x10;  // chunk size beyond its frame
    Bytes hugeFrame = Frame({test::SolidBrun(20)});
    // The frame now claims 1049998 bytes and the chunk 0x257E = 9598. The chunk thus fits its
    // frame, and only the end of the 1550-byte file stops the read.
    hugeFrame[2] = 0x10;  // the frame and its chunk reach beyond the file
    hugeFrame[16 + 1] = 0x25;
    Bytes manyChunks = Frame({test::SolidBrun(20)});
    // In the case below a frame of colour 30 follows directly, so a player that looked for the
    // other 254 chunks beyond this frame would show 30 instead of 20.
    manyChunks[6] = 0xFF;  // 255 chunks in a frame that holds one
    const std::vector<DamagedCase> cases = {
        {"zero-length file", {}, ErrorCode::DiskError, -1},
        {"header cut short", Bytes(100, 0), ErrorCode::DiskError, -1},
        {"data cut short", truncated, ErrorCode::DiskError, -1},
        {"more frames than the file holds", Movie(3, {good}), ErrorCode::DiskError, 20},
        {"chunk size below 6", Movie(1, {shortChunk}), ErrorCode::NoError, -1},
        {"chunk reaching past its frame", Movie(1, {pastFrame}), ErrorCode::NoError, -1},
        {"frame reaching past the file", Movie(1, {hugeFrame}), ErrorCode::DiskError, -1},
        {"more chunks than the frame holds", Movie(1, {manyChunks, Frame({test::SolidBrun(30)})}), ErrorCode::NoError, 20},
        {"line count past the picture", Movie(1, {Frame({Chunk(fli_chunk::kLineDelta, {190, 0, 0xFF, 0xFF, 0})})}),
         ErrorCode::NoError, -1},
        {"fills past a line's end", Movie(1, {Frame({Chunk(fli_chunk::kByteRun, [] {
             // Four runs of 127 ask for 508 pixels in a line of 320. Cut at the line's end they
             // still leave every line solid 20.
             Bytes lines;
             for (int y = 0; y < 200; ++y) lines.insert(lines.end(), {4, 127, 20, 127, 20, 127, 20, 127, 20});
             return lines;
         }())})}), ErrorCode::NoError, 20},
        {"a copy chunk shorter than a picture", Movie(1, {Frame({Chunk(fli_chunk::kCopy, Bytes(10, 20))})}),
         ErrorCode::NoError, -1},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFileBytes(PathOf("BAD.FLI"), c.file);
        const FliPicture before = TestPicture(6);
        ShowScreenPicture(*device, before);
        // Cases that return NoError with fewer than two changes are ended by the watch's poll
        // limit.
        EXPECT_EQ(Play("BAD.FLI", 2), c.result);
        const FliPicture after = Screen();
        if (c.solidColour < 0 && c.name != "a copy chunk shorter than a picture") {
            EXPECT_TRUE(after == before);
        } else if (c.solidColour >= 0) {
            EXPECT_EQ(std::count(after.begin(), after.end(), c.solidColour), 64000);
        } else {
            EXPECT_EQ(std::count(after.begin(), after.begin() + 10, 20), 10);
            EXPECT_TRUE(std::equal(after.begin() + 10, after.end(), before.begin() + 10));
        }
    }
    EXPECT_EQ(PlayMovie(*device, "NONE.FLI", moviePalette), ErrorCode::DiskError);
}

TEST_F(FliMovie, CreateFailures) {
    FliWriter writer(*device);
    EXPECT_EQ(writer.CreateMovie(PathOf("NODIR/MOVIE.FLI")), CreateMovieResult::CannotCreate);
    FliWriter hungry(*device, [] { return std::int64_t{64515}; });
    EXPECT_EQ(hungry.CreateMovie("MOVIE.FLI"), CreateMovieResult::NoMemory);
    EXPECT_TRUE(std::filesystem::is_empty(directory));
}

// The first picture goes to a file made for it alone: a user's file of the
// old fixed name is neither written nor removed.
TEST_F(FliMovie, AbandonedMovieLeavesTheOldFileAndNoFirstFrame) {
    test::WriteFileBytes(PathOf("MOVIE.FLI"), Bytes{1, 2, 3});
    test::WriteFileBytes(PathOf("1$$$$$$.$$$"), Bytes{4, 5});
    {
        FliWriter writer(*device);
        ASSERT_EQ(writer.CreateMovie("movie.fli"), CreateMovieResult::Created);
        ShowScreenPicture(*device, TestPicture(1));
        ASSERT_EQ(writer.SaveFirstFrame(), ErrorCode::NoError);
        ASSERT_EQ(writer.WriteFirstFrame(), ErrorCode::NoError);
        EXPECT_EQ(OwnTemporaries(directory), 2);  // the movie and its first picture
        writer.AbandonMovie();
    }
    EXPECT_EQ(test::ReadFileBytes(PathOf("MOVIE.FLI")), (Bytes{1, 2, 3}));
    EXPECT_EQ(test::ReadFileBytes(PathOf("1$$$$$$.$$$")), (Bytes{4, 5}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), std::filesystem::directory_iterator()), 2);
}

// A disk that fills up while the movie is written: the write that fails is
// reported, and neither the movie nor the first-frame file is left.
// Run in a child: writes noisy frames under a file size limit; 0 when the
// failure was reported and nothing was left behind.
int WriteOntoAFullDisk(GraphicsDevice& device, const std::filesystem::path& directory) {
    // By default this signal kills the process. When it is ignored, a write past the limit fails
    // with an error the writer can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit is in bytes for each file. The first frame takes the movie to 128 + 800 + 64000 =
    // 64928, and every noisy change repaints all pixels for about 64000 more, so about the third
    // one crosses 200000.
    const rlimit limit{200000, 200000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    FliWriter writer(device);
    // Each step has its own exit code, so a failed test tells how far the child came.
    if (writer.CreateMovie("FULL.FLI") != CreateMovieResult::Created) return 10;
    ShowScreenPicture(device, TestPicture(1, true));
    if (writer.SaveFirstFrame() != ErrorCode::NoError || writer.WriteFirstFrame() != ErrorCode::NoError) return 11;
    ErrorCode result = ErrorCode::NoError;
    for (int k = 2; k < 10 && result == ErrorCode::NoError; ++k) {
        ShowScreenPicture(device, TestPicture(k, true));
        result = writer.WriteDeltaFrame();
        writer.KeepFrame();
    }
    // An error that no write in the loop returned may still surface on finishing. The 9 counts the
    // first picture and eight changes.
    if (result == ErrorCode::NoError) result = writer.FinishMovie(9);
    if (result != ErrorCode::DiskError) return 12;
    writer.AbandonMovie();
    return std::filesystem::is_empty(directory) ? 0 : 13;
}

TEST_F(FliMovie, FullDiskIsADiskError) {
    // The limit and the ignored signal must stay in a child, since an ordinary process cannot
    // raise its hard limit again. The threadsafe style starts the test binary afresh, so SetUp
    // runs again in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(WriteOntoAFullDisk(*device, directory)), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vessantor
