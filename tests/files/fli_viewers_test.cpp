// ffmpeg must decode every movie we write to the pictures we drew, index for
// index and palette for palette.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fli_test_support.hpp"

namespace vessantor {
namespace {

using test::Bytes;
using test::TestPicture;

inline constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";

// Every PNG f001.png, f002.png ... of the directory as its palette indices
// followed by its 768 palette bytes; empty when one is not a palette picture.
Bytes IndexedFrames(const std::filesystem::path& directory, bool& ok) {
    const std::string script =
        "import sys, glob\n"
        "from PIL import Image\n"
        "for name in sorted(glob.glob(sys.argv[1] + '/f*.png')):\n"
        "    im = Image.open(name)\n"
        "    if im.mode != 'P': sys.exit(4)\n"
        "    sys.stdout.buffer.write(im.tobytes())\n"
        "    sys.stdout.buffer.write(bytes(im.getpalette()[:768]).ljust(768, b'\\0'))\n";
    const std::filesystem::path file = directory / "frames.py";
    test::WriteFileBytes(file, Bytes(script.begin(), script.end()));
    return test::RunCommand(std::string(test::kPython) + " '" + file.string() + "' '" + directory.string() + "'", ok);
}

class FliViewers : public test::MovieTest {};

TEST_F(FliViewers, FfmpegDecodesEveryFrame) {
    const std::vector<FliPicture> pictures = {TestPicture(1), TestPicture(2), TestPicture(3, true), TestPicture(4)};
    WriteMovie("MOVIE.FLI", pictures);
    bool ok = false;
    test::RunCommand(std::string(kFfmpeg) + " -v error -i '" + PathOf("MOVIE.FLI") + "' -fps_mode passthrough '" +
                         PathOf("f%03d.png") + "'",
                     ok);
    ASSERT_TRUE(ok) << kFfmpeg << " could not decode the movie (run make deps)";
    const Bytes frames = IndexedFrames(directory, ok);
    ASSERT_TRUE(ok) << test::kPython << " with PIL could not read the frames";

    // The pictures, then the ring frame (picture 1 again).
    const std::size_t frameBytes = kFliPixels + 768;
    ASSERT_EQ(frames.size(), (pictures.size() + 1) * frameBytes);
    Bytes palette;
    for (const std::uint8_t v : test::TestPalette()) palette.push_back(static_cast<std::uint8_t>(v << 2 | v >> 4));
    for (std::size_t i = 0; i <= pictures.size(); ++i) {
        const FliPicture& expected = pictures[i % pictures.size()];
        const auto at = frames.begin() + static_cast<std::ptrdiff_t>(i * frameBytes);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), at)) << "frame " << i;
        EXPECT_TRUE(std::equal(palette.begin(), palette.end(), at + kFliPixels)) << "palette of frame " << i;
    }
}

}  // namespace
}  // namespace vessantor
