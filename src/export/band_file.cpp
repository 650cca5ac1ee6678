/*
 * Turns a band's identity into bytes and back, checks opened band files against it, and merges a
 * full set of bands into one PNG. Both ways of opening a file end in the same check, which decodes
 * the identity chunk and holds the picture's size and colour kind against it. The merge opens and
 * compares all files first, sorts them by band number, and only then creates the output and copies
 * rows one at a time. Failures are reported by a false result and a message in the error
 * parameter.
 */
#include "export/band_file.hpp"

#include <algorithm>
#include <memory>

#include "host/replacing_file.hpp"

namespace vessantor {

namespace {

// The first byte of every encoded identity; decoding refuses any other value, so a change of the
// layout needs a new number here.
constexpr std::uint8_t kIdentityVersion = 1;
// Version, width, height, supersample, band and bands take 18 bytes, and the parameter record
// follows them. The offsets in DecodeBandIdentity must match this order.
constexpr std::size_t kIdentityBytes = 1 + 4 + 4 + 1 + 4 + 4 + kParamRecordSize;

// Most significant byte first, whatever the machine's own order: 0x01020304 is stored as 01 02 03
// 04.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The inverse of PutWord. It does no bounds check: the caller must know that at + 3 lies within
// the bytes.
std::uint32_t WordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

bool CheckBand(OpenBand& band, std::string& error) {
    const std::vector<std::uint8_t>* chunk = band.reader.Chunk();
    const std::optional<BandIdentity> identity =
        chunk == nullptr ? std::nullopt : DecodeBandIdentity(*chunk);
    if (!identity) {
        error = "is no band file of a poster";
        return false;
    }
    band.identity = *identity;
    const RowRange rows = BandRows(identity->shape.height, identity->band, identity->bands);
    // The expected height comes from the same BandRows formula that places the band in the poster,
    // so the rows of a full set add up to the poster's height.
    if (band.reader.Width() != identity->shape.width || band.reader.Height() != rows.Count()) {
        error = "does not have the size of its band";
        return false;
    }
    const std::uint8_t bits = DecodeParams(identity->record).bitsPerPixel;
    // The record's bit depth and the supersampling decide between indices and RGB.
    if (band.reader.Colours().indexed != PosterHasIndices(bits, identity->shape.supersample)) {
        error = band.reader.Colours().indexed ? "holds palette indices where its poster has RGB"
                                              : "holds RGB where its poster has palette indices";
        return false;
    }
    return true;
}

}  // namespace

bool BandIdentity::SamePoster(const BandIdentity& other) const {
    return record == other.record && shape.width == other.shape.width && shape.height == other.shape.height &&
           shape.supersample == other.shape.supersample && bands == other.bands;
}

RowRange BandRows(std::uint32_t height, std::uint32_t band, std::uint32_t bands) {
    if (bands == 0 || band == 0 || band > bands) return {};
    // Neighbouring bands share a boundary value, so no row is lost or doubled. Height 10 in 3
    // bands gives the rows 0 to 3, 3 to 6 and 6 to 10, each end excluded. The product is formed in
    // 64 bits because k * height can exceed 32.
    const auto at = [&](std::uint64_t k) { return static_cast<std::uint32_t>(k * height / bands); };
    return {at(band - 1), at(band)};
}

std::vector<std::uint8_t> EncodeBandIdentity(const BandIdentity& identity) {
    std::vector<std::uint8_t> out;
    out.reserve(kIdentityBytes);
    out.push_back(kIdentityVersion);
    PutWord(out, identity.shape.width);
    PutWord(out, identity.shape.height);
    out.push_back(static_cast<std::uint8_t>(identity.shape.supersample));
    PutWord(out, identity.band);
    PutWord(out, identity.bands);
    out.insert(out.end(), identity.record.begin(), identity.record.end());
    return out;
}

std::optional<BandIdentity> DecodeBandIdentity(std::span<const std::uint8_t> bytes) {
    // The exact length makes every fixed offset below valid, so this must stay ahead of the reads.
    if (bytes.size() != kIdentityBytes || bytes[0] != kIdentityVersion) return std::nullopt;
    BandIdentity identity;
    identity.shape.width = WordAt(bytes, 1);
    identity.shape.height = WordAt(bytes, 5);
    identity.shape.supersample = bytes[9];
    identity.band = WordAt(bytes, 10);
    identity.bands = WordAt(bytes, 14);
    std::copy(bytes.begin() + 18, bytes.end(), identity.record.begin());
    // With 1 <= band <= bands, the count cannot be zero; with bands <= height, each band has at
    // least one row.
    if (!ValidPosterShape(identity.shape) || identity.band < 1 || identity.band > identity.bands ||
        identity.bands > identity.shape.height)
        return std::nullopt;
    return identity;
}

PngChunk BandChunk(const BandIdentity& identity) { return {kBandChunkName, EncodeBandIdentity(identity)}; }

bool OpenBandFile(const std::string& path, OpenBand& band, std::string& error) {
    band.path = path;
    if (!band.reader.Open(path, kBandChunkName)) {
        error = band.reader.Error();
        return false;
    }
    return CheckBand(band, error);
}

bool OpenBandBytes(std::span<const std::uint8_t> bytes, OpenBand& band, std::string& error) {
    if (!band.reader.OpenMemory(bytes, kBandChunkName)) {
        error = band.reader.Error();
        return false;
    }
    return CheckBand(band, error);
}

bool MergeBands(const std::vector<std::string>& bandFiles, const std::string& output, std::string& error) {
    if (bandFiles.empty()) {
        error = "no band files given";
        return false;
    }
    std::vector<std::unique_ptr<OpenBand>> bands;
    for (const std::string& path : bandFiles) {
        auto band = std::make_unique<OpenBand>();
        std::string problem;
        if (!OpenBandFile(path, *band, problem)) {
            error = path + ": " + problem;
            return false;
        }
        if (!bands.empty() && !band->identity.SamePoster(bands.front()->identity)) {
            error = path + ": belongs to another poster than " + bandFiles.front();
            return false;
        }
        // The output has a single header, taken from the first band, so indices of another palette
        // would show wrong colours.
        if (!bands.empty() && band->reader.Colours() != bands.front()->reader.Colours()) {
            error = path + ": has another palette than " + bandFiles.front();
            return false;
        }
        bands.push_back(std::move(band));
    }
    const std::uint32_t count = bands.front()->identity.bands;
    std::vector<OpenBand*> byNumber(count, nullptr);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // The index is in range: decoding ensured 1 <= band <= bands, and SamePoster ensured that
        // all files agree on bands.
        OpenBand*& slot = byNumber[bands[i]->identity.band - 1];
        if (slot != nullptr) {
            error = bandFiles[i] + ": band " + std::to_string(bands[i]->identity.band) + " of " +
                    std::to_string(count) + " given twice";
            return false;
        }
        slot = bands[i].get();
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        if (byNumber[k] == nullptr) {
            error = "band " + std::to_string(k + 1) + " of " + std::to_string(count) + " is missing";
            return false;
        }
    }

    const PosterShape& shape = bands.front()->identity.shape;
    // Created only after the whole set has passed, so a refused set never gets as far as the
    // output.
    ReplacingFile file(output);
    PngRowWriter writer(file, shape.width, shape.height, bands.front()->reader.Colours());
    if (!writer.Ok()) {
        error = output + ": cannot be written";
        return false;
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        OpenBand& band = *byNumber[k];
        // Reading a band's last row also checks the rest of its file, so damage behind the rows
        // still stops the merge before Commit.
        for (std::uint32_t row = 0; row < band.reader.Height(); ++row) {
            const std::uint8_t* bytes = band.reader.ReadRow();
            if (bytes == nullptr) {
                error = band.path + ": " + band.reader.Error();
                return false;
            }
            if (!writer.WriteRow(bytes)) {
                error = output + ": cannot be written";
                return false;
            }
        }
    }
    // Finish comes first, since it waits for the queued rows and writes the PNG's end; if it
    // fails, Commit is not called.
    if (!writer.Finish() || !file.Commit()) {
        error = output + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace vessantor
