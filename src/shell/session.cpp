#include "shell/session.hpp"

#include <unistd.h>

#include <cstdio>

namespace vessantor {

Session::Session(Program& p, Frontend* f) : program(p), frontend(f), windows(p.machine), menuBar(p.machine) {
    ShellState& s = p.state;
    s.yesText = "YES";
    s.noText = "NO";
    s.pictureValid = false;
    s.resolutionIndex = 1;
    s.colourIndex = 0;
    s.errorCode = ErrorCode::NoError;
    s.saveName.clear();
}

const GlyphFont* Session::OverlayFont() {
    if (!overlayFontLooked) {
        overlayFontLooked = true;
        std::string error;
        overlayFont = LoadCodePage437Font8x8(error, ConsoleFontDirectory("cp865-8x8.psf.gz"));
        if (!overlayFont) std::fprintf(stderr, "vessantor: the help and status over pictures are not shown: %s\n", error.c_str());
    }
    return overlayFont ? &*overlayFont : nullptr;
}

void SoundBell(Session& session) {
    ++session.bells;
    // The console's bell is the terminal's; into a pipe or a log it would
    // only be a stray control character.
    if (::isatty(STDERR_FILENO) == 1) {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}

}  // namespace vessantor
