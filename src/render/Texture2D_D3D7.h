/// @file
/// The Direct3D 7 texture: a DirectDraw texture surface with its mip chain,
/// filled from the texture's pictures in the device's pixel format. The
/// surface is built at creation (or at the first bind when deferred),
/// dropped at a device reset, and built again from the pictures at the next
/// bind.
#pragma once

#include "platform/win32/DDraw.h"
#include "render/Texture2D.h"

namespace Nerovane
{

class RenderSystem_D3D7;

class Texture2D_D3D7 final : public Texture2D
{
public:
    Texture2D_D3D7(RenderSystem_D3D7& renderer, const std::string& name, const std::string& colourFile,
                   const std::string& opacityFile, bool mipMapping, bool deferred);
    Texture2D_D3D7(RenderSystem_D3D7& renderer, const std::string& name, std::unique_ptr<Image> colour,
                   std::unique_ptr<Image> opacity, bool mipMapping, bool deferred);
    ~Texture2D_D3D7() override;

    /// Releases the surface; every texture stage that holds the texture is unbound.
    void ReleaseSurface() override;
    /// Builds the surface from the pictures; nothing when it exists.
    void CreateSurface();

    IDirectDrawSurface7* surface = nullptr;

private:
    /// Joins the live list, then builds the surface (or reads the pictures' size when deferred); leaves
    /// the list again when that throws.
    void Register();
    void Prepare();
    void Unbind();

    RenderSystem_D3D7& renderer;
};

} // namespace Nerovane
