/// @file
/// The logos at start-up.
#include "game/screens/GUILogosWindow.h"

#include "core/FileManager.h"
#include "framework/GameAudio.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/ShaderDescriptor.h"
#include "tools/GUIControl.h"

#include <algorithm>
#include <array>

namespace Pastrino
{

namespace
{

// Builds a stack of full-screen pictures in slot order and takes them away from the front, one at
// a time. The constructor adds those whose files exist; once Show has started the timing, each
// Update fades the first one still visible and hides it when its alpha is gone, so the next call
// moves on to its neighbour. One timer serves them all and goes back to 0 between logos. When no
// visible logo is left, Update answers 1.
constexpr std::uint32_t kMakerSlot = GUILogosWindow::kLogoSlots - 1;
/// Publisher pictures fill 800 x 600 of a 1024 x 1024 texture; the maker's fills its lower 1024 x 768.
constexpr std::array<float, 2> kPublisherTexCoords{0.78125f, 0.5859375f};
constexpr std::array<float, 2> kMakerTexCoords{1.0f, 0.75f};
/// Below this a logo counts as faded out.
constexpr float kInvisibleAlpha = 0.0001f;
/// Earlier logos lie in front.
constexpr std::int32_t kFrontOrder = 109;

} // namespace

std::string GUILogosWindow::LogoPath(std::uint32_t index)
{
    if (index == kMakerSlot)
        return "ui\\textures\\vantor_logo_big.jpg";
    return "ui\\textures\\publishers\\" + std::to_string(index) + "_logo_big.jpg";
}

GUILogosWindow::GUILogosWindow(GameFramework::GameAudio* audio)
    : audioPlayer(audio),
      rootWindow(Nerovane::GUIManager::Get()->CreateWindow(nullptr, Nerovane::kWindowShown |
                                                                        Nerovane::kWindowLayerMiddle))
{
    for (std::uint32_t index = 0; index < kLogoSlots; ++index)
        AddLogo(index);
}

void GUILogosWindow::AddLogo(std::uint32_t index)
{
    const std::string path = LogoPath(index);
    const Nerovane::FileManager* files = Nerovane::FileManager::Get();
    if (files == nullptr || !files->FileExists("data\\" + path))
        return;
    const Nerovane::ShaderDescriptor material(path, "32bit");
    Window logo(Nerovane::GUIManager::Get()->CreateWindow(
        Nerovane::kWindowShown | Nerovane::kWindowVertexColours, {0.0f, 0.0f}, {800.0f, 600.0f}, nullptr, &material,
        rootWindow.get()));
    GUITools::GUIControl::ScaleTexCoords(*logo, index == kMakerSlot ? kMakerTexCoords : kPublisherTexCoords);
    // Slot 0 gets layer 109 and slot 9 layer 100. All logos are shown from the start, so fading
    // one uncovers the next.
    logo->SetLayer(kFrontOrder - static_cast<std::int32_t>(index));
    logos.push_back(std::move(logo));
    // Stays true when the maker's picture is missing, so the last publisher's logo does not set
    // off the jingle.
    if (index == kMakerSlot)
        jingleDone = false;
}

void GUILogosWindow::Show(GameFramework::WindowResultCode code)
{
    GUILogosWindowBase::Show(code);
    started = true;
}

void GUILogosWindow::Update()
{
    GUILogosWindowBase::Update();
    if (!started)
        return;
    const auto current =
        std::find_if(logos.begin(), logos.end(), [](const Window& logo) { return logo->IsVisible(); });
    // Also true for an empty list, so a run without pictures answers on its first update after
    // Show.
    if (current == logos.end())
    {
        result = 1;
        return;
    }
    // The maker's slot is added last, so if it exists it is the last element.
    if (current + 1 == logos.end() && !jingleDone)
    {
        if (audioPlayer != nullptr)
            audioPlayer->PlaySound(kJingleSound);
        // Set even without an audio player, and before the fade, so the sound is asked for once
        // and not on every frame.
        jingleDone = true;
    }
    fadeTimer += Nerovane::FrameTime();
    // The inner maximum holds alpha at 1 for the first two seconds: 1.5 s gives 1, 2.25 s gives
    // 0.75, and from 3 s on it is 0.
    const float alpha = std::max(0.0f, 1.0f - std::max(0.0f, fadeTimer - kOpaqueSeconds));
    (*current)->SetAlpha(alpha);
    if (alpha >= kInvisibleAlpha)
        return;
    fadeTimer = 0.0f;
    (*current)->SetVisible(false);
}

void GUILogosWindow::Hide()
{
    GUILogosWindowBase::Hide();
    started = false;
    logos.clear();
}

} // namespace Pastrino
