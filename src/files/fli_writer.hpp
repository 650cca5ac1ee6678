#pragma once
// The FLI movie writer: pictures of the 320 x 200, 256-colour screen into an
// FLI file, the first as a whole picture with its palette, each later one as
// the difference to the one before, and at the end the first again (the
// ring frame that closes the loop).
//
// The movie is written beside an existing file of its name and takes that
// name only when FinishMovie has completed it: a movie that fails or is
// abandoned leaves no file behind and the old one as it was.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "files/fli_format.hpp"
#include "files/pcx_codec.hpp"
#include "platform/error_code.hpp"

namespace vessantor {

class GraphicsDevice;
class ReplacingFile;

// What CreateMovie needs free: both buffers and a little.
inline constexpr std::int64_t kMovieMemoryNeed = 64516;

enum class CreateMovieResult : std::uint8_t { Created = 0, CannotCreate = 1, NoMemory = 2 };

class FliWriter {
public:
    explicit FliWriter(GraphicsDevice& device, PcxCodec::FreeHeapQuery freeHeap = [] { return kAmpleHeap; });
    ~FliWriter();  // abandons a movie that was not finished
    FliWriter(const FliWriter&) = delete;
    FliWriter& operator=(const FliWriter&) = delete;

    // Starts a movie of that DOS name with a provisional header.
    CreateMovieResult CreateMovie(const std::string& name);

    // The screen picture becomes all colour 0.
    void ClearFrame();
    // The screen picture becomes the one the next delta frame is taken against.
    void KeepFrame();
    // The screen picture to the first-frame file and back (which then goes).
    // That file is hidden beside the movie under a name of its own, made
    // afresh, so that no file of the user's is ever written or removed.
    ErrorCode SaveFirstFrame();
    ErrorCode RestoreFirstFrame();

    // One frame from the screen appended to the movie: the first (palette
    // and whole picture), a later one (the change to the kept picture), the
    // ring frame (whole picture). A picture whose code would not fit the
    // frame buffer goes in uncompressed.
    ErrorCode WriteFirstFrame();
    ErrorCode WriteDeltaFrame();
    ErrorCode WriteFullFrame();

    // The final header with the number of frames, and the file under its
    // name. DiskError when any write of the movie failed; nothing is left
    // behind then.
    ErrorCode FinishMovie(std::uint16_t frames);
    // Ends an unfinished movie: its file and the first-frame file are removed.
    void AbandonMovie();

    bool open() const { return file_ != nullptr; }
    std::uint32_t fileSize() const { return fileSize_; }

private:
    enum class FrameKind { First, Delta, Full };
    ErrorCode WriteFrame(FrameKind kind);
    std::size_t EncodeFrame(FrameKind kind, std::uint16_t& chunkType);
    void PutHeaders(FrameKind kind, std::size_t size, std::uint16_t chunkType);
    void ReleaseBuffers();
    void RemoveFirstFrame();

    GraphicsDevice& device_;
    PcxCodec::FreeHeapQuery freeHeap_;
    std::unique_ptr<ReplacingFile> file_;
    std::unique_ptr<std::uint8_t[]> frameBuffer_;  // kFliLargestFrame bytes
    std::unique_ptr<FliPicture> previousFrame_;
    std::unique_ptr<FliPicture> screen_;           // the picture being written
    std::uint32_t fileSize_ = 0;
    std::string firstFramePath_;  // empty while there is none
};

}  // namespace vessantor
