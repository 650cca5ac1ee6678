/*
 * Takes pictures off the screen, codes each one as an FLI frame in memory and appends it to the
 * movie file. CreateMovie must come first: it opens the file and allocates the buffers the frame
 * methods share. A picture goes from the screen into screen_, is coded into frameBuffer_ behind a
 * gap for the headers, gets those headers and leaves in one write. KeepFrame has to run while the
 * old picture is still on the screen, because writing a frame does not update the picture that
 * deltas are taken against.
 */
#include "files/fli_writer.hpp"

#include <unistd.h>

#include <cerrno>
#include <new>

#include "files/fli_screen.hpp"
#include "graphics/graphics_device.hpp"
#include "host/host_path.hpp"
#include "host/own_temporaries.hpp"
#include "host/read_only_file.hpp"
#include "host/replacing_file.hpp"

namespace vessantor {

namespace {

template <typename T>
std::unique_ptr<T> Allocate() {
    // A refused allocation gives null instead of an exception, which CreateMovie turns into
    // NoMemory. The braces zero the picture, so a delta before any KeepFrame is taken against
    // colour 0.
    return std::unique_ptr<T>(new (std::nothrow) T{});
}

std::string DirectoryOf(const std::string& path) {
    // "a/b.fli" gives "a", "/b.fli" gives "/" and a bare "b.fli" gives ".".
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // write may take only part of the data, so the loop goes on with the rest. An interrupted
        // call is repeated; a result of 0 counts as failure, or the loop could spin forever.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

FliWriter::FliWriter(GraphicsDevice& device, PcxCodec::FreeHeapQuery freeHeap)
    : device_(device), freeHeap_(std::move(freeHeap)) {}

FliWriter::~FliWriter() {
    if (open()) AbandonMovie();
    RemoveFirstFrame();
}

CreateMovieResult FliWriter::CreateMovie(const std::string& name) {
    // An earlier unfinished movie is dropped even when this call then fails.
    AbandonMovie();
    const std::optional<std::string> target = HostPathForSave(name);
    if (!target) return CreateMovieResult::CannotCreate;
    auto file = std::make_unique<ReplacingFile>(*target);
    if (!file->Ok()) return CreateMovieResult::CannotCreate;
    if (freeHeap_() < kMovieMemoryNeed) return CreateMovieResult::NoMemory;
    frameBuffer_.reset(new (std::nothrow) std::uint8_t[kFliLargestFrame]{});
    previousFrame_ = Allocate<FliPicture>();
    screen_ = Allocate<FliPicture>();
    if (!frameBuffer_ || !previousFrame_ || !screen_) {
        ReleaseBuffers();
        return CreateMovieResult::NoMemory;
    }
    fileSize_ = kFliHeaderSize;
    if (!file->Write(EncodeFliHeader(fileSize_, 1))) {
        ReleaseBuffers();
        return CreateMovieResult::CannotCreate;
    }
    // The file stays local until its header is written, so each early return above drops it. From
    // here on open() implies that all three buffers exist, which WriteFrame relies on.
    file_ = std::move(file);
    return CreateMovieResult::Created;
}

void FliWriter::ClearFrame() {
    static const FliPicture kBlack{};
    ShowScreenPicture(device_, kBlack);
}

void FliWriter::KeepFrame() {
    if (previousFrame_) ReadScreenPicture(device_, *previousFrame_);
}

ErrorCode FliWriter::SaveFirstFrame() {
    if (!screen_ || !open()) return ErrorCode::DiskError;
    ReadScreenPicture(device_, *screen_);
    RemoveFirstFrame();
    // mkstemp creates exclusively: the name is ours alone.
    std::string path = OwnTemporaryPattern(DirectoryOf(file_->target()));
    int fd = -1;
    {
        // Creation and registration share one blocked stretch, so that an ending signal cannot
        // fall between them and leave a file nobody knows of.
        const EndingSignalsBlocked blocked;
        fd = ::mkstemp(path.data());
        if (fd < 0) return ErrorCode::DiskError;
        firstFramePath_ = path;
        RegisterTemporary(firstFramePath_);
    }
    const bool written = WriteAll(fd, screen_->data(), screen_->size());
    // close stands first in the condition so that the descriptor is closed even after a failed
    // write; close itself can still report a write error.
    if (::close(fd) != 0 || !written) {
        RemoveFirstFrame();
        return ErrorCode::DiskError;
    }
    return ErrorCode::NoError;
}

ErrorCode FliWriter::RestoreFirstFrame() {
    if (!screen_ || firstFramePath_.empty()) return ErrorCode::DiskError;
    ReadOnlyFile file(firstFramePath_);
    // Anything but the 64000 bytes we wrote is not our picture.
    const bool read = file.RegularSize() == std::optional<std::uint64_t>(kFliPixels) &&
                      file.ReadExactly(screen_->data(), screen_->size()) && file.Close();
    // On failure the screen stays as it was and the file is kept until the movie is finished or
    // abandoned.
    if (!read) return ErrorCode::DiskError;
    ShowScreenPicture(device_, *screen_);
    RemoveFirstFrame();
    return ErrorCode::NoError;
}

ErrorCode FliWriter::WriteFirstFrame() { return WriteFrame(FrameKind::First); }
ErrorCode FliWriter::WriteDeltaFrame() { return WriteFrame(FrameKind::Delta); }
ErrorCode FliWriter::WriteFullFrame() { return WriteFrame(FrameKind::Full); }

// The chunk data from the frame's data offset on; returns the frame's size.
std::size_t FliWriter::EncodeFrame(FrameKind kind, std::uint16_t& chunkType) {
    // The first frame needs a larger gap, since its palette chunk comes before the picture.
    // Positions count from the buffer's start, so the returned size includes the headers still to
    // be filled in.
    const std::size_t start = kind == FrameKind::First ? kFliFirstPictureData : kFliPictureData;
    ByteWriter coded(std::span<std::uint8_t>(frameBuffer_.get(), kFliFrameBufferSize));
    coded.Seek(start);
    const bool fits = kind == FrameKind::Delta ? EncodeDelta(*screen_, *previousFrame_, coded)
                                               : EncodeBrun(*screen_, coded);
    if (fits) {
        chunkType = kind == FrameKind::Delta ? fli_chunk::kLineDelta : fli_chunk::kByteRun;
        return coded.position();
    }
    // A picture with few runs codes larger than the buffer; uncompressed it
    // always fits.
    ByteWriter plain(std::span<std::uint8_t>(frameBuffer_.get(), kFliLargestFrame));
    // Starting again at the same offset overwrites what the failed coding left behind.
    plain.Seek(start);
    plain.Put(*screen_);
    chunkType = fli_chunk::kCopy;
    return plain.position();
}

void FliWriter::PutHeaders(FrameKind kind, std::size_t size, std::uint16_t chunkType) {
    ByteWriter frame(std::span<std::uint8_t>(frameBuffer_.get(), kFliLargestFrame));
    const bool first = kind == FrameKind::First;
    frame.U32(static_cast<std::uint32_t>(size));
    frame.U16(kFliFrameMagic);
    frame.U16(first ? 2 : 1);
    frame.Fill(8, 0);
    if (first) {
        Palette palette{};
        device_.GetPalette(palette);
        frame.U32(kFliColourChunkSize);
        frame.U16(fli_chunk::kColour);
        frame.U16(1);     // one packet:
        frame.U8(0);      // no colour skipped,
        frame.U8(0);      // 0 meaning all 256
        frame.Put(palette);
    }
    // The chunk's size counts its own six header bytes, as position() is taken before they are
    // written. A later frame of 1022 bytes has a 16-byte frame header, so 1006 is stored here for
    // 1000 bytes of data.
    frame.U32(static_cast<std::uint32_t>(size - frame.position()));
    frame.U16(chunkType);
}

ErrorCode FliWriter::WriteFrame(FrameKind kind) {
    if (!open()) return ErrorCode::DiskError;
    ReadScreenPicture(device_, *screen_);
    std::uint16_t chunkType = 0;
    const std::size_t size = EncodeFrame(kind, chunkType);
    // The headers come last although they stand first in the frame: size and chunk type are known
    // only after coding.
    PutHeaders(kind, size, chunkType);
    if (!file_->Write(frameBuffer_.get(), size)) return ErrorCode::DiskError;
    fileSize_ += static_cast<std::uint32_t>(size);
    return ErrorCode::NoError;
}

ErrorCode FliWriter::FinishMovie(std::uint16_t frames) {
    if (!open()) return ErrorCode::DiskError;
    // The provisional header is overwritten in place, and the commit is tried only if that
    // succeeds. Either way the movie is closed afterwards, so a failed finish cannot be repeated.
    const bool written = file_->WriteAt(0, EncodeFliHeader(fileSize_, frames)) && file_->Commit();
    file_.reset();
    RemoveFirstFrame();
    ReleaseBuffers();
    return written ? ErrorCode::NoError : ErrorCode::DiskError;
}

void FliWriter::AbandonMovie() {
    file_.reset();  // the unfinished file goes with it
    RemoveFirstFrame();
    ReleaseBuffers();
}

void FliWriter::RemoveFirstFrame() {
    if (firstFramePath_.empty()) return;
    ::unlink(firstFramePath_.c_str());
    // The name stays registered until the file is gone, so an end between the two steps still
    // finds it listed.
    UnregisterTemporary(firstFramePath_);
    firstFramePath_.clear();
}

void FliWriter::ReleaseBuffers() {
    frameBuffer_.reset();
    previousFrame_.reset();
    screen_.reset();
}

}  // namespace vessantor
