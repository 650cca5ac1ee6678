/*
 * Moves the engine's parameter record to and from disk, leaving the byte layout to EncodeParams
 * and DecodeParams. Loading checks size, read and close before it touches the engine; saving
 * encodes the whole record first and writes it in one piece.
 */
#include "engine/param_file.hpp"

#include "engine/params.hpp"
#include "host/host_path.hpp"
#include "host/read_only_file.hpp"
#include "host/replacing_file.hpp"

namespace vessantor {

ErrorCode LoadParams(FractalEngine& engine, const std::string& name) {
    ReadOnlyFile file(HostPathFor(name));
    const std::optional<std::uint64_t> size = file.RegularSize();
    if (!size) return ErrorCode::DiskError;
    if (*size != kParamRecordSize) return ErrorCode::NotOwnParamFile;
    ParamBytes buffer{};
    if (!file.ReadExactly(buffer.data(), buffer.size())) return ErrorCode::DiskError;
    if (!file.Close()) return ErrorCode::DiskError;
    // Decoding comes last, so each earlier return leaves the engine's record as it was.
    engine.params = DecodeParams(buffer);
    return ErrorCode::NoError;
}

ErrorCode SaveParams(const FractalEngine& engine, const std::string& name) {
    const std::optional<std::string> target = HostPathForSave(name);
    const ParamBytes bytes = EncodeParams(engine.params);
    // An empty target short-circuits to DiskError before any file is replaced.
    return target && ReplaceFileContents(*target, bytes) ? ErrorCode::NoError : ErrorCode::DiskError;
}

ErrorCode WriteParams(const FractalEngine& engine, ReplacingFile& file) {
    const ParamBytes bytes = EncodeParams(engine.params);
    return file.Write(bytes) ? ErrorCode::NoError : ErrorCode::DiskError;
}

}  // namespace vessantor
