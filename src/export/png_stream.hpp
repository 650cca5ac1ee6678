#pragma once
// PNG files written and read a row at a time, so that a picture of any size
// passes through a few rows of memory. The writer gives the bytes libpng's
// simplified writer gives a whole picture (8-bit RGB, sRGB chunk, its fast
// settings), so that a picture streamed here equals one that SavePng saves
// whole: 8-bit RGB, or 8-bit indices into a palette of 256 colours, the
// sRGB chunk, its fast settings.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>
#include <span>
#include <string>
#include <vector>

namespace vessantor {

class ReplacingFile;

// An ancillary chunk written before the picture data.
struct PngChunk {
    std::string name;  // four letters
    std::vector<std::uint8_t> data;
};

// Rows are compressed on a thread of the writer's own, a few rows behind
// the caller, so that the deflate runs beside whatever computes the rows;
// the bytes are those of compressing them on the caller's thread.
// What a row holds: red, green, blue bytes, or one byte a pixel that picks
// a colour of `palette` (256 entries of red, green, blue, 8 bits each; all
// zero for RGB, so that equal colours compare equal).
struct PngColours {
    bool indexed = false;
    std::array<std::uint8_t, 768> palette{};

    std::size_t PixelBytes() const { return indexed ? 1 : 3; }
    bool operator==(const PngColours&) const = default;
};

// The name of the writer's thread (in /proc/PID/task/TID/comm).
inline constexpr char kWriterThreadName[] = "png writer";

class PngRowWriter {
public:
    // Writes the header (and `extra` chunks) at once. Ok() is false for a
    // size PNG cannot hold (0 or more than 2^31 - 1 a side) or a failed
    // write; every later call then does nothing and returns false (a write
    // that fails on the writer's thread shows at a later call).
    PngRowWriter(ReplacingFile& file, std::uint32_t width, std::uint32_t height, const PngColours& colours,
                 std::span<const PngChunk> extra = {});
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    bool Ok() const;
    std::uint32_t RowsWritten() const { return rows_; }
    // One row of width * PixelBytes() bytes, copied.
    bool WriteRow(const std::uint8_t* row);
    // Gets every row written so far into the file, so that they can be read
    // back from it although the picture is unfinished. libpng keeps the last
    // kilobytes of a flush in its buffer until the buffer is full; rows of
    // noise fill it (or, near the end, complete the picture). The file is
    // then only good for reading back the rows written before; nothing may
    // be written after this.
    bool FlushForReading();
    // The end of the file, once every row is written.
    bool Finish();

    struct State;

private:
    // Waits for the queued rows and ends the writer's thread: what follows
    // runs on the caller's thread.
    void StopThread();

    std::unique_ptr<State> state_;
    std::thread thread_;
    std::uint32_t width_ = 0, height_ = 0;
    std::size_t rowBytes_ = 0;
    std::uint32_t rows_ = 0;
};

// Reads the PNGs PngRowWriter writes (8-bit RGB, or 8-bit indices into 256
// colours) row by row; anything else is refused at Open. A file that ends early, or damaged data, makes
// ReadRow fail; what was read before stays valid.
class PngRowReader {
public:
    PngRowReader();
    ~PngRowReader();
    PngRowReader(const PngRowReader&) = delete;
    PngRowReader& operator=(const PngRowReader&) = delete;

    // False with a reason in Error() when the file is missing, is no PNG, or
    // is interlaced or neither 8-bit RGB nor 8-bit indices into 256 colours. Chunks named `keep` are kept for
    // Chunk().
    bool Open(const std::string& path, const std::string& keep = "");
    // Reads from memory instead (the fuzz target); `bytes` must outlive the reader.
    bool OpenMemory(std::span<const std::uint8_t> bytes, const std::string& keep = "");
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    const PngColours& Colours() const { return colours_; }
    // The data of the first kept chunk read before the picture data, if any.
    const std::vector<std::uint8_t>* Chunk() const { return haveChunk_ ? &chunk_ : nullptr; }
    // The next row (Width() * Colours().PixelBytes() bytes, as written), or
    // nullptr at the end or on damage.
    const std::uint8_t* ReadRow();
    const std::string& Error() const { return error_; }

    struct State;

private:
    bool Start(const std::string& keep);

    std::unique_ptr<State> state_;
    std::uint32_t width_ = 0, height_ = 0, rows_ = 0;
    PngColours colours_;
    std::vector<std::uint8_t> row_;
    std::vector<std::uint8_t> chunk_;
    bool haveChunk_ = false;
    std::string error_;
};

}  // namespace vessantor
