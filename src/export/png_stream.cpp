/*
 * Writes and reads PNG files row by row through libpng, so that a picture never has to be in
 * memory whole. The writer puts out the header on the caller's thread, then copies each row into a
 * bounded queue that a thread of its own compresses and writes; Finish drains the queue and writes
 * the end. The reader checks signature, header and colour kind on opening, takes out one named
 * chunk, and then hands out rows from a single buffer. Both keep a failure once it has occurred
 * and refuse further rows.
 */
#include "export/png_stream.hpp"

#include <png.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cstring>
#include <deque>
#include <mutex>

#include "host/own_temporaries.hpp"
#include "host/replacing_file.hpp"

namespace vessantor {

// libpng reports errors by a longjmp back to the setjmp of the call that
// failed: every function here that calls into libpng sets its own and keeps
// no object with a destructor alive across it.

namespace {

constexpr std::uint32_t kLargestSide = 0x7FFFFFFF;  // PNG's own limit
// Given to libpng as its memory limit for a chunk when reading, so that a length claimed by a file
// cannot make it allocate without bound.
constexpr png_alloc_size_t kLargestChunk = 64 * 1024;
// Rows queued for the writer's thread at most: enough to ride over the
// caller's bursts, a few rows of memory at any width.
constexpr std::size_t kQueuedRows = 16;

// Must not return, as libpng requires of an error handler. The message is dropped; the callers set
// texts of their own.
[[noreturn]] void RaiseError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

}  // namespace

// Shared by the caller and the writer's thread. While that thread runs, png and info are its
// alone; the mutex guards queued, spare and closing, and failed is atomic because it is also read
// without the lock.
struct PngRowWriter::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ReplacingFile* file = nullptr;
    std::atomic<bool> failed{false};
    // Counts the calls of Write, by which FlushForReading sees that libpng has handed out its
    // buffer.
    std::uint64_t writes = 0;

    // The rows between the caller and the writer's thread.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<std::uint8_t>> queued;
    std::vector<std::vector<std::uint8_t>> spare;
    bool closing = false;

    // After an early return of the constructor png or info may still be null, which libpng accepts
    // here.
    ~State() { png_destroy_write_struct(&png, &info); }

    static void Write(png_structp png, png_bytep data, png_size_t size) {
        auto* state = static_cast<State*>(png_get_io_ptr(png));
        ++state->writes;
        if (!state->file->Write(data, size)) png_error(png, "write failed");
    }
    // Given explicitly because libpng replaces a null flush function by its default, which would
    // treat the State pointer as a FILE.
    static void FlushNothing(png_structp) {}
};

namespace {

// The header and settings of png_image_write_to_memory for PNG_FORMAT_RGB,
// or PNG_FORMAT_RGB_COLORMAP with 256 entries, with PNG_IMAGE_FLAG_FAST: no
// filters and zlib level 3, which on fractal pictures cost a few percent of
// size and save four fifths of the time.
bool WriteHeader(PngRowWriter::State& s, std::uint32_t width, std::uint32_t height, const PngColours& colours,
                 std::span<const PngChunk> extra) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_write_fn(s.png, &s, PngRowWriter::State::Write, PngRowWriter::State::FlushNothing);
    png_set_IHDR(s.png, s.info, width, height, 8, colours.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (colours.indexed) {
        png_color palette[256];
        for (std::size_t i = 0; i < 256; ++i)
            palette[i] = {colours.palette[3 * i], colours.palette[3 * i + 1], colours.palette[3 * i + 2]};
        png_set_PLTE(s.png, s.info, palette, 256);
    }
    png_set_sRGB(s.png, s.info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(s.png, s.info);
    // Filter and level have to be set before the first row, when libpng sets up its compressor.
    png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_NO_FILTERS);
    png_set_compression_level(s.png, 3);
    // Placed ahead of the image data, so that a reader has these chunks before it reads any row.
    // The constructor has already made sure that names have four letters.
    for (const PngChunk& chunk : extra) {
        png_byte name[5] = {};
        std::memcpy(name, chunk.name.data(), std::min<std::size_t>(chunk.name.size(), 4));
        png_write_chunk(s.png, name, chunk.data.data(), chunk.data.size());
    }
    return true;
}

bool WriteOneRow(PngRowWriter::State& s, const std::uint8_t* row) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_write_row(s.png, row);
    return true;
}

