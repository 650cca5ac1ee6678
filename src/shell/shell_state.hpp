#pragma once
// The shell's state for one run, its two choice tables and the messages of
// the error codes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/params.hpp"
#include "engine/real80.hpp"
#include "graphics/screen_formats.hpp"
#include "host/build_version.hpp"
#include "platform/error_code.hpp"

namespace vessantor {

struct ShellState {
    std::uint8_t resolutionIndex = 1;  // ResolutionTable row 1..5
    std::uint8_t colourIndex = 0;      // ColourDepthTable row 0..3
    ErrorCode errorCode = ErrorCode::NoError;
    bool pictureValid = false;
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

// The window of a resolution, (0, 0) to its last column and row.
struct ResolutionRow {
    std::int32_t left, top, right, bottom;
};

inline constexpr std::array<ResolutionRow, kResolutions.size()> kResolutionTable = [] {
    std::array<ResolutionRow, kResolutions.size()> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = ResolutionRow{0, 0, kResolutions[i].width - 1, kResolutions[i].height - 1};
    return rows;
}();
// Row 1..5 as the shell counts them.
inline const ResolutionRow& ResolutionTable(std::uint8_t row) { return kResolutionTable.at(row - 1u); }

inline const ColourDepth& ColourDepthTable(std::uint8_t row) { return kColourDepths.at(row); }

// The Video Mode line's texts: "  640x480" and "      256 Colors", right
// aligned to 9 and 16 columns.
std::string ResolutionLabel(std::uint8_t row);
std::string ColourDepthLabel(std::uint8_t row);

// The error box's message for a code ("Unknown Error ! " for codes it does
// not know).
std::string_view ErrorMessage(ErrorCode code);

// The Resolution and Colors choice of the screen a record names (its
// resolutionIndex and bitsPerPixel); what the tables lack leaves that part
// of the choice as it is.
void AdoptScreenOfRecord(ShellState& state, const FractalParams& params);

// The program's name and version as the title banner shows them.
inline constexpr std::string_view kTitleBanner = " Vessantor " VESSANTOR_VERSION " ";

}  // namespace vessantor
