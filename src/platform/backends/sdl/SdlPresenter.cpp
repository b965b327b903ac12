/// @file
/// Frame upload, stretch and pacing.
#include "platform/backends/sdl/SdlPresenter.h"

#include "platform/Clock.h"

#include <SDL.h>

#include <cstdio>

namespace Platform
{

namespace
{

// A frame larger than any display mode is refused rather than uploaded.
constexpr std::uint32_t kMaxFrameExtent = 16384;
constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;

Uint32 SdlFormat(PixelFormat format)
{
    return format == PixelFormat::R5G6B5 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
}

bool Valid(const FrameView& frame)
{
    const std::uint64_t rowBytes = std::uint64_t{frame.width} * BytesPerPixel(frame.format);
    return frame.pixels != nullptr && frame.width != 0 && frame.height != 0 && frame.width <= kMaxFrameExtent &&
           frame.height <= kMaxFrameExtent && frame.pitch >= rowBytes;
}

} // namespace

SdlPresenter::~SdlPresenter()
{
    Detach();
}

bool SdlPresenter::Attach(SDL_Window* target)
{
    Detach();
    renderer = SDL_CreateRenderer(target, -1, 0);
    if (renderer == nullptr)
    {
        std::fprintf(stderr, "nerovane: cannot draw into the window (%s); frames are not shown\n", SDL_GetError());
        return false;
    }
    window = target;
    SDL_RendererInfo info{};
    // The software renderer cannot wait for the display; frames that ask for it sleep instead.
    rendererVsync = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    vsyncOn = false;
    return true;
}

void SdlPresenter::Detach()
{
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    textureWidth = textureHeight = 0;
}

void SdlPresenter::Abandon()
{
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
}

bool SdlPresenter::PrepareTexture(const FrameView& frame)
{
    if (texture != nullptr && textureWidth == frame.width && textureHeight == frame.height &&
        textureFormat == frame.format)
        return true;
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SdlFormat(frame.format), SDL_TEXTUREACCESS_STREAMING,
                                static_cast<int>(frame.width), static_cast<int>(frame.height));
    textureWidth = texture != nullptr ? frame.width : 0;
    textureHeight = texture != nullptr ? frame.height : 0;
    textureFormat = frame.format;
    return texture != nullptr;
}

void SdlPresenter::Present(const FrameView& frame)
{
    ++presented;
    if (renderer == nullptr || !shown || !Valid(frame) || !PrepareTexture(frame))
    {
        if (frame.waitForVerticalBlank)
            WaitForRefresh();
        return;
    }
    SDL_UpdateTexture(texture, nullptr, frame.pixels, static_cast<int>(frame.pitch));
    const bool vsync = frame.waitForVerticalBlank && rendererVsync;
    if (vsync != vsyncOn)
        vsyncOn = SDL_RenderSetVSync(renderer, vsync ? 1 : 0) == 0 ? vsync : false;
    SDL_RenderClear(renderer);
    // No destination rectangle: the picture covers the whole window, whatever its aspect.
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    if (frame.waitForVerticalBlank && !vsyncOn)
        WaitForRefresh();
}

void SdlPresenter::WaitForRefresh()
{
    SDL_DisplayMode mode{};
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    const int rate = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0
                         ? mode.refresh_rate
                         : 60;
    const std::uint64_t period = kNanosecondsPerSecond / static_cast<std::uint64_t>(rate);
    const std::uint64_t now = Clock::Now();
    const std::uint64_t next = lastRefresh + period;
    if (now < next && next - now <= period)
    {
        Clock::Sleep(static_cast<std::uint32_t>((next - now) / 1'000'000));
        lastRefresh = next;
        return;
    }
    lastRefresh = now;
}

} // namespace Platform
