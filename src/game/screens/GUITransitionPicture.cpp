/// @file
/// The scene-change picture.
#include "game/screens/GUITransitionPicture.h"

#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/ShaderUser.h"
#include "tools/DataKeeper.h"
#include "tools/GUIControl.h"

#include <algorithm>
#include <array>

namespace Pastrino
{

namespace
{

/// The picture fills the lower 1024 x 768 of its 1024 x 1024 texture.
constexpr std::array<float, 2> kTexCoords{1.0f, 0.75f};
/// In front of everything else below the same parent.
constexpr std::int32_t kLayerOrder = 1000;

} // namespace

// The flags leave out `kWindowShown`, so the picture starts hidden, and `kIdleTimer` keeps it
// hidden until `Restart`.
GUITransitionPicture::GUITransitionPicture(GameTools::DataKeeper& keeper, Nerovane::GUIWindow* parent)
    : window(Nerovane::GUIManager::Get()->CreateWindow(Nerovane::kWindowVertexColours, {0.0f, 0.0f}, {800.0f, 600.0f},
                                                       nullptr, keeper.GetShaderUser(kMaterial), parent))
{
    GUITools::GUIControl::ScaleTexCoords(*window, kTexCoords);
    window->SetLayer(kLayerOrder);
}

void GUITransitionPicture::UpdateFadeInAndOut()
{
    // The time is added before the tests, so the first update after `Restart` already shows
    // something: a 0.02 s frame gives an alpha of 0.04.
    timer += Nerovane::FrameTime();
    if (timer >= 0.0f && timer < kHalfSeconds)
    {
        if (!window->IsVisible())
            window->SetVisible(true);
        window->SetAlpha(std::clamp(timer / kHalfSeconds, 0.0f, 1.0f));
        return;
    }
    if (timer >= kHalfSeconds && timer < 2.0f * kHalfSeconds)
    {
        window->SetAlpha(std::clamp((2.0f * kHalfSeconds - timer) / kHalfSeconds, 0.0f, 1.0f));
        return;
    }
    // From one second on the timer just keeps growing, which holds the picture hidden until it is
    // set back to zero.
    if (window->IsVisible())
        window->SetVisible(false);
}

} // namespace Pastrino
