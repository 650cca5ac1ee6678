/*
 * Defines a fractal's parameters twice over: as a struct for the program to work with, and as a
 * table of byte offsets for the stored form. EncodeParams and DecodeParams translate between the
 * two, so the struct's member order and padding are free to differ from the file. The offsets,
 * field widths and enum numbers are the file format, and changing one makes existing files read
 * differently.
 */
#pragma once
// The 500-byte parameter record of one fractal and its exact byte form.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/real80.hpp"

namespace vessantor {

// Also the exact file size LoadParams insists on, so a record of another length is refused.
inline constexpr std::size_t kParamRecordSize = 500;
using ParamBytes = std::array<std::uint8_t, kParamRecordSize>;

// Field offsets of the record; the parameter file is the record byte for byte.
namespace param_offset {
// Each offset is the previous one plus that field's stored width: 2 bytes for a 16-bit number, 10
// for a real, 4 for a 32-bit number, 1 for a byte.
inline constexpr std::size_t fractalType = 0;
inline constexpr std::size_t maxIteration = 2;
inline constexpr std::size_t bailout = 4;
inline constexpr std::size_t xmin = 14;
inline constexpr std::size_t ymin = 24;
inline constexpr std::size_t xmax = 34;
inline constexpr std::size_t ymax = 44;
// Four reals in a row, 54 + 4 * 10 = 94, where renderStyle starts.
inline constexpr std::size_t specialValues = 54;
inline constexpr std::size_t renderStyle = 94;
inline constexpr std::size_t resolutionIndex = 95;
inline constexpr std::size_t bitsPerPixel = 96;
inline constexpr std::size_t invers = 97;
inline constexpr std::size_t drawStyle = 98;
inline constexpr std::size_t percentRed = 99;
inline constexpr std::size_t percentGreen = 100;
inline constexpr std::size_t percentBlue = 101;
inline constexpr std::size_t colorsUsed = 102;
inline constexpr std::size_t innerColor = 106;
// Packed without alignment: 32-bit values start at odd offsets from here on, so the struct cannot
// simply be copied over the bytes.
inline constexpr std::size_t windowX1 = 107;
inline constexpr std::size_t windowY1 = 111;
inline constexpr std::size_t windowX2 = 115;
inline constexpr std::size_t windowY2 = 119;
inline constexpr std::size_t sphereCenterX = 123;
inline constexpr std::size_t sphereCenterY = 127;
inline constexpr std::size_t sphereRadius = 131;
inline constexpr std::size_t Xwinkel = 135;
inline constexpr std::size_t Ywinkel = 145;
inline constexpr std::size_t reserved1 = 155;
inline constexpr std::size_t drawStatus = 165;
inline constexpr std::size_t posx = 166;
inline constexpr std::size_t posy = 170;
inline constexpr std::size_t reserved2 = 174;
}  // namespace param_offset

inline constexpr std::size_t kReserved1Size = 10;
// Fills the record to its end: 174 + 326 = 500.
inline constexpr std::size_t kReserved2Size = 326;

// Render styles and colouring styles as the record stores them.
enum RenderStyle : std::uint8_t { kRenderNormal = 0, kRenderSphere = 1, kRenderFast = 2 };
enum DrawStyle : std::uint8_t {
    // kDrawPotential sizes kDrawStyleNames, so a style added after it needs that bound moved and a
    // name in the same position.
    kDrawNormal = 0, kDrawSmurf = 1, kDrawDecomp = 2, kDrawFill = 3, kDrawRadius = 4, kDrawPotential = 5
};
// The colouring styles' names, by their stored number.
inline constexpr std::array<std::string_view, kDrawPotential + 1> kDrawStyleNames = {
    "Normal", "Smurf", "Decomp", "Fill", "Radius", "Potential"};

struct FractalParams {
    std::uint16_t fractalType = 0;
    std::uint16_t maxIteration = 0;
    Real80 bailout = 0;
    Real80 xmin = 0;
    Real80 ymin = 0;
    Real80 xmax = 0;
    Real80 ymax = 0;
    std::array<Real80, 4> specialValues{};  // special values 1..4 at index 0..3
    // Styles are plain bytes rather than the enums, so a number without an enumerator survives
    // loading and saving.
    std::uint8_t renderStyle = 0;
    std::uint8_t resolutionIndex = 0;
    std::uint8_t bitsPerPixel = 0;
    std::uint8_t invers = 0;
    std::uint8_t drawStyle = 0;
    std::uint8_t percentRed = 0;
    std::uint8_t percentGreen = 0;
    std::uint8_t percentBlue = 0;
    std::int32_t colorsUsed = 0;
    std::uint8_t innerColor = 0;
    std::int32_t windowX1 = 0;
    std::int32_t windowY1 = 0;
    std::int32_t windowX2 = 0;
    std::int32_t windowY2 = 0;
    std::int32_t sphereCenterX = 0;
    std::int32_t sphereCenterY = 0;
    std::int32_t sphereRadius = 0;
    Real80 Xwinkel = 0;
    Real80 Ywinkel = 0;
    std::array<std::uint8_t, kReserved1Size> reserved1{};  // kept as loaded
    std::uint8_t drawStatus = 0;
    // The drawing position, stored with the record. The Fast pass sets it as rows finish: grid row
    // 3 leaves posy at 5 * 3 - 1 = 14.
    std::int32_t posx = 0;
    std::int32_t posy = 0;
    std::array<std::uint8_t, kReserved2Size> reserved2{};  // kept as loaded
};

ParamBytes EncodeParams(const FractalParams& params);
FractalParams DecodeParams(const ParamBytes& bytes);

}  // namespace vessantor
