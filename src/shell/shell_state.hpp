#pragma once
// The shell's state for one run, its two choice tables and the messages of
// the error codes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/real80.hpp"
#include "platform/error_code.hpp"

namespace vessantor {

struct ShellState {
    std::uint8_t resolutionIndex = 1;  // ResolutionTable row 1..5
    std::uint8_t colourIndex = 0;      // ColourDepthTable row 0..3
    ErrorCode errorCode = ErrorCode::NoError;
    std::uint8_t pictureValid = 0;
    std::string saveName;              // base name Draw Fractal saves under; empty = none
    std::uint16_t nextFileNumber = 1;
    std::string startDirectory;
    Real80 drawStart = 0;
    Real80 drawEnd = 0;
    std::string paletteFileName;
    std::string yesText = "YES";
    std::string noText = "NO";
    std::uint16_t videoMemoryKB = 0;
};

struct ResolutionRow {
    std::int32_t left, top, right, bottom;
    std::string_view label;
};

inline constexpr std::array<ResolutionRow, 5> kResolutionTable{{
    {0, 0, 319, 199, "  320x200"},
    {0, 0, 639, 479, "  640x480"},
    {0, 0, 799, 599, "  800x600"},
    {0, 0, 1023, 767, " 1024x768"},
    {0, 0, 1279, 1023, "1280x1024"},
}};
// Row 1..5 as the shell counts them.
inline const ResolutionRow& ResolutionTable(std::uint8_t row) { return kResolutionTable.at(row - 1u); }

struct ColourDepthRow {
    std::uint8_t bits;
    std::string_view label;
};

// Row 1 says 32678 where the menu item says 32768: both are the program's own.
inline constexpr std::array<ColourDepthRow, 4> kColourDepthTable{{
    {8, "      256 Colors"},
    {15, "    32678 Colors"},
    {16, "    65535 Colors"},
    {24, " 16.7 Mil Colors"},
}};
inline const ColourDepthRow& ColourDepthTable(std::uint8_t row) { return kColourDepthTable.at(row); }

// The error box's message for a code ("Unknown Error ! " for codes it does
// not know).
std::string_view ErrorMessage(ErrorCode code);

// The program's name and version as the title banner shows them.
inline constexpr std::string_view kTitleBanner = " Vessantor 2.00 ";

}  // namespace vessantor
