/*
 * Plays a movie in a loop by reading it chunk by chunk into one picture and showing that picture
 * after each frame. PlayMovie sets up a Playback that the steps share; control goes down through
 * PlayOnce, Frame, Chunk and CachedChunk, and an Outcome comes back up. StopFrame goes no higher
 * than Frame, while Fail and CacheTooSmall end the movie and become its error code. The picture
 * carries over from frame to frame and pass to pass, so chunks change what the frame before left.
 */
#include "files/fli_player.hpp"

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "files/fli_format.hpp"
#include "files/fli_screen.hpp"
#include "graphics/graphics_device.hpp"
#include "host/host_path.hpp"
#include "host/read_only_file.hpp"
#include "platform/clock.hpp"
#include "platform/keyboard.hpp"

namespace vessantor {

namespace {

// What one chunk or frame did to the movie.
enum class Outcome { Go, StopFrame, Fail, CacheTooSmall };

// Everything one PlayMovie call holds.
struct Playback {
    GraphicsDevice& device;
    ReadOnlyFile& file;
    Palette& palette;
    std::span<std::uint8_t> cache;
    FliPicture& picture;
    std::uint64_t position = 0;  // in the file

    // Seeks each time, so Chunk and Frame can pass over bytes just by setting `position`; it moves
    // on only after a full read.
    bool Read(std::span<std::uint8_t> into) {
        if (!file.Seek(position) || !file.ReadExactly(into.data(), into.size())) return false;
        position += into.size();
        return true;
    }
};

// The user wants the movie to end: a key is waiting, or nobody is left to
// press one.
bool StopWanted(Machine& machine) { return KeyPressed(machine) || InputExhausted(machine); }

// Looks for a changed count, not a higher one, so the clock's return to 0 at midnight also ends
// the wait. After a frame that lasted from tick 100 to 103 it returns at once and counts on from
// 103, with no catching up.
void WaitForNextTick(Machine& machine, std::uint32_t& tick) {
    std::uint32_t now = BiosTickCount(machine);
    while (now == tick && !InputExhausted(machine)) now = BiosTickCount(machine);
    tick = now;
}

Outcome CachedChunk(Playback& play, std::uint16_t type, std::uint32_t dataSize) {
    if (dataSize > play.cache.size()) {
        std::puts("Cache zu klein !");
        std::fflush(stdout);
        return Outcome::CacheTooSmall;
    }
    const auto data = play.cache.first(dataSize);
    if (!play.Read(data)) return Outcome::Fail;
    switch (type) {
        case fli_chunk::kColour:
            // The decoder's result is not looked at: entries set before the data ran out still go
            // to the device.
            DecodeColour(ByteReader(data), play.palette);
            play.device.SetPalette(play.palette);
            break;
        case fli_chunk::kByteRun: DecodeBrun(ByteReader(data), play.picture); break;
        case fli_chunk::kLineDelta: DecodeDelta(ByteReader(data), play.picture); break;
        default: break;
    }
    return Outcome::Go;
}

Outcome Chunk(Playback& play, std::uint64_t frameEnd) {
    const std::uint64_t start = play.position;
    std::array<std::uint8_t, kFliChunkHeaderSize> header{};
    if (start + header.size() > frameEnd) return Outcome::StopFrame;
    if (!play.Read(header)) return Outcome::Fail;
    const ByteReader fields(header);
    const std::uint32_t size = fields.U32At(fli_offset::kChunkSize).value_or(0);
    const std::uint16_t type = fields.U16At(fli_offset::kChunkType).value_or(0);
    // The size includes the 6-byte header, so anything less would make dataSize wrap round. For a
    // frame of 100 bytes at 128 the end is 228: a first chunk at 144 may have size 84, but 85
    // stops the frame.
    if (size < kFliChunkHeaderSize || start + size > frameEnd) return Outcome::StopFrame;
    const std::uint32_t dataSize = size - static_cast<std::uint32_t>(kFliChunkHeaderSize);
    Outcome outcome = Outcome::Go;
    switch (type) {
        case fli_chunk::kColour:
        case fli_chunk::kByteRun:
        case fli_chunk::kLineDelta: outcome = CachedChunk(play, type, dataSize); break;
        case fli_chunk::kBlack: play.picture.fill(0); break;
        case fli_chunk::kCopy: {
            // Read straight into the picture, without the cache; a short chunk leaves the
            // remaining pixels as they were.
            const auto into = std::span<std::uint8_t>(play.picture).first(std::min<std::size_t>(dataSize, kFliPixels));
            if (!play.Read(into)) outcome = Outcome::Fail;
            break;
        }
        default: break;  // a kind of chunk this player does not know
    }
    // Set from the chunk's size and not from what was read, so unknown chunks and surplus bytes
    // are skipped.
    play.position = start + size;
    return outcome;
}

// One frame into the picture, then onto the screen.
Outcome Frame(Playback& play) {
    std::array<std::uint8_t, kFliFrameHeaderSize> header{};
    const std::uint64_t start = play.position;
    if (!play.Read(header)) return Outcome::Fail;
    const ByteReader fields(header);
    // A frame size of 0 puts the end before the first chunk, which then gives StopFrame; the next
    // frame is read 16 bytes on.
    const std::uint64_t end = start + fields.U32At(fli_offset::kFrameSize).value_or(0);
    const std::uint16_t chunks = fields.U16At(fli_offset::kChunkCount).value_or(0);
    Outcome outcome = Outcome::Go;
    for (std::uint16_t c = 0; c < chunks && outcome == Outcome::Go; ++c) outcome = Chunk(play, end);
    ShowScreenPicture(play.device, play.picture);
    if (outcome == Outcome::StopFrame) outcome = Outcome::Go;
    // What the chunks did not read (the rest of a damaged frame) is passed over.
    if (play.position < end) play.position = end;
    return outcome;
}

Outcome PlayOnce(Playback& play, std::uint16_t frames) {
    Machine& machine = play.device.machine();
    std::uint32_t tick = BiosTickCount(machine);
    play.position = kFliHeaderSize;
    for (std::uint16_t i = 0; i < frames; ++i) {
        // Leaves with Go; PlayMovie's loop makes the same test and ends there.
        if (StopWanted(machine)) break;
        const Outcome outcome = Frame(play);
        if (outcome != Outcome::Go) return outcome;
        WaitForNextTick(machine, tick);
    }
    return Outcome::Go;
}

}  // namespace

ErrorCode PlayMovie(GraphicsDevice& device, const std::string& name, Palette& moviePalette) {
    // With nothrow a failed allocation gives a null pointer, reported as OutOfMemory before the
    // file is opened.
    std::unique_ptr<std::uint8_t[]> cache(new (std::nothrow) std::uint8_t[kFliFrameBufferSize]);
    std::unique_ptr<FliPicture> picture(new (std::nothrow) FliPicture{});
    if (!cache || !picture) return ErrorCode::OutOfMemory;

    ReadOnlyFile file(HostPathFor(name));
    FliHeaderBytes header{};
    if (!file.RegularSize() || !file.ReadExactly(header.data(), header.size())) return ErrorCode::DiskError;
    const std::uint16_t frames = ByteReader(header).U16At(fli_offset::kFrames).value_or(0);

    // Frames draw over what the screen shows, as they would in video memory.
    ReadScreenPicture(device, *picture);
    Playback play{device, file, moviePalette, std::span<std::uint8_t>(cache.get(), kFliFrameBufferSize), *picture};
    ErrorCode result = ErrorCode::NoError;
    while (!StopWanted(device.machine())) {
        const Outcome outcome = PlayOnce(play, frames);
        if (outcome == Outcome::Fail) result = ErrorCode::DiskError;
        if (outcome == Outcome::CacheTooSmall) result = ErrorCode::OutOfMemory;
        if (outcome != Outcome::Go) break;
    }
    // A failed close counts only when nothing went wrong before, so the earlier error is kept.
    if (!file.Close() && result == ErrorCode::NoError) result = ErrorCode::DiskError;
    return result;
}

}  // namespace vessantor
