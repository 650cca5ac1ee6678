#pragma once
// Writing a picture with its values as one pair, for the batch render and
// the interactive saves (shell/picture_pair): both files are written in
// full and then put in place together under the pair's lock, so that no
// run, kill or full disk leaves the picture of one save beside the values
// of another.
#include <cstdint>
#include <string>

#include "host/pair_commit.hpp"
#include "platform/error_code.hpp"

namespace vessantor {

class FractalEngine;
class GraphicsDevice;
class PcxCodec;

struct PictureArea {
    std::uint16_t x1 = 0;
    std::uint16_t y1 = 0;
    std::uint16_t x2 = 0;
    std::uint16_t y2 = 0;
    std::uint8_t bitsPerPixel = 8;
};

// What went wrong, file by file: a failed commit counts for the picture,
// the file that goes first.
struct PairSaveResult {
    ErrorCode picture = ErrorCode::NoError;
    ErrorCode values = ErrorCode::NoError;
    ErrorCode first() const { return picture != ErrorCode::NoError ? picture : values; }
};

// The area of the screen as base + ".PCX" and the engine's record as
// base + ".VSR", with the lock of base held (and the pair settled here).
PairSaveResult SavePicturePair(const PairLock& lock, PcxCodec& codec, GraphicsDevice& device,
                               const FractalEngine& engine, const PictureArea& area, const PairFaults& faults = {});

}  // namespace vessantor
