#pragma once
// The picture mode that follows every drawing and every loaded picture:
// colour cycling, the inversion and grey keys, colour maps, numbered saves
// and the zoom key.
#include <array>
#include <cstdint>
#include <string>

#include "engine/params.hpp"
#include "graphics/palette.hpp"
#include "shell/plane_corners.hpp"
#include "tools/zoom_box.hpp"

namespace vessantor {

class GraphicsDevice;
struct Session;

using ColourRamp = std::array<std::uint8_t, 256>;

// Lives for one run of the picture mode.
struct PictureModeState {
    Palette savedPalette{};  // what Home brings back; replaced by L
    ColourRamp workRed{};    // the colours cycling and the inversion keys work on
    ColourRamp workGreen{};
    ColourRamp workBlue{};
    bool cycling = false;
    bool forward = true;
    std::uint16_t stepDelay = 50;  // milliseconds after each pass, 1..2000
    std::uint8_t dacIndex = 1;     // next register cycling writes
    std::uint8_t tableIndex = 0;   // next working entry cycling takes
};

inline constexpr std::uint16_t kShortestStepDelay = 1;
inline constexpr std::uint16_t kLongestStepDelay = 2000;

// The start of a picture mode: the palette on screen saved and copied into
// the working arrays, cycling off, forward, 50 ms, register 1, entry 0.
PictureModeState StartPictureMode(GraphicsDevice& device);
// The working arrays from all 256 registers.
void ReadWorkColours(GraphicsDevice& device, PictureModeState& state);
// Writes register dacIndex from entry tableIndex and moves both on in the
// direction given. True when the entries wrapped: a pass is complete and
// the pause is due.
bool CyclingStep(GraphicsDevice& device, PictureModeState& state, bool forward);
// 255 forward steps without pauses from the current indices: the working
// colours at the current rotation.
void ApplyWorkColours(GraphicsDevice& device, PictureModeState& state);
// 63 minus itself for entries 1..255 (entry 0 is never inverted).
void InvertRamp(ColourRamp& ramp);

// Runs until M, Esc or Z; then the main screen (Z also takes the zoom box
// and sets the new corners first).
void RunPictureMode(Session& session);

// S in the picture mode: the picture and its values under the next
// QUMVAnnn name whose .PCX and .VSR both do not exist yet, from
// nextFileNumber on; nextFileNumber then goes past it. When no three-digit
// number is left, DiskError and nothing written. Gives the name tried
// (empty when there was none).
std::string SaveNumberedPicture(Session& session);
// The first number from `from` to 999 for which no directory entry is
// called QUMVAnnn.PCX or QUMVAnnn.VSR, in any case; a dangling link takes
// its number like a file. 0 when there is none.
std::uint16_t NextFreeFileNumber(std::uint16_t from);

}  // namespace vessantor
