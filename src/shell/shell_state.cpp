/*
 * Turns table rows into the texts of the Video Mode line and error codes into messages, and
 * carries a record's screen choice into the shell's state.
 */
#include "shell/shell_state.hpp"

namespace vessantor {

namespace {

std::string RightAligned(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace

std::string ResolutionLabel(std::uint8_t row) {
    // Rows count from 1. Row 0 wraps round to a huge index, for which at() throws
    // std::out_of_range.
    const Resolution& r = kResolutions.at(row - 1u);
    return RightAligned(std::to_string(r.width) + "x" + std::to_string(r.height), 9);
}

// Unlike resolutions, depth rows count from 0, so the row is the index itself.
std::string ColourDepthLabel(std::uint8_t row) { return RightAligned(std::string(kColourDepths.at(row).statusName), 16); }

std::string_view ErrorMessage(ErrorCode code) {
    switch (code) {
        case ErrorCode::NoError: return "";
        case ErrorCode::OutOfMemory: return "Not enough memory avaible";
        case ErrorCode::DiskError: return "Error at disk access";
        case ErrorCode::NotOwnPcx: return "Not an original PCX File";
        case ErrorCode::NotOwnParamFile: return "Not an original PLM File";
        case ErrorCode::NoVesa: return "No VESA support";
        case ErrorCode::ModeUnsupported: return "This VESA mode will not supported by hardware";
        case ErrorCode::NoXmsMemory: return "Not enough XMS memory for this function";
    }
    return "Unknown Error ! ";
}

void AdoptScreenOfRecord(ShellState& state, const FractalParams& params) {
    // A record's index outside the table is passed over, which keeps later ResolutionTable lookups
    // in range.
    if (params.resolutionIndex >= 1 && params.resolutionIndex <= kResolutionTable.size())
        state.resolutionIndex = params.resolutionIndex;
    // The state keeps the row, not the bit count; a depth that matches no row changes nothing.
    for (std::size_t row = 0; row < kColourDepths.size(); ++row)
        if (kColourDepths[row].bits == params.bitsPerPixel) state.colourIndex = static_cast<std::uint8_t>(row);
}

}  // namespace vessantor
