#pragma once
// Bands: a poster split into N stretches of rows, each rendered on its own
// (on another machine, say) into a band file, and merged into the poster.
// A band file is a PNG of its rows that carries, in a private chunk, which
// poster and which band it is; the merge takes only bands that belong
// together and streams them into the poster's PNG.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/params.hpp"
#include "export/png_stream.hpp"
#include "export/poster_render.hpp"

namespace vessantor {

inline constexpr char kBandChunkName[] = "vsBd";

// What makes a band part of one poster: the record, the size, k, N; and
// which band of them it is.
struct BandIdentity {
    ParamBytes record{};
    PosterShape shape;
    std::uint32_t band = 1;   // K, 1..bands
    std::uint32_t bands = 1;  // N

    bool SamePoster(const BandIdentity& other) const;
};

// Rows of band K of N: from floor((K-1) * H / N) up to floor(K * H / N).
RowRange BandRows(std::uint32_t height, std::uint32_t band, std::uint32_t bands);

std::vector<std::uint8_t> EncodeBandIdentity(const BandIdentity& identity);
// None unless the bytes are exactly a band identity of a valid shape with
// 1 <= K <= N <= height.
std::optional<BandIdentity> DecodeBandIdentity(std::span<const std::uint8_t> bytes);

PngChunk BandChunk(const BandIdentity& identity);

// An open band file, checked: a PNG with the identity chunk whose size is
// that of its band. Rows are read from `reader`.
struct OpenBand {
    std::string path;
    BandIdentity identity;
    PngRowReader reader;
};
// False with a message naming what is wrong.
bool OpenBandFile(const std::string& path, OpenBand& band, std::string& error);
// The same from bytes in memory (the fuzz target).
bool OpenBandBytes(std::span<const std::uint8_t> bytes, OpenBand& band, std::string& error);

// Streams the bands into one PNG at `output`, which appears only when every
// row of every band was read back whole. Refuses, with a message naming the
// file or band and nothing written, bands of different posters, a band
// given twice or missing, and a damaged band.
bool MergeBands(const std::vector<std::string>& bandFiles, const std::string& output, std::string& error);

}  // namespace vessantor
