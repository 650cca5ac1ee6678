/*
 * Draws movie pictures on a private machine and graphics device, which are set up once and reused
 * for each picture.
 */
#include "export/movie_frame.hpp"

#include "files/fli_screen.hpp"

namespace vessantor {

namespace {
// The mode is set by its last coordinates, not its size: 319 and 199 for 320 x 200.
constexpr std::uint16_t kMovieRight = kFliWidth - 1;
constexpr std::uint16_t kMovieBottom = kFliHeight - 1;
constexpr std::uint8_t kMovieBits = 8;
}  // namespace

HardwareProfile DrawingProfile() {
    HardwareProfile profile;
    profile.xmsPresent = false;
    profile.xmsFreeKB = 0;
    return profile;
}

MovieFrameDrawer::MovieFrameDrawer()
    : machine_(std::make_unique<Machine>(DrawingProfile())), device_(std::make_unique<GraphicsDevice>(*machine_)) {
    device_->SetGraphMode(kMovieRight, kMovieBottom, kMovieBits);
}

void MovieFrameDrawer::Draw(const FractalParams& record, const DrawOptions& options, FliPicture& picture) {
    static const FliPicture kBlack{};
    // The device still holds the previous picture, which would show wherever the new one draws
    // nothing.
    ShowScreenPicture(*device_, kBlack);
    engine_.params = record;
    vessantor::Draw(engine_, *device_, *machine_, options);
    ReadScreenPicture(*device_, picture);
}

}  // namespace vessantor