bool FlushRows(PngRowWriter::State& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_write_flush(s.png);
    return true;
}

bool WriteEnd(PngRowWriter::State& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_write_end(s.png, s.info);
    return true;
}

// The writer's thread: the queued rows into libpng in order, until closing
// and nothing is left; after a failure the rest are dropped.
void WriteQueuedRows(PngRowWriter::State& s) {
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        s.changed.wait(lock, [&s] { return s.closing || !s.queued.empty(); });
        // The wait ended with nothing queued, so closing is set and all rows are done.
        if (s.queued.empty()) return;
        // The emptied entry stays in the queue until its row is written, so the row in work still
        // counts towards kQueuedRows. The lock is released meanwhile, letting the caller queue
        // more rows during compression.
        std::vector<std::uint8_t> row = std::move(s.queued.front());
        lock.unlock();
        const bool written = !s.failed && WriteOneRow(s, row.data());
        lock.lock();
        if (!written) s.failed = true;
        s.queued.pop_front();
        s.spare.push_back(std::move(row));
        s.changed.notify_all();
    }
}

}  // namespace

PngRowWriter::PngRowWriter(ReplacingFile& file, std::uint32_t width, std::uint32_t height,
                           const PngColours& colours, std::span<const PngChunk> extra)
    : state_(std::make_unique<State>()), width_(width), height_(height), rowBytes_(width * colours.PixelBytes()) {
    state_->file = &file;
    // Failed until the header is written, so each early return below leaves a writer that is not
    // Ok and has no thread.
    state_->failed = true;
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide || !file.Ok()) return;
    for (const PngChunk& chunk : extra)
        if (chunk.name.size() != 4) return;
    state_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, RaiseError, IgnoreWarning);
    if (state_->png == nullptr) return;
    state_->info = png_create_info_struct(state_->png);
    if (state_->info == nullptr) return;
    state_->failed = !WriteHeader(*state_, width, height, colours, extra);
    if (state_->failed) return;
    // As the drawing threads: the ending signals are taken by the thread
    // that makes and registers the temporary files.
    const EndingSignalsBlocked blocked;
    thread_ = std::thread(WriteQueuedRows, std::ref(*state_));
    // Named for top, perf and the benchmark that measures its CPU time.
    ::pthread_setname_np(thread_.native_handle(), kWriterThreadName);
}

// Only joins, without writing the PNG's end. The thread uses state_, so it must be gone before the
// members are destroyed.
PngRowWriter::~PngRowWriter() { StopThread(); }

bool PngRowWriter::Ok() const { return !state_->failed; }

// True means that the row was accepted, not that it is in the file: a write error on the thread
// shows in a later call or in Finish. Once the thread is stopped, rows are written directly.
bool PngRowWriter::WriteRow(const std::uint8_t* bytes) {
    State& s = *state_;
    if (s.failed) return false;
    if (!thread_.joinable()) {
        s.failed = !WriteOneRow(s, bytes);
    } else {
        std::unique_lock<std::mutex> lock(s.mutex);
        // Blocks the caller while 16 rows are pending, which bounds the memory; a failure ends the
        // wait too.
        s.changed.wait(lock, [&s] { return s.queued.size() < kQueuedRows || s.failed; });
        if (s.failed) return false;
        std::vector<std::uint8_t> row;
        if (!s.spare.empty()) {
            row = std::move(s.spare.back());
            s.spare.pop_back();
        }
        // A copy, so the caller may overwrite its buffer as soon as this returns. A spare row
        // brings its old allocation along.
        row.assign(bytes, bytes + rowBytes_);
        s.queued.push_back(std::move(row));
        lock.unlock();
        s.changed.notify_all();
    }
    if (!s.failed) ++rows_;
    return !s.failed;
}

