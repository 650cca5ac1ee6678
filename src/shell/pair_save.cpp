/*
 * Saves a screen area and the engine's record as two files that change together. The pair is
 * settled first, then both paths are resolved, both files are written as pending replacements, and
 * CommitPair puts them in place as the last step. Any earlier failure returns before the commit,
 * with the error set on the file concerned.
 */
#include "shell/pair_save.hpp"

#include <optional>
#include <string>

#include "engine/param_file.hpp"
#include "files/pcx_codec.hpp"
#include "host/host_path.hpp"
#include "host/replacing_file.hpp"

namespace vessantor {

PairSaveResult SavePicturePair(const PairLock& lock, PcxCodec& codec, GraphicsDevice& device,
                               const FractalEngine& engine, const PictureArea& area, const PairFaults& faults) {
    PairSaveResult result;
    if (!SettlePair(lock)) {
        result.picture = ErrorCode::DiskError;
        return result;
    }
    // No save creates a file through a link that leads nowhere.
    const std::optional<std::string> picturePath = HostPathForSave(lock.base() + ".PCX");
    const std::optional<std::string> valuesPath = HostPathForSave(lock.base() + ".VSR");
    // With both paths refused only the picture carries the error; first() reports it either way.
    if (!picturePath || !valuesPath) {
        (picturePath ? result.values : result.picture) = ErrorCode::DiskError;
        return result;
    }
    ReplacingFile picture(*picturePath, PendingBeside{});
    ReplacingFile values(*valuesPath, PendingBeside{});
    result.picture = picture.Ok() ? codec.WritePcx(device, area.x1, area.y1, area.x2, area.y2, picture,
                                                   area.bitsPerPixel)
                                  : ErrorCode::DiskError;
    // A failed picture ends the save before the values are written.
    if (result.picture != ErrorCode::NoError) return result;
    result.values = WriteParams(engine, values);
    if (result.values != ErrorCode::NoError) return result;
    // Both complete before either replaces its old version: a full disk
    // fails both.
    result.picture = CommitPair(lock, picture, values, faults) ? ErrorCode::NoError : ErrorCode::DiskError;
    return result;
}

}  // namespace vessantor
