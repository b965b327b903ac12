/// @file
/// Frame upload and stretch.
#include "platform/backends/sdl/SdlPresenter.h"

#include <SDL.h>

#include <cstdio>

namespace Platform
{

namespace
{

// A frame larger than any display mode is refused rather than uploaded.
constexpr std::uint32_t kMaxFrameExtent = 16384;

// SDL's RGB888 takes 32 bits a pixel with the top byte unused, so it matches X8R8G8B8. Whatever is
// not R5G6B5 is taken as that layout.
Uint32 SdlFormat(PixelFormat format)
{
    return format == PixelFormat::R5G6B5 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
}

bool Valid(const FrameView& frame)
{
    // Widened to 64 bits before multiplying: at 4 bytes a pixel, a width of 0x40000000 would wrap
    // to 0 in 32 bits and pass the pitch test.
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
    // The old renderer goes first, since SDL refuses a second renderer for the same window.
    Detach();
    renderer = SDL_CreateRenderer(target, -1, 0);
    if (renderer == nullptr)
    {
        std::fprintf(stderr, "nerovane: cannot draw into the window (%s); frames are not shown\n", SDL_GetError());
        return false;
    }
    return true;
}

void SdlPresenter::Detach()
{
    // The texture goes before its renderer, because destroying a renderer frees its textures and
    // would leave this pointer dangling.
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    texture = nullptr;
    renderer = nullptr;
    textureWidth = textureHeight = 0;
}

// Forgets the handles without destroying them, so the Detach in the destructor finds nulls and
// makes no SDL call either.
void SdlPresenter::Abandon()
{
    texture = nullptr;
    renderer = nullptr;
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
    // After a failure the null texture makes the next frame try again.
    textureWidth = texture != nullptr ? frame.width : 0;
    textureHeight = texture != nullptr ? frame.height : 0;
    textureFormat = frame.format;
    return texture != nullptr;
}

void SdlPresenter::Present(const FrameView& frame)
{
    ++presented;
    // The order matters: PrepareTexture needs a live renderer and a frame whose size has been
    // checked.
    if (renderer == nullptr || !shown || !Valid(frame) || !PrepareTexture(frame))
        return;
    SDL_UpdateTexture(texture, nullptr, frame.pixels, static_cast<int>(frame.pitch));
    SDL_RenderClear(renderer);
    // No destination rectangle: the picture covers the whole window, whatever its aspect.
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

} // namespace Platform