// May be called repeatedly. Setting closing under the lock keeps the thread from missing it
// between its test and its sleep; the rows still queued are handled before the join returns.
void PngRowWriter::StopThread() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->closing = true;
    }
    state_->changed.notify_all();
    thread_.join();
}

// Gets the rows so far out to the file. The thread is stopped first, because libpng's state may be
// used by one thread at a time. The flush can leave compressed bytes in libpng's buffer, so noise
// rows follow until Write is called once more or the picture has its full height; they become part
// of the picture.
bool PngRowWriter::FlushForReading() {
    StopThread();
    if (state_->failed) return false;
    state_->failed = !FlushRows(*state_);
    // Noise does not compress: each row of it adds its size to the buffer.
    std::vector<std::uint8_t> noise(rowBytes_);
    // Any value but zero works: the shifts and XORs below would turn zero into zero for ever, and
    // such rows compress to almost nothing.
    std::uint32_t seed = 0x9E3779B9u;
    const std::uint64_t writes = state_->writes;
    while (!state_->failed && state_->writes == writes && rows_ < height_) {
        for (std::uint8_t& byte : noise) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            byte = static_cast<std::uint8_t>(seed);
        }
        WriteRow(noise.data());
    }
    return !state_->failed;
}

// Completes the PNG but does not commit the file; that is left to the owner of the ReplacingFile.
bool PngRowWriter::Finish() {
    StopThread();
    if (state_->failed) return false;
    state_->failed = !WriteEnd(*state_);
    return !state_->failed;
}

// Reads from the file if there is one, otherwise from memory, which is only a view: the caller's
// bytes must outlive the reader.
struct PngRowReader::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    std::span<const std::uint8_t> memory;
    std::size_t offset = 0;
    bool failed = false;

    ~State() {
        png_destroy_read_struct(&png, &info, nullptr);
        if (file != nullptr) std::fclose(file);
    }

    static void Read(png_structp png, png_bytep data, png_size_t size) {
        auto* state = static_cast<State*>(png_get_io_ptr(png));
        if (state->file != nullptr) {
            if (std::fread(data, 1, size, state->file) != size) png_error(png, "the file ends early");
            return;
        }
        // offset never passes the size, so the subtraction cannot wrap. With 100 bytes and offset
        // 90, a request for 20 finds 10 left and fails.
        if (state->memory.size() - state->offset < size) png_error(png, "the file ends early");
        std::memcpy(data, state->memory.data() + state->offset, size);
        state->offset += size;
    }
};

namespace {

struct Header {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
};

// The limits and the CRC rule come before png_read_info, since they act on the chunks it reads. It
// stops at the image data, so only a kept chunk placed before that is found.
bool ReadHeader(PngRowReader::State& s, const char* keep, Header& h) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &s, PngRowReader::State::Read);
    png_set_user_limits(s.png, 0x10000, 0x7FFFFFFF);
    png_set_chunk_malloc_max(s.png, kLargestChunk);
    // For ancillary chunks libpng by default just warns and discards on a bad CRC; with warnings
    // ignored here, that damage would pass unnoticed.
    png_set_crc_action(s.png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    if (keep[0] != '\0')
        png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_ALWAYS, reinterpret_cast<png_const_bytep>(keep), 1);
    png_read_info(s.png, s.info);
    png_get_IHDR(s.png, s.info, &h.width, &h.height, &h.depth, &h.colour, &h.interlace, nullptr, nullptr);
    return true;
}

// The palette of an indexed picture: 256 colours, as PngRowWriter writes
// it, so that every index has one; the indices are read as they are.
bool TakePalette(PngRowReader::State& s, PngColours& colours) {
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(s.png, s.info, &palette, &entries) != PNG_INFO_PLTE || entries != 256) return false;
    colours.indexed = true;
    for (std::size_t i = 0; i < 256; ++i) {
        colours.palette[3 * i] = palette[i].red;
        colours.palette[3 * i + 1] = palette[i].green;
        colours.palette[3 * i + 2] = palette[i].blue;
    }
    return true;
}

