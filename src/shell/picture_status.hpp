#pragma once
// What the picture mode shows over the picture for a while, beside the keys
// of the DOS program: the status (Tab) and the line that names the files an
// S wrote. Both are overlays: they go before anything reads or draws the
// picture and come back after.
#include <optional>
#include <string>
#include <vector>

#include "tools/screen_overlay.hpp"

namespace vessantor {

struct Session;

// Where the mouse points on the screen, when there is a mouse.
struct PointerPlace {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The status of the picture: the type, the iteration limit, the last
// drawing's time, the view's centre and width (the centre with all the
// digits 80 bits hold, so that zoom steps at the limit differ) and the plane
// point under the pointer.
std::vector<std::string> StatusLines(Session& session, const std::optional<PointerPlace>& pointer);

class PictureOverlays {
public:
    static constexpr long double kNoticeSeconds = 3;

    explicit PictureOverlays(Session& session) : session_(session) {}

    void ToggleStatus(const std::optional<PointerPlace>& pointer);
    // The pointer moved: the status follows it.
    void PointerMoved(const std::optional<PointerPlace>& pointer);
    // The line at the bottom for kNoticeSeconds (or until the next key),
    // while the status is on: without it the picture mode shows what the
    // DOS program showed.
    void Notice(std::string text);
    // The notice's time is up (asks the clock only while there is one).
    void Tick();
    // Before the picture is read or drawn; ShowAgain brings back what was on.
    void HideAll();
    void ShowAgain();
    // The next key takes the notice away.
    void KeyArrived();

private:
    Session& session_;
    ScreenOverlay status_;
    ScreenOverlay notice_;
    bool statusOn_ = false;
    std::optional<PointerPlace> pointer_;
    std::string noticeText_;
    long double noticeUntil_ = 0;
};

}  // namespace vessantor
