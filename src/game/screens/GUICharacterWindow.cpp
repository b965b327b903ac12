/// @file
/// A story character's two windows and the cross-fade between its poses.
#include "game/screens/GUICharacterWindow.h"

#include "game/simulation/FrameClock.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/ShaderUser.h"
#include "tools/DataKeeper.h"

#include <algorithm>

namespace Pastrino
{

namespace
{

const std::string kFolder = "ui/characters/";
// A higher order lies further back, so the front window covers the back one wherever both are
// shown.
constexpr std::int32_t kFrontOrder = 2;
constexpr std::int32_t kBackOrder = 3;

} // namespace

GUICharacterWindow::GUICharacterWindow(GameTools::DataKeeper* keeper, Nerovane::GUIWindow* parent,
                                       const std::string& characterName)
    : dataKeeper(keeper)
{
    frontWindow = CreateLayer(parent, characterName, kFrontOrder);
    backWindow = CreateLayer(parent, characterName, kBackOrder);
}

GUICharacterWindow::~GUICharacterWindow()
{
    DeleteRegisteredWindow(frontWindow);
    DeleteRegisteredWindow(backWindow);
}

Nerovane::GUIWindow* GUICharacterWindow::CreateLayer(Nerovane::GUIWindow* parent, const std::string& characterName,
                                                     std::int32_t order) const
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    const std::unique_ptr<Nerovane::GUIModel> model = gui.WrapModel(*dataKeeper->GetModel(kFolder + characterName));
    Nerovane::GUIWindow* window =
        gui.CreateWindow(Nerovane::kWindowVertexColours, {0.0f, 0.0f}, {1.0f, 1.0f}, model.get(), nullptr, parent);
    window->SetLayer(order);
    return window;
}

void GUICharacterWindow::Wear(Nerovane::GUIWindow& window, const std::string& poseName, float alpha) const
{
    if (Nerovane::GUIModel* quad = window.GetQuad())
        quad->SetMaterial(*dataKeeper->GetShaderUser(kFolder + poseName));
    window.SetVisible(true);
    window.SetAlpha(alpha);
}

// Picks one of three changes from the old and the new pose, dresses the windows for it and leaves
// the fading itself to Update. The case of two empty names never gets past the first test.
void GUICharacterWindow::SetPose(const std::string& name)
{
    if (name == pose)
        return;
    fade = 0.0f;
    fadeSpeed = 1.0f;
    if (!pose.empty() && !name.empty())
    {
        // Progress climbs from -0.2 at 1.2 a second: nothing changes for about 0.17 s, and the new
        // pose is complete 1 s after the call.
        fade = kChangeStart;
        fadeSpeed = kChangeSpeed;
        Wear(*frontWindow, pose, 1.0f);
        Wear(*backWindow, name, 0.0f);
        fadingOut = frontWindow;
        fadingIn = backWindow;
    }
    else if (!pose.empty())
    {
        // No wait here: progress starts at 0 and the pose is gone after about 0.67 s. One window
        // is enough, so the front one is hidden.
        fadeSpeed = kClearSpeed;
        Wear(*backWindow, pose, 1.0f);
        frontWindow->SetVisible(false);
        fadingOut = backWindow;
        fadingIn = nullptr;
    }
    else
    {
        // From -0.5 at 1.2 a second the character stays invisible for about 0.42 s and is complete
        // after 1.25 s.
        fade = kFirstStart;
        fadeSpeed = kFirstSpeed;
        Wear(*backWindow, name, 0.0f);
        frontWindow->SetVisible(false);
        fadingIn = backWindow;
        fadingOut = nullptr;
    }
    // Stored last, because the branches above still need the old pose to dress the outgoing
    // window.
    pose = name;
}

void GUICharacterWindow::Update()
{
    if (fadingIn == nullptr && fadingOut == nullptr)
        return;
    fade += FrameTime() * fadeSpeed;
    // Progress below 0 clamps to 0, which is what makes the wait: the old pose stays at full
    // strength. At 0.4 the new pose has alpha 0.4 and the old one 0.6.
    const float shown = std::clamp(fade, 0.0f, 1.0f);
    if (fadingIn != nullptr)
        fadingIn->SetAlpha(shown);
    if (fadingOut != nullptr)
        fadingOut->SetAlpha(1.0f - shown);
    if (fade < 1.0f)
        return;
    if (fadingOut != nullptr && fadingOut->IsVisible())
        fadingOut->SetVisible(false);
    // With both pointers null, Update returns early until the next SetPose. The new pose stays in
    // the back window at full strength.
    fadingIn = nullptr;
    fadingOut = nullptr;
}

} // namespace Pastrino