bool ReadOneRow(PngRowReader::State& s, std::uint8_t* row) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_read_row(s.png, row, nullptr);
    return true;
}

// Reads on to the closing chunk, checking what follows the last row.
bool ReadEnd(PngRowReader::State& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_read_end(s.png, nullptr);
    return true;
}

}  // namespace

PngRowReader::PngRowReader() : state_(std::make_unique<State>()) {}
PngRowReader::~PngRowReader() = default;

// A reader is opened once, by this or OpenMemory, as nothing resets its state. The file stays open
// until the State is destroyed, also after a failure.
bool PngRowReader::Open(const std::string& path, const std::string& keep) {
    state_->file = std::fopen(path.c_str(), "rb");
    if (state_->file == nullptr) {
        error_ = "cannot be opened";
        return false;
    }
    return Start(keep);
}

bool PngRowReader::OpenMemory(std::span<const std::uint8_t> bytes, const std::string& keep) {
    state_->memory = bytes;
    return Start(keep);
}

bool PngRowReader::Start(const std::string& keep) {
    std::uint8_t signature[8] = {};
    State& s = *state_;
    bool read = false;
    if (s.file != nullptr) {
        read = std::fread(signature, 1, 8, s.file) == 8;
    } else if (s.memory.size() >= 8) {
        std::memcpy(signature, s.memory.data(), 8);
        s.offset = 8;
        read = true;
    }
    if (!read || png_sig_cmp(signature, 0, 8) != 0) {
        error_ = "is no PNG";
        return false;
    }
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, RaiseError, IgnoreWarning);
    if (s.png != nullptr) s.info = png_create_info_struct(s.png);
    if (s.info == nullptr) {
        error_ = "cannot be read (out of memory)";
        return false;
    }
    // The signature has been consumed above; without this libpng would look for it again in the
    // bytes that follow.
    png_set_sig_bytes(s.png, 8);
    // A name of any other length keeps no chunk, and the four-byte comparison below relies on
    // that.
    const std::string name = keep.size() == 4 ? keep : std::string();
    Header h;
    if (!ReadHeader(s, name.c_str(), h)) {
        error_ = "is damaged";
        return false;
    }
    const bool indexed = h.colour == PNG_COLOR_TYPE_PALETTE;
    if (h.depth != 8 || (h.colour != PNG_COLOR_TYPE_RGB && !indexed) || h.interlace != PNG_INTERLACE_NONE ||
        (indexed && !TakePalette(s, colours_))) {
        error_ = "is neither an 8-bit RGB PNG nor one of 256 indexed colours";
        return false;
    }
    width_ = h.width;
    height_ = h.height;
    if (!name.empty()) {
        png_unknown_chunkp chunks = nullptr;
        const int count = png_get_unknown_chunks(s.png, s.info, &chunks);
        // If the chunk occurs more than once, the first one counts.
        for (int i = 0; i < count && !haveChunk_; ++i) {
            if (std::memcmp(chunks[i].name, name.data(), 4) != 0) continue;
            chunk_.assign(chunks[i].data, chunks[i].data + chunks[i].size);
            haveChunk_ = true;
        }
    }
    row_.resize(std::size_t{width_} * colours_.PixelBytes());
    return true;
}

// The pointer is to row_, which the next call overwrites. Null comes back after an error and also
// once all rows have been read, in which case error_ is not set.
const std::uint8_t* PngRowReader::ReadRow() {
    State& s = *state_;
    if (s.failed || s.png == nullptr || rows_ >= height_) return nullptr;
    if (!ReadOneRow(s, row_.data())) {
        s.failed = true;
        error_ = "is damaged or ends early";
        return nullptr;
    }
    // The last row read: the rest of the file must be whole too.
    if (++rows_ == height_ && !ReadEnd(s)) {
        s.failed = true;
        error_ = "is damaged at its end";
        return nullptr;
    }
    return row_.data();
}

}  // namespace vessantor
