#pragma once
// The window for people: the machine's text screen in the VGA font and its
// graphics modes at their own resolution, scaled by a whole factor, with the
// keyboard and the mouse of the host as the PC's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/dumps.hpp"
#include "frontend/font.hpp"
#include "frontend/frontend.hpp"
#include "frontend/screen_render.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace vessantor {

class SdlFrontend : public Frontend {
public:
    // Opens the window (SDL's video subsystem must be initialised); null with
    // a message when SDL cannot make one.
    static std::unique_ptr<SdlFrontend> Open(Machine& machine, const FrontendOptions& options, VgaFont font,
                                             std::string& error);
    ~SdlFrontend() override;
    SdlFrontend(const SdlFrontend&) = delete;
    SdlFrontend& operator=(const SdlFrontend&) = delete;

    void Poll(const PollInfo& info) override;
    void WaitForInput() override;
    void Pause(unsigned milliseconds) override;
    void Present() override;
    void Close() override;

    // The BIOS keyboard buffer holds 15 strokes; keys beyond are dropped.
    static constexpr std::size_t kKeyBufferStrokes = 15;
    static constexpr std::uint32_t kFrameMs = 16;
    // Polls within one frame after which the program counts as idling in a
    // loop and the frontend sleeps until the next frame or event.
    static constexpr int kBusyPollsPerFrame = 128;

private:
    SdlFrontend(Machine& machine, const FrontendOptions& options, VgaFont font);
    bool CreateWindow(std::string& error);
    void HandleEvent(const SDL_Event& event);
    void HandleKey(const SDL_Event& event);
    void MoveMouse(int windowX, int windowY);
    void SetButton(std::uint8_t button, bool down);
    void HandleButton(std::uint8_t button, bool down);
    void SettleButtons(PollSource source);
    // Waits up to `milliseconds` for one event and handles it and any others queued.
    void PumpEvents(std::uint32_t milliseconds);
    void PresentIfDue();
    void UpdateLayout(int width, int height);
    void Quit();
    void Destroy();

    Machine& machine_;
    VgaFont font_;
    ExitDumps dumps_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint32_t> shownPixels_;  // what the window shows now
    bool redraw_ = true;
    std::uint64_t lastPresentMs_ = 0;
    int pollsThisFrame_ = 0;
    // A click shorter than the program's polling still reaches it: a button
    // released before any mouse read saw it down stays down for one whole
    // status read (buttons, x and y).
    std::uint8_t unseenPresses_ = 0;
    std::uint8_t releaseLater_ = 0;
    std::uint8_t releaseAfterRead_ = 0;
    int readsBeforeRelease_ = 0;
    static constexpr int kReadsPerStatus = 3;
    bool quit_ = false;
    bool closed_ = false;
};

}  // namespace vessantor
