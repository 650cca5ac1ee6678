#pragma once
// Shared by the movie tests: pictures to make movies of, hand-made FLI files
// and an input host that watches the player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "files/fli_format.hpp"
#include "files/fli_screen.hpp"
#include "files/fli_writer.hpp"
#include "files_test_support.hpp"
#include "platform/clock.hpp"
#include "platform/keyboard.hpp"

namespace vessantor::test {

// Picture k of a test movie: stripes that move with k, and (for `noisy`)
// single pixels that no run code can shorten.
inline FliPicture TestPicture(int k, bool noisy = false) {
    FliPicture picture{};
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const std::size_t x = i % kFliWidth;
        const std::size_t y = i / kFliWidth;
        picture[i] = noisy ? static_cast<std::uint8_t>((x * 7 + y * 13 + static_cast<std::size_t>(k)) % 251)
                           : static_cast<std::uint8_t>(((x + static_cast<std::size_t>(k) * 9) / 16 + y / 40) % 256);
    }
    return picture;
}

inline Palette TestPalette() {
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>((i * 5) % 64);
    return palette;
}

// Hand-made FLI files: little-endian pieces put together.
struct FliBytes {
    Bytes bytes;

    FliBytes& U8(int v) { bytes.push_back(static_cast<std::uint8_t>(v)); return *this; }
    FliBytes& U16(int v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    FliBytes& U32(std::uint32_t v) { return U16(static_cast<int>(v & 0xFFFF)).U16(static_cast<int>(v >> 16)); }
    FliBytes& Append(const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); return *this; }
};

inline Bytes Chunk(std::uint16_t type, const Bytes& data) {
    return FliBytes{}.U32(static_cast<std::uint32_t>(data.size() + 6)).U16(type).Append(data).bytes;
}

inline Bytes Frame(std::initializer_list<Bytes> chunks) {
    Bytes body;
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    FliBytes frame;
    frame.U32(static_cast<std::uint32_t>(body.size() + 16)).U16(kFliFrameMagic).U16(static_cast<int>(chunks.size()));
    frame.bytes.resize(16, 0);
    return frame.Append(body).bytes;
}

inline Bytes Movie(std::uint16_t frames, std::initializer_list<Bytes> frameBytes) {
    Bytes file(kFliHeaderSize, 0);
    for (const Bytes& f : frameBytes) file.insert(file.end(), f.begin(), f.end());
    const FliHeaderBytes header = EncodeFliHeader(static_cast<std::uint32_t>(file.size()), frames);
    std::copy(header.begin(), header.end(), file.begin());
    return file;
}

// A byte-run chunk that fills every line with one colour.
inline Bytes SolidBrun(int colour) {
    Bytes data;
    for (int y = 0; y < kFliHeight; ++y) data.insert(data.end(), {3, 127, static_cast<std::uint8_t>(colour), 127,
                                                                  static_cast<std::uint8_t>(colour), 66,
                                                                  static_cast<std::uint8_t>(colour)});
    return Chunk(fli_chunk::kByteRun, data);
}

// Watches a playback: the clock moves one hundredth at each of its reads,
// every change of the screen picture is recorded with the tick it was seen
// at, and after `changes` of them a key is pressed (after many polls
// without them, too).
class PlayerWatch : public InputHost {
public:
    PlayerWatch(Machine& machine, GraphicsDevice& device, std::size_t changes)
        : machine_(machine), device_(device), changes_(changes) {
        FixClock(machine_, DosTime{12, 0, 0, 0});
        machine_.input.host = this;
        ReadScreenPicture(device_, last_);
    }
    ~PlayerWatch() override { machine_.input.host = nullptr; }

    void Poll(const PollInfo& info) override {
        if (info.source == PollSource::Clock) AdvanceClock(machine_, 1);
        Observe();
        // A player that never shows what the test waits for still ends.
        if (++polls_ == kMostPolls && machine_.input.keys.empty()) PushKey(machine_, 'x');
    }
    static constexpr long kMostPolls = 20000;
    void WaitForInput() override {}

    struct Seen {
        FliPicture picture;
        std::uint32_t tick;
    };
    std::vector<Seen> seen;

private:
    // Mode 13h shows the first 64000 bytes of video memory.
    void Observe() {
        const auto* screen = machine_.video.memory.data();
        if (std::equal(last_.begin(), last_.end(), screen)) return;
        std::copy_n(screen, last_.size(), last_.begin());
        const FliPicture& now = last_;
        const std::uint32_t h = machine_.input.clock.hundredths;
        seen.push_back({now, static_cast<std::uint32_t>(std::uint64_t{h} * kTicksPerDay / kHundredthsPerDay)});
        if (seen.size() == changes_) PushKey(machine_, 'x');
    }

    Machine& machine_;
    GraphicsDevice& device_;
    std::size_t changes_;
    FliPicture last_{};
    long polls_ = 0;
};

// The picture tests with the scratch directory as the current one, where
// the first-frame file goes.
class MovieTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(directory);
        ASSERT_EQ(device->SetGraphMode(319, 199, 8), ErrorCode::NoError);
        device->SetPalette(TestPalette());
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        PictureTest::TearDown();
    }

    // Writes a movie of the pictures as the movie maker does.
    void WriteMovie(const std::string& name, const std::vector<FliPicture>& pictures) {
        FliWriter writer(*device);
        ASSERT_EQ(writer.CreateMovie(name), CreateMovieResult::Created);
        for (std::size_t k = 0; k < pictures.size(); ++k) {
            writer.ClearFrame();
            ShowScreenPicture(*device, pictures[k]);
            if (k == 0) {
                ASSERT_EQ(writer.SaveFirstFrame(), ErrorCode::NoError);
                ASSERT_EQ(writer.WriteFirstFrame(), ErrorCode::NoError);
            } else {
                ASSERT_EQ(writer.WriteDeltaFrame(), ErrorCode::NoError);
            }
            writer.KeepFrame();
        }
        ASSERT_EQ(writer.RestoreFirstFrame(), ErrorCode::NoError);
        ASSERT_EQ(writer.WriteFullFrame(), ErrorCode::NoError);
        ASSERT_EQ(writer.FinishMovie(static_cast<std::uint16_t>(pictures.size())), ErrorCode::NoError);
    }

    std::filesystem::path previous_;
};

}  // namespace vessantor::test
