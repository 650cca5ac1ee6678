#pragma once
// A fixed number of bytes that start as zeros without being written. The
// storage comes from calloc, which takes large blocks from the system as
// fresh pages that are zero already, so a large memory (the emulated card's
// 4 MiB, 16 MiB of extended memory) costs nothing until its bytes are used:
// a std::vector writes every byte first, and at start-up that writing was
// most of what the program did before its first screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace vessantor {

class ZeroedBytes {
public:
    ZeroedBytes() = default;
    explicit ZeroedBytes(std::size_t size) : bytes_(Allocate(size)), size_(size) {}
    ZeroedBytes(const ZeroedBytes& other) : ZeroedBytes(other.size_) {
        std::copy(other.begin(), other.end(), begin());
    }
    ZeroedBytes(ZeroedBytes&& other) noexcept
        : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}
    ZeroedBytes& operator=(const ZeroedBytes& other) {
        if (this != &other) *this = ZeroedBytes(other);
        return *this;
    }
    ZeroedBytes& operator=(ZeroedBytes&& other) noexcept {
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::uint8_t* begin() { return data(); }
    std::uint8_t* end() { return data() + size_; }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size_; }
    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return bytes_[i]; }

    friend bool operator==(const ZeroedBytes& a, const ZeroedBytes& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    using Storage = std::unique_ptr<std::uint8_t[], Free>;

    static Storage Allocate(std::size_t size) {
        if (size == 0) return nullptr;
        auto* p = static_cast<std::uint8_t*>(std::calloc(size, 1));
        if (p == nullptr) throw std::bad_alloc();
        return Storage(p);
    }

    Storage bytes_;
    std::size_t size_ = 0;
};

}  // namespace vessantor
