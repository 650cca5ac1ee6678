// Band files, which come from other machines: any bytes either open as a
// band whose identity is a valid poster's and whose size and colours (RGB,
// or palette indices for 8 bits without supersampling) are its band's, or
// are refused with a reason; the rows of an open band read back until the
// data ends or is found damaged, never past the band's height.
// Seeds: fuzz/corpus/band_file (bands the program wrote).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "export/band_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vessantor::OpenBand band;
    std::string error;
    if (!vessantor::OpenBandBytes(std::span<const std::uint8_t>(data, size), band, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    const vessantor::RowRange rows =
        vessantor::BandRows(band.identity.shape.height, band.identity.band, band.identity.bands);
    if (band.reader.Width() != band.identity.shape.width || band.reader.Height() != rows.Count()) std::abort();
    const std::uint8_t bits = vessantor::DecodeParams(band.identity.record).bitsPerPixel;
    if (band.reader.Colours().indexed != vessantor::PosterHasIndices(bits, band.identity.shape.supersample))
        std::abort();
    std::uint32_t read = 0;
    while (band.reader.ReadRow() != nullptr) ++read;
    if (read > band.reader.Height()) std::abort();
    if (read < band.reader.Height() && band.reader.Error().empty()) std::abort();
    return 0;
}
