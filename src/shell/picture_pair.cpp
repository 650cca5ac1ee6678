#include "shell/picture_pair.hpp"

#include "engine/param_file.hpp"
#include "graphics/graphics_device.hpp"
#include "host/host_path.hpp"
#include "host/replacing_file.hpp"
#include "shell/field_input.hpp"
#include "shell/file_names.hpp"
#include "shell/session.hpp"

namespace vessantor {

namespace {

constexpr std::size_t kBaseNameLength = 8;

ErrorCode WritePair(Session& session, const std::string& base) {
    GraphicsDevice& device = session.device();
    const std::optional<std::string> picturePath = HostPathForSave(base + ".PCX");
    const std::optional<std::string> valuesPath = HostPathForSave(base + ".VSR");
    if (!picturePath || !valuesPath) return ErrorCode::DiskError;
    ReplacingFile picture(*picturePath);
    ReplacingFile values(*valuesPath);
    if (!picture.Ok() || !values.Ok()) return ErrorCode::DiskError;
    const ErrorCode written = session.program.codec.WritePcx(device, 0, 0, device.MaxX(), device.MaxY(), picture,
                                                             device.bits);
    if (written != ErrorCode::NoError) return written;
    if (WriteParams(session.engine(), values) != ErrorCode::NoError) return ErrorCode::DiskError;
    // Both complete before either replaces its old version: a full disk
    // fails both.
    if (!picture.Complete() || !values.Complete()) return ErrorCode::DiskError;
    return picture.Commit() && values.Commit() ? ErrorCode::NoError : ErrorCode::DiskError;
}

}  // namespace

void SavePictureAndValues(Session& session, const std::string& base) {
    if (base.empty()) return;
    session.state().errorCode = WritePair(session, base);
    SoundBell(session);
}

std::string AskBaseName(Session& session) {
    TextWindow& window = session.windows.message;
    window.Open();
    const std::string entry = AskText(window, "Name : ", FieldPlace{5, 4, static_cast<int>(kBaseNameLength)}, "",
                                      IsSavableName);
    window.Close();
    return BaseName(entry).substr(0, kBaseNameLength);
}

}  // namespace vessantor
