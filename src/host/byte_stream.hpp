#pragma once
// Little-endian numbers in a span of bytes, read or written from a position
// that moves on. Nothing here ever touches a byte outside the span: a read
// past the end gives an empty result, a write past the end writes nothing
// and says false, and both leave the position where it was. Every file
// format of the program (parameter records, pictures, movies, the VESA
// blocks) reads and writes its numbers this way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vessantor {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }

    std::optional<std::uint8_t> U8() {
        if (remaining() < 1) return std::nullopt;
        return bytes_[position_++];
    }
    std::optional<std::uint16_t> U16() { return Number<std::uint16_t>(); }
    std::optional<std::uint32_t> U32() { return Number<std::uint32_t>(); }
    // The next `count` bytes as they lie in the span.
    std::optional<std::span<const std::uint8_t>> Take(std::size_t count) {
        if (remaining() < count) return std::nullopt;
        const auto taken = bytes_.subspan(position_, count);
        position_ += count;
        return taken;
    }
    bool Skip(std::size_t count) { return Take(count).has_value(); }
    bool Seek(std::size_t position) {
        if (position > bytes_.size()) return false;
        position_ = position;
        return true;
    }

    // A number at a fixed offset, the position unchanged.
    std::optional<std::uint16_t> U16At(std::size_t at) const { return ByteReader(bytes_).From(at).U16(); }
    std::optional<std::uint32_t> U32At(std::size_t at) const { return ByteReader(bytes_).From(at).U32(); }

private:
    ByteReader From(std::size_t at) {
        if (!Seek(at)) position_ = bytes_.size();
        return *this;
    }
    template <typename T>
    std::optional<T> Number() {
        if (remaining() < sizeof(T)) return std::nullopt;
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>(value | T{bytes_[position_ + i]} << (8 * i));
        position_ += sizeof(T);
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

class ByteWriter {
public:
    explicit ByteWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }
    // Written so far: the span up to the position.
    std::span<std::uint8_t> Written() const { return bytes_.first(position_); }

    bool U8(std::uint8_t value) { return Number(value); }
    bool U16(std::uint16_t value) { return Number(value); }
    bool U32(std::uint32_t value) { return Number(value); }
    bool Put(std::span<const std::uint8_t> data) {
        if (remaining() < data.size()) return false;
        std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
        position_ += data.size();
        return true;
    }
    bool Fill(std::size_t count, std::uint8_t value) {
        if (remaining() < count) return false;
        std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), count, value);
        position_ += count;
        return true;
    }
    bool Seek(std::size_t position) {
        if (position > bytes_.size()) return false;
        position_ = position;
        return true;
    }

    // A number at a fixed offset (a size or a count filled in once what it
    // counts is written), the position unchanged.
    bool U8At(std::size_t at, std::uint8_t value) { return At(at).U8(value); }
    bool U16At(std::size_t at, std::uint16_t value) { return At(at).U16(value); }
    bool U32At(std::size_t at, std::uint32_t value) { return At(at).U32(value); }

private:
    ByteWriter At(std::size_t at) const {
        ByteWriter writer(bytes_);
        if (!writer.Seek(at)) writer.position_ = bytes_.size();
        return writer;
    }
    template <typename T>
    bool Number(T value) {
        if (remaining() < sizeof(T)) return false;
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes_[position_ + i] = static_cast<std::uint8_t>(value >> (8 * i));
        position_ += sizeof(T);
        return true;
    }

    std::span<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace vessantor
