// The writer's side of the FLI form: the file header and the two picture
// codes. The packet rules are the ones the program has always used, so a
// movie is the same file byte for byte.
#include <algorithm>

#include "files/fli_format.hpp"

namespace vessantor {

namespace {

constexpr std::size_t kMostPackets = 255;

// The run of equal pixels that starts at `x`, at most 127 long.
int RunLength(FliLine line, std::size_t x) {
    std::size_t end = x + 1;
    while (end < line.size() && end - x < kFliLongestPacket && line[end] == line[x]) ++end;
    return static_cast<int>(end - x);
}

std::uint8_t Negated(int count) { return static_cast<std::uint8_t>(256 - count); }

// A line's packet count byte, reserved before its packets and filled in after.
class PacketCount {
public:
    explicit PacketCount(ByteWriter& out) : out_(out), at_(out.position()), ok_(out.U8(0)) {}
    void Add() { ++count_; }
    bool Finish() { return ok_ && count_ <= kMostPackets && out_.U8At(at_, static_cast<std::uint8_t>(count_)); }

private:
    ByteWriter& out_;
    std::size_t at_;
    bool ok_;
    std::size_t count_ = 0;
};

// Single pixels collected into one packet of up to 127 pixels, its size byte
// reserved when it opens and filled in when it closes.
class CopyPacket {
public:
    CopyPacket(ByteWriter& out, PacketCount& packets, bool negativeSize)
        : out_(out), packets_(packets), negative_(negativeSize) {}

    bool open() const { return open_; }
    bool full() const { return count_ == kFliLongestPacket; }
    bool Open() {
        open_ = true;
        count_ = 0;
        at_ = out_.position();
        return out_.U8(0);
    }
    bool Append(std::uint8_t value) {
        ++count_;
        return out_.U8(value);
    }
    bool Close() {
        if (!open_) return true;
        open_ = false;
        packets_.Add();
        return out_.U8At(at_, negative_ ? Negated(count_) : static_cast<std::uint8_t>(count_));
    }

private:
    ByteWriter& out_;
    PacketCount& packets_;
    bool negative_;
    bool open_ = false;
    int count_ = 0;
    std::size_t at_ = 0;
};

// Line-delta packets other than collected single pixels.
struct DeltaPackets {
    ByteWriter& out;
    PacketCount& packets;

    // One pixel rewritten with the value it already has, so that a skip
    // that no longer fits a byte can be spent.
    bool CopyOne(int skip, std::uint8_t value) {
        packets.Add();
        return out.U8(static_cast<std::uint8_t>(skip)) && out.U8(1) && out.U8(value);
    }
    bool Fill(int skip, int count, std::uint8_t value) {
        packets.Add();
        return out.U8(static_cast<std::uint8_t>(skip)) && out.U8(Negated(count)) && out.U8(value);
    }
};

// Pixels of the run [x, x + c) that already hold `value` in the line
// before: counted from the front, and from the back.
int LeadingUnchanged(FliLine previous, std::size_t x, int c, std::uint8_t value) {
    int n = 0;
    while (n < c && previous[x + static_cast<std::size_t>(n)] == value) ++n;
    return n;
}

int TrailingUnchanged(FliLine previous, std::size_t x, int c, std::uint8_t value, int most) {
    int t = 0;
    while (t < most && previous[x + static_cast<std::size_t>(c - 1 - t)] == value) ++t;
    return t;
}

// A fill run of the delta code; `skip` is the pending column skip.
bool DeltaFillRun(DeltaPackets emit, FliLine previous, std::size_t x, int c, std::uint8_t value, int& skip) {
    const int n = LeadingUnchanged(previous, x, c, value);
    if (n == c) {
        if (skip + c <= 255) {
            skip += c;
            return true;
        }
        const bool ok = emit.CopyOne(skip, value);
        skip = c - 1;
        return ok;
    }
    if (n > 0) {
        const bool ok = skip + n <= 255 ? emit.Fill(skip + n, c - n, value)
                                        : emit.CopyOne(skip, value) && emit.Fill(n - 1, c - n, value);
        skip = 0;
        return ok;
    }
    const int t = TrailingUnchanged(previous, x, c, value, c - 2);
    const bool ok = emit.Fill(skip, c - t, value);
    skip = t;
    return ok;
}

bool PutChunkLines(ByteWriter& out, const FliPicture& picture, const FliPicture* previous) {
    for (std::size_t y = 0; y < kFliHeight; ++y) {
        const FliLine line(picture.data() + y * kFliWidth, kFliWidth);
        const bool ok = previous == nullptr
                            ? EncodeBrunLine(line, out)
                            : EncodeDeltaLine(line, FliLine(previous->data() + y * kFliWidth, kFliWidth), out);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

FliHeaderBytes EncodeFliHeader(std::uint32_t size, std::uint16_t frames) {
    FliHeaderBytes bytes{};
    ByteWriter out(bytes);
    out.U32At(fli_offset::kFileSize, size);
    out.U16At(fli_offset::kMagic, kFliMagic);
    out.U16At(fli_offset::kFrames, frames);
    out.U16At(fli_offset::kWidth, kFliWidth);
    out.U16At(fli_offset::kHeight, kFliHeight);
    out.U16At(fli_offset::kDepth, kFliDepth);
    return bytes;  // flags, speed and the rest stay 0
}

bool EncodeBrunLine(FliLine line, ByteWriter& out) {
    PacketCount packets(out);
    CopyPacket copy(out, packets, true);
    bool ok = true;
    for (std::size_t x = 0; x < line.size() && ok;) {
        const int c = RunLength(line, x);
        if (c >= 2) {
            ok = copy.Close() && out.U8(static_cast<std::uint8_t>(c)) && out.U8(line[x]);
            packets.Add();
        } else {
            if (copy.open() && copy.full()) ok = copy.Close();
            if (ok && !copy.open()) ok = copy.Open();
            ok = ok && copy.Append(line[x]);
        }
        x += static_cast<std::size_t>(c);
    }
    return ok && copy.Close() && packets.Finish();
}

bool EncodeDeltaLine(FliLine line, FliLine previous, ByteWriter& out) {
    PacketCount packets(out);
    if (std::equal(line.begin(), line.end(), previous.begin(), previous.end())) return packets.Finish();
    if (previous.size() < line.size()) return false;
    CopyPacket copy(out, packets, false);
    const DeltaPackets emit{out, packets};
    int skip = 0;
    bool ok = true;
    for (std::size_t x = 0; x < line.size() && ok;) {
        const int c = RunLength(line, x);
        if (c >= 2) {
            ok = copy.Close() && DeltaFillRun(emit, previous, x, c, line[x], skip);
        } else {
            if (copy.open() && copy.full()) ok = copy.Close();
            if (ok && !copy.open()) {
                ok = out.U8(static_cast<std::uint8_t>(skip)) && copy.Open();
                skip = 0;
            }
            ok = ok && copy.Append(line[x]);
        }
        x += static_cast<std::size_t>(c);
    }
    return ok && copy.Close() && packets.Finish();
}

bool EncodeBrun(const FliPicture& picture, ByteWriter& out) { return PutChunkLines(out, picture, nullptr); }

bool EncodeDelta(const FliPicture& picture, const FliPicture& previous, ByteWriter& out) {
    return out.U16(0) && out.U16(kFliHeight) && PutChunkLines(out, picture, &previous);
}

}  // namespace vessantor
