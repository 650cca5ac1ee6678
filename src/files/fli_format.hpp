#pragma once
// The FLI movie form as this program writes and plays it: 320 x 200 pictures
// of one byte a pixel, a 128-byte file header, frames of chunks. Nothing here
// touches a file or the screen: the encoders turn pictures into chunk data,
// the decoders chunk data into pictures, and both stay inside the spans they
// are given whatever the bytes say.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/palette.hpp"
#include "host/byte_stream.hpp"

namespace vessantor {

inline constexpr int kFliWidth = 320;
inline constexpr int kFliHeight = 200;
inline constexpr std::size_t kFliPixels = std::size_t{kFliWidth} * kFliHeight;

// One picture, row by row: pixel (x, y) is byte y * 320 + x.
using FliPicture = std::array<std::uint8_t, kFliPixels>;
using FliLine = std::span<const std::uint8_t>;

inline constexpr std::size_t kFliHeaderSize = 128;
inline constexpr std::size_t kFliFrameHeaderSize = 16;
inline constexpr std::size_t kFliChunkHeaderSize = 6;
inline constexpr std::uint16_t kFliMagic = 0xAF11;
inline constexpr std::uint16_t kFliFrameMagic = 0xF1FA;
inline constexpr std::uint16_t kFliDepth = 8;

namespace fli_chunk {
inline constexpr std::uint16_t kColour = 11;
inline constexpr std::uint16_t kLineDelta = 12;
inline constexpr std::uint16_t kBlack = 13;
inline constexpr std::uint16_t kByteRun = 15;
inline constexpr std::uint16_t kCopy = 16;
}  // namespace fli_chunk

namespace fli_offset {
inline constexpr std::size_t kFileSize = 0;
inline constexpr std::size_t kMagic = 4;
inline constexpr std::size_t kFrames = 6;
inline constexpr std::size_t kWidth = 8;
inline constexpr std::size_t kHeight = 10;
inline constexpr std::size_t kDepth = 12;
inline constexpr std::size_t kFlags = 14;
inline constexpr std::size_t kSpeed = 16;
// Within a frame header.
inline constexpr std::size_t kFrameSize = 0;
inline constexpr std::size_t kFrameMagic = 4;
inline constexpr std::size_t kChunkCount = 6;
// Within a chunk header.
inline constexpr std::size_t kChunkSize = 0;
inline constexpr std::size_t kChunkType = 4;
}  // namespace fli_offset

// The first frame: its header, the colour chunk (a header, one packet that
// sets all 256 entries) and the header of the picture's chunk.
inline constexpr std::size_t kFliColourChunkSize = kFliChunkHeaderSize + 2 + 2 + 768;  // 778
inline constexpr std::size_t kFliFirstPictureChunk = kFliFrameHeaderSize + kFliColourChunkSize;  // 794
inline constexpr std::size_t kFliFirstPictureData = kFliFirstPictureChunk + kFliChunkHeaderSize;  // 800
// Every other frame: its header and one chunk header.
inline constexpr std::size_t kFliPictureData = kFliFrameHeaderSize + kFliChunkHeaderSize;  // 22

// The most a frame's encoding may take (FC00h bytes), and what the player
// reads of a chunk in one go.
inline constexpr std::size_t kFliFrameBufferSize = 0xFC00;
// The largest frame written: the first one with an uncompressed picture.
inline constexpr std::size_t kFliLargestFrame = kFliFirstPictureData + kFliPixels;

// Runs of equal pixels are cut at this length; copy packets hold at most as many.
inline constexpr int kFliLongestPacket = 127;

using FliHeaderBytes = std::array<std::uint8_t, kFliHeaderSize>;

// The file header of a 320 x 200 x 8 movie of `frames` frames (the ring
// frame not counted) and `size` bytes.
FliHeaderBytes EncodeFliHeader(std::uint32_t size, std::uint16_t frames);

// Encoders: each appends to `out` and says false when `out` has no room (or
// a line needs more than 255 packets); what was written then is of no use.
// A byte-run line: a packet count, then fill packets for runs of two or more
// and copy packets for neighbouring single pixels.
bool EncodeBrunLine(FliLine line, ByteWriter& out);
// A line-delta line against the line before: a packet count (0 when the
// line is unchanged), then packets of column skip, size and pixels.
bool EncodeDeltaLine(FliLine line, FliLine previous, ByteWriter& out);
// The chunk data of a whole picture: 200 byte-run lines; first line 0, 200
// lines and 200 line-delta lines.
bool EncodeBrun(const FliPicture& picture, ByteWriter& out);
bool EncodeDelta(const FliPicture& picture, const FliPicture& previous, ByteWriter& out);

// Decoders of chunk data into the picture (or the palette). Packets that
// reach past a line's end are cut there and lines past the last are not
// drawn; data that ends early leaves the rest of the picture as it is and
// gives false.
bool DecodeBrun(ByteReader in, FliPicture& picture);
bool DecodeDelta(ByteReader in, FliPicture& picture);
bool DecodeColour(ByteReader in, Palette& palette);

}  // namespace vessantor
