/// @file
/// Shows presented frames in the SDL window: each frame is copied into a
/// streaming texture and stretched over the whole window, so a full-screen
/// mode's back buffer fills the display as a monitor would show it (never
/// letterboxed). Pacing is the presenter's caller's: DirectDraw's flip sleeps
/// to the mode's next refresh before it presents, so nothing here waits or spins.
#pragma once

#include "platform/FrameSink.h"

#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace Platform
{

class SdlPresenter final : public FrameSink
{
public:
    SdlPresenter() = default;
    ~SdlPresenter() override;
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    /// Draws into `window` from now on; false (and frames are only counted) when no renderer can be made.
    bool Attach(SDL_Window* window);
    /// Stops drawing; the window may be gone.
    void Detach();
    /// Stops drawing without a call to SDL (the display is gone).
    void Abandon();
    /// Frames are only counted while the window cannot show them (hidden, minimised, destroyed).
    void SetVisible(bool visible) { shown = visible; }

    void Present(const FrameView& frame) override;
    std::uint64_t PresentedFrames() const { return presented; }

private:
    bool PrepareTexture(const FrameView& frame);

    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::uint32_t textureWidth = 0;
    std::uint32_t textureHeight = 0;
    PixelFormat textureFormat = PixelFormat::X8R8G8B8;
    bool shown = false;
    std::uint64_t presented = 0;
};

} // namespace Platform
