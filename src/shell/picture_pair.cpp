/*
 * Saves the picture on the screen together with the engine's values under one base name, and asks
 * for such a name at the keyboard. The outcome of a save, success included, replaces the session's
 * errorCode before the bell rings.
 */
#include "shell/picture_pair.hpp"

#include "graphics/graphics_device.hpp"
#include "host/pair_commit.hpp"
#include "shell/field_input.hpp"
#include "shell/file_names.hpp"
#include "shell/pair_save.hpp"
#include "shell/session.hpp"

namespace vessantor {

namespace {

constexpr std::size_t kBaseNameLength = 8;

// Another run that saves or draws the same pair right now makes this one
// fail rather than wait for it.
ErrorCode WritePair(Session& session, const std::string& base) {
    GraphicsDevice& device = session.device();
    // Held until the return, so the lock covers the whole of SavePicturePair, which also receives
    // it.
    const PairLock lock(base);
    if (!lock.Held()) return ErrorCode::DiskError;
    const PictureArea screen{0, 0, device.MaxX(), device.MaxY(), device.bits()};
    return SavePicturePair(lock, session.program.codec, device, session.engine(), screen).first();
}

}  // namespace

void SavePictureAndValues(Session& session, const std::string& base) {
    // An empty name leaves errorCode as it was and rings no bell.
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
